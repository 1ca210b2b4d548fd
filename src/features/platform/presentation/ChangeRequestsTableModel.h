#pragma once

#include "features/academics/data/models/ClassChangeRequestModel.h"
#include "ui/theme/StatusTone.h"

#include <QAbstractTableModel>
#include <QList>

// Class change requests as table rows: the request (class and message over requester and status)
// and a status chip in words, in the colour of how the request stands: pending, done once resolved
// or applied, refused when rejected, neutral for any other status.
class ChangeRequestsTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChangeRequestsTableModel)

public:
    enum Column { RequestColumn, StatusColumn, ColumnCount };

    explicit ChangeRequestsTableModel(QObject* parent = nullptr);

    void setRequests(QList<ClassChangeRequestModel> requests);
    const QList<ClassChangeRequestModel>& requests() const { return m_requests; }

    // "<class name, else "Class Change"> · <message>".
    static QString title(const ClassChangeRequestModel& request);
    // "Requested by: <name> · Status: <status in words>".
    static QString subtitle(const ClassChangeRequestModel& request);
    static StatusMeaning meaningOf(const QString& status);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ClassChangeRequestModel> m_requests;
};
