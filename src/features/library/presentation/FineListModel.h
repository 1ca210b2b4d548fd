#pragma once

#include "features/library/data/models/LibraryFine.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

// "Fine #17", or "#FIN-0004" for a number that names its kind already.
QString fineTitle(const LibraryFine& fine);

// The library's outstanding fines as cards: a fine paid or waived owes nothing and is not listed.
// Types and statuses read in the shared status words ("Partially paid"). A fine whose payment or waiver is
// under way, or awaits the reload that shows its new status, is busy: its buttons are drawn disabled.
class FineListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FineListModel)
public:
    enum Role {
        DetailRole = Qt::UserRole + 1,
        AmountRole,
        StatusRole,
        BusyRole,
        FineNumberRole,   // "Fine #17": the title's first part, on a line of its own in a narrow card
        MemberNameRole,   // the borrower's name; empty when the server named nobody
        MemberNumberRole, // the borrower's member number
    };

    explicit FineListModel(QObject* parent = nullptr);

    // Keeps the pending fines of `fines`, in order.
    void setFines(const QList<LibraryFine>& fines);
    void setBusyFines(QSet<QString> fineIds);
    const LibraryFine& fine(int row) const { return m_fines.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::DisplayRole is the card's title.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<LibraryFine> m_fines;
    QSet<QString> m_busy;
};
