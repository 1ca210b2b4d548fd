#pragma once

#include "features/library/data/models/BookIssue.h"

#include <QAbstractTableModel>
#include <QList>

// The open loans as the loans tab's table shows them. The overdue state is read from the shared
// clock whenever a cell is asked for, so a loan turns red once its due time passes. Each cell
// carries an identifying second line (the issue date under the issue number, the member number
// under the borrower's name, the accession number under the title, the status under the due
// date), which keeps every figure whole
// within the smallest window while the name and the title share the room left and give way.
class LoansTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoansTableModel)
public:
    enum Column {
        IssueColumn,    // the issue number over the issue date
        BorrowerColumn, // the borrower's name over the member number; the number alone when unnamed
        TitleColumn,    // the title over the accession number
        DueDateColumn,  // the due date over the status: "OVERDUE (3d)" for an overdue loan
        ActionColumn,
        ColumnCount
    };

    explicit LoansTableModel(QObject* parent = nullptr);

    void setLoans(QList<BookIssue> loans);
    const QList<BookIssue>& loans() const { return m_loans; }
    const BookIssue& loan(int row) const { return m_loans.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The status's text: "OVERDUE (3d)" for an overdue loan, else the loan's status.
    static QString statusText(const BookIssue& loan);

private:
    QList<BookIssue> m_loans;
};
