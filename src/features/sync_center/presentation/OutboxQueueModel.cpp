/*
 * Presents the outbox rows to a list view, working out texts, tone and icon from the stored row
 * when a role is asked for. setRows swaps the whole list under a model reset, and the counts are
 * taken from those same rows. The targets and the school names are borrowed pointers: either may
 * be null, and one that is set must outlive its use here. New school names change only the notes,
 * so they are announced with dataChanged, without a reset.
 */
#include "features/sync_center/presentation/OutboxQueueModel.h"

#include "core/sync/OutboxReplay.h"
#include "core/sync/OutboxSummary.h"
#include "core/sync/OutboxTargets.h"
#include "core/sync/OutboxTenantGuard.h"
#include "core/sync/SchoolNames.h"
#include "core/utils/DisplayText.h"

OutboxQueueModel::OutboxQueueModel(const OutboxTargets* targets, QObject* parent)
    : QAbstractListModel(parent)
    , m_targets(targets) {}

void OutboxQueueModel::setSchoolNames(const SchoolNames* names) {
    m_schoolNames = names;
    retellNotes();
}

void OutboxQueueModel::retellNotes() {
    // The tooltip role is announced too because it repeats the note. An empty list has no valid
    // index to announce.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {ErrorRole, Qt::ToolTipRole});
}

void OutboxQueueModel::setRows(QList<SyncOutboxTableData> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int OutboxQueueModel::pendingCount() const {
    // Of five rows with one failed and one of unknown outcome, attentionCount() is 2 and three are
    // pending. Any status other than those two counts as pending.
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
    // The list is flat: a row has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QString OutboxQueueModel::statusIcon(const QString& status) {
    if (status == OutboxStatus::failed)
        return QStringLiteral("error_outline");
    if (status == OutboxStatus::processing)
        return QStringLiteral("refresh");
    return QStringLiteral("schedule");
}

QString OutboxQueueModel::noteOf(const SyncOutboxTableData& row) const {
    if (!row.lastError || row.lastError->isEmpty())
        return {};
    // Tested first, so that a row held for another school is told with that school's name before
    // the checks below could return the stored text as it is.
    if (const std::optional<QString> school = OutboxTenantGuard::heldFor(*row.lastError))
        return OutboxTenantGuard::heldForText(m_schoolNames ? m_schoolNames->nameOf(*school) : QString());
    if (OutboxReplay::isNote(*row.lastError))
        return *row.lastError;
    if (row.status == OutboxStatus::failed)
        return QStringLiteral("Error: ") + *row.lastError;
    return QStringLiteral("Last attempt failed: ") + *row.lastError;
}

QString OutboxQueueModel::copyOrderOf(const SyncOutboxTableData& row) const {
    const OutboxTarget* target = m_targets ? m_targets->find(row.targetEntity) : nullptr;
    if (!target || !target->replacesCopies(row))
        return {};
    // The row itself is among those counted, so an order needs at least two copies. Newest means
    // the highest id: with copies 4, 7 and 9, row 9 is the newest, and rows 4 and 7 both give the
    // time at which 9 was queued.
    const SyncOutboxTableData* newest = nullptr;
    int copies = 0;
    for (const SyncOutboxTableData& other : m_rows) {
        if (other.targetEntity != row.targetEntity || other.entityLocalId != row.entityLocalId)
            continue;
        ++copies;
        if (!newest || other.id > newest->id)
            newest = &other;
    }
    if (copies < 2)
        return {};
    if (newest->id == row.id)
        return QStringLiteral("Newest copy");
    return QStringLiteral("Older copy: the newer one, queued %1, goes instead")
        .arg(display::timestamp(newest->createdAt));
}

QVariant OutboxQueueModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SyncOutboxTableData& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Without targets an empty OutboxTargets takes their place, so the row still gets a title.
        return m_targets ? OutboxSummary::of(*m_targets, row) : OutboxSummary::of(OutboxTargets(), row);
    case TagRole:
        return row.status.toUpper();
    case SubtitleRole: {
        QString subtitle =
            QStringLiteral("%1 %2 · Retries: %3").arg(row.httpMethod, row.endpoint).arg(row.retryCount);
        if (const QString order = copyOrderOf(row); !order.isEmpty())
            subtitle += QStringLiteral(" · ") + order;
        return subtitle;
    }
    case ErrorRole:
        return noteOf(row);
    case NoteIsErrorRole:
        return row.lastError && !row.lastError->isEmpty() && !OutboxReplay::isNote(*row.lastError);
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
