#pragma once

#include "core/storage/database/SyncOutboxTable.h"
#include "ui/theme/StatusTone.h"

#include <QAbstractListModel>
#include <QList>

class OutboxTargets;
class SchoolNames;

// The outbox rows as the synchronisation centre lists them, oldest first. A row's text says what it
// holds in the office's words (OutboxSummary); the request it makes comes below.
class OutboxQueueModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutboxQueueModel)
public:
    enum Role {
        TagRole = Qt::UserRole + 1, // the status in capitals
        // "POST /endpoint/ · Retries: n", and for a copy of an entity listed more than once, whether
        // it is the newest copy or an older one
        SubtitleRole,
        // What became of it: "Error: …" for a refusal, "Last attempt failed: …" for a failure it
        // waits out, the client's own note (held, sent again, set aside) as it is; empty when none
        ErrorRole,
        NoteIsErrorRole,   // true when ErrorRole tells a failure, false for a note
        CreatedAtRole,     // when it was queued, as display::timestamp writes it
        StatusMeaningRole, // the badge and tag tone: a StatusMeaning, as an int
        IconRole,          // Material icon name of the badge
        StatusRole,        // the raw status
    };

    // `targets` tell what each row holds; without them a row is named by its target and entity.
    explicit OutboxQueueModel(const OutboxTargets* targets, QObject* parent = nullptr);

    // Names the school a row held for another school waits for; without them it says "another school".
    void setSchoolNames(const SchoolNames* names);
    // The names learnt another school: the notes are told again.
    void retellNotes();

    void setRows(QList<SyncOutboxTableData> rows);
    const QList<SyncOutboxTableData>& rows() const { return m_rows; }
    // Rows waiting to be delivered (queued or being sent); with the rows that need attention they
    // make up the whole list.
    int pendingCount() const;
    // Rows the server refused or that were set aside: they will not be sent again.
    int attentionCount() const;
    // Rows set aside for verification.
    int setAsideCount() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    static QString statusIcon(const QString& status);

private:
    QString noteOf(const SyncOutboxTableData& row) const;
    // "Newest copy", "Older copy …", or empty when no other copy of its entity is listed.
    QString copyOrderOf(const SyncOutboxTableData& row) const;

    const OutboxTargets* m_targets;
    const SchoolNames* m_schoolNames = nullptr;
    QList<SyncOutboxTableData> m_rows;
};
