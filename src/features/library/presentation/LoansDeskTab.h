#pragma once

#include "features/library/data/models/BookIssue.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class ActionEmptyState;
class CellButtonDelegate;
class LibraryDeskReads;
class ListStateView;
class LoansTableModel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// "Active & Overdue Loans": the open loans, searched on Enter and optionally only the overdue ones,
// with a return started from a row and the list exported as a CSV file. The table and its states
// follow the desk's loans read.
class LoansDeskTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoansDeskTab)
public:
    explicit LoansDeskTab(LibraryDeskReads& reads, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QCheckBox* overdueOnlyBox() const { return m_overdueOnly; }
    QPushButton* exportButton() const { return m_export; }
    QToolButton* refreshButton() const { return m_refresh; }
    QTableView* table() const { return m_table; }
    LoansTableModel* model() const { return m_model; }
    ListStateView* listState() const { return m_listState; }
    ActionEmptyState* emptyState() const { return m_empty; }

    void exportLoans();

signals:
    void returnRequested(const BookIssue& loan);

private:
    QCoro::Task<> runExport();
    void showLoans();
    bool canExport() const;
    void updateState();

    LibraryDeskReads& m_reads;
    QLineEdit* m_search;
    QCheckBox* m_overdueOnly;
    QPushButton* m_export;
    QToolButton* m_refresh;
    LoansTableModel* m_model;
    QTableView* m_table;
    CellButtonDelegate* m_returnButtons;
    ActionEmptyState* m_empty;
    ListStateView* m_listState;
    bool m_exporting = false;
};
