#include "features/academics/presentation/classes/ApprovalRowsModel.h"

ApprovalRowsModel::ApprovalRowsModel(QObject* parent)
    : QAbstractListModel(parent) {}

void ApprovalRowsModel::setItems(const QList<PendingApprovalItemModel>& queue, const QString& filter) {
    QList<PendingApprovalItemModel> kept;
    for (const PendingApprovalItemModel& item : queue) {
        if (filter == QLatin1String("all") || item.kind == filter)
            kept.append(item);
    }
    if (kept == m_items)
        return;
    beginResetModel();
    m_items = std::move(kept);
    endResetModel();
}

void ApprovalRowsModel::setBusy(const QString& id, bool busy) {
    if (busy == m_busy.contains(id))
        return;
    if (busy)
        m_busy.insert(id);
    else
        m_busy.remove(id);
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id == id)
            emit dataChanged(index(row), index(row), {BusyRole});
    }
}

int ApprovalRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant ApprovalRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const PendingApprovalItemModel& item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.title;
    case IdRole:
        return item.id;
    case KindRole:
        return item.kind;
    case DetailRole: {
        const QString requester =
            item.requestedByName.isEmpty() ? QStringLiteral("Branch Admin") : item.requestedByName;
        return item.subtitle + QStringLiteral(" · Requested by: ") + requester + QStringLiteral(" (") +
               item.campusName + QLatin1Char(')');
    }
    case BusyRole:
        return m_busy.contains(item.id);
    default:
        return {};
    }
}
