#pragma once

#include "features/library/data/models/BookIssue.h"

#include <QAbstractTableModel>
#include <QList>

// The open loans as the loans tab's table shows them. The overdue state is read from the shared
// clock whenever a cell is asked for, so a loan turns red once its due time passes. The borrower's
// member number is the issue cell's second line and the accession number the title's, which keeps
// every column whole within the smallest window and leaves the title room to read.
class LoansTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoansTableModel)
public:
    enum Column {
        IssueColumn, // the issue number over the borrower's member number
        TitleColumn, // the title over the accession number
        IssueDateColumn,
        DueDateColumn,
        StatusColumn,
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

    // The status badge's text: "OVERDUE (3d)" for an overdue loan, else the loan's status.
    static QString statusText(const BookIssue& loan);

private:
    QList<BookIssue> m_loans;
};
