/*
 * Holds the queue items that pass the kind filter and answers the view's roles from them. Busy
 * marks are kept by the base class under busyKey() and not in the rows, so they outlast a reset by
 * setItems().
 */
#include "features/academics/presentation/classes/ApprovalRowsModel.h"

ApprovalRowsModel::ApprovalRowsModel(QObject* parent)
    : BusyRowsModel(BusyRole, parent) {}

void ApprovalRowsModel::setItems(const QList<PendingApprovalItemModel>& queue, const QString& filter) {
    QList<PendingApprovalItemModel> kept;
    for (const PendingApprovalItemModel& item : queue) {
        if (filter == QLatin1String("all") || item.kind == filter)
            kept.append(item);
    }
    // An unchanged list is left alone, because a model reset makes the view drop its selection and
    // current row.
    if (kept != rows())
        resetRows(std::move(kept));
}

QVariant ApprovalRowsModel::data(const QModelIndex& index, int role) const {
    const PendingApprovalItemModel* row = rowAt(index);
    if (!row)
        return {};
    const PendingApprovalItemModel& item = *row;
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
        return isBusy(item);
    default:
        return {};
    }
}

// Kind "room" with id "7" gives "room/7", which stays apart from "class/7".
QString ApprovalRowsModel::busyKey(const PendingApprovalItemModel& item) const {
    return item.kind + QLatin1Char('/') + item.id;
}
