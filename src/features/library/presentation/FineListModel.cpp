#include "features/library/presentation/FineListModel.h"

#include "core/utils/DisplayText.h"

QString fineTitle(const LibraryFine& fine) {
    return display::recordId(u"Fine #", fine.fineNumber);
}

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
        return fineTitle(fine) + QStringLiteral(" · Member ") + fine.memberNumber;
    case TitleLinesRole:
        return QStringList{fineTitle(fine), QStringLiteral("Member ") + fine.memberNumber};
    case DetailRole: {
        // A reason the server did not give is not made up: the line then names the type alone.
        const QString type = QStringLiteral("Type: ") + fine.fineType;
        const QString reason = fine.reason.value_or(QString()).trimmed();
        return reason.isEmpty() ? type : type + QStringLiteral(" · Reason: ") + reason;
    }
    case AmountRole:
        return display::money(fine.payableAmount);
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
