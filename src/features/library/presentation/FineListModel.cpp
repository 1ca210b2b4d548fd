#include "features/library/presentation/FineListModel.h"

FineListModel::FineListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void FineListModel::setFines(QList<LibraryFine> fines) {
    beginResetModel();
    m_fines = std::move(fines);
    endResetModel();
}

void FineListModel::setBusyFines(QSet<QString> fineIds) {
    m_busy = std::move(fineIds);
    if (!m_fines.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_fines.size()) - 1), {BusyRole});
}

int FineListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_fines.size());
}

QVariant FineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_fines.size())
        return {};
    const LibraryFine& fine = m_fines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("Fine #%1 · Member %2").arg(fine.fineNumber, fine.memberNumber);
    case TitleLinesRole:
        return QStringList{QStringLiteral("Fine #") + fine.fineNumber,
                           QStringLiteral("Member ") + fine.memberNumber};
    case DetailRole: {
        const QString reason =
            fine.reason && !fine.reason->isEmpty() ? *fine.reason : QStringLiteral("Overdue issue");
        return QStringLiteral("Type: %1 · Reason: %2").arg(fine.fineType, reason);
    }
    case AmountRole:
        return QStringLiteral("PKR ") + fine.payableAmount.format(2);
    case StatusRole:
        return fine.status;
    case PendingRole:
        return fine.isPending();
    case BusyRole:
        return m_busy.contains(fine.id);
    default:
        return {};
    }
}
