#pragma once

#include "features/academics/data/models/PendingApprovalItemModel.h"
#include "features/academics/presentation/classes/BusyRowsModel.h"

// The approvals queue rows the chosen filter keeps, in queue order, with the texts they show.
class ApprovalRowsModel final : public BusyRowsModel<PendingApprovalItemModel> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApprovalRowsModel)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        KindRole,
        DetailRole, // "<subtitle> · Requested by: <name> (<campus>)"
        BusyRole,   // a decision on the row is running
    };

    explicit ApprovalRowsModel(QObject* parent = nullptr);

    // Keeps the items of `filter` ("all": every item).
    void setItems(const QList<PendingApprovalItemModel>& queue, const QString& filter);
    const QList<PendingApprovalItemModel>& items() const { return rows(); }

    // Qt::DisplayRole is the item's title.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    // A class and a room may share an id: the queue knows an item by its kind and id.
    QString busyKey(const PendingApprovalItemModel& item) const override;
};
