#include "core/sync/ConflictResolver.h"

#include "core/sync/SyncRows.h"

namespace {
const QString kNoteStart = QStringLiteral("[Conflict: Server has ");
const QString kNoteEnd = QStringLiteral("] ");

// The remarks without the conflict notes that earlier pulls put in front of them. The note for the
// current server status is matched whole first, so a status that itself holds "] " is still removed.
QString withoutConflictNotes(QString remarks, const QString& currentNote) {
    while (remarks.startsWith(kNoteStart)) {
        if (remarks.startsWith(currentNote)) {
            remarks.remove(0, currentNote.size());
            continue;
        }
        const qsizetype end = remarks.indexOf(kNoteEnd, kNoteStart.size());
        if (end < 0)
            break;
        remarks.remove(0, end + kNoteEnd.size());
    }
    return remarks;
}
} // namespace

AttendanceMergeAction
ConflictResolver::resolveAttendanceConflict(const std::optional<LocalAttendanceMark>& local,
                                            const QString& serverStatus) const {
    if (!local)
        return AttendanceMergeAction::applyServer;
    if (local->status.compare(serverStatus, Qt::CaseInsensitive) == 0)
        return AttendanceMergeAction::applyServer;
    // Only a change the server has not seen is kept; a synced or stale row follows the server.
    if (!SyncRows::isPendingStatus(local->syncStatus))
        return AttendanceMergeAction::applyServer;
    return AttendanceMergeAction::keepLocalWithConflict;
}

QString ConflictResolver::conflictRemarks(const QString& serverStatus,
                                          const std::optional<QString>& localRemarks) {
    const QString note = kNoteStart + serverStatus + kNoteEnd;
    return note + withoutConflictNotes(localRemarks.value_or(QString()), note);
}
