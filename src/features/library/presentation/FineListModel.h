#pragma once

#include "features/library/data/models/LibraryFine.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

// "Fine #17", or "#FIN-0004" for a number that names its kind already.
QString fineTitle(const LibraryFine& fine);

// The library's fines as cards. A fine whose payment or waiver is under way, or awaits the reload
// that shows its new status, is busy: its buttons are drawn disabled.
class FineListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FineListModel)
public:
    enum Role {
        DetailRole = Qt::UserRole + 1,
        AmountRole,
        StatusRole,
        PendingRole,
        BusyRole,
        TitleLinesRole, // the title's two parts, fine and member, for a card too narrow for it whole
    };

    explicit FineListModel(QObject* parent = nullptr);

    void setFines(QList<LibraryFine> fines);
    void setBusyFines(QSet<QString> fineIds);
    const LibraryFine& fine(int row) const { return m_fines.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::DisplayRole is the card's title.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<LibraryFine> m_fines;
    QSet<QString> m_busy;
};
