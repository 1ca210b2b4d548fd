#include "features/sync_center/presentation/OutboxQueueModel.h"

#include "core/sync/OutboxSummary.h"
#include "core/utils/DisplayText.h"

OutboxQueueModel::OutboxQueueModel(QObject* parent)
    : QAbstractListModel(parent) {}

void OutboxQueueModel::setRows(QList<SyncOutboxTableData> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int OutboxQueueModel::pendingCount() const {
    return static_cast<int>(m_rows.size()) - attentionCount();
}

int OutboxQueueModel::setAsideCount() const {
    int count = 0;
    for (const SyncOutboxTableData& row : m_rows) {
        if (row.status == OutboxStatus::outcomeUnknown)
            ++count;
    }
    return count;
}

int OutboxQueueModel::attentionCount() const {
    int count = 0;
    for (const SyncOutboxTableData& row : m_rows) {
        if (row.status == OutboxStatus::failed || row.status == OutboxStatus::outcomeUnknown)
            ++count;
    }
    return count;
}

int OutboxQueueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QString OutboxQueueModel::statusIcon(const QString& status) {
    if (status == OutboxStatus::failed)
        return QStringLiteral("error_outline");
    if (status == OutboxStatus::processing)
        return QStringLiteral("refresh");
    return QStringLiteral("schedule");
}

QVariant OutboxQueueModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SyncOutboxTableData& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return OutboxSummary::of(row);
    case TagRole:
        return row.status.toUpper();
    case SubtitleRole:
        return QStringLiteral("%1 %2 · Retries: %3").arg(row.httpMethod, row.endpoint).arg(row.retryCount);
    case ErrorRole:
        return row.lastError && !row.lastError->isEmpty() ? QStringLiteral("Error: ") + *row.lastError
                                                          : QString();
    case CreatedAtRole:
        return display::timestamp(row.createdAt);
    case StatusMeaningRole:
        return static_cast<int>(statusMeaning(row.status));
    case IconRole:
        return statusIcon(row.status);
    case StatusRole:
        return row.status;
    case Qt::ToolTipRole:
        return data(index, ErrorRole);
    default:
        return {};
    }
}
