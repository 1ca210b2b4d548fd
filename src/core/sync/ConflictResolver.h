#pragma once

#include <QString>
#include <optional>

// What the pull does with a server attendance record that meets a local mark.
enum class AttendanceMergeAction {
    applyServer,           // write the server's record over the local row
    keepLocalWithConflict, // keep the local row and note the server's status in its remarks
};

// The two fields of a local attendance row that the merge rule reads.
struct LocalAttendanceMark {
    QString status;
    QString syncStatus;
};

// The attendance merge rule of the delta pull. Stateless.
class ConflictResolver final {
public:
    ConflictResolver() = default;

    // The server wins when there is no local row, when both agree (ignoring letter case) or when the
    // local row has no unsent change; otherwise the local mark is kept.
    AttendanceMergeAction resolveAttendanceConflict(const std::optional<LocalAttendanceMark>& local,
                                                    const QString& serverStatus) const;

    // The remarks of a kept local mark: "[Conflict: Server has <status>] " before the local remarks.
    // A note left by an earlier pull is replaced, so pulling the same record again never stacks notes.
    static QString conflictRemarks(const QString& serverStatus, const std::optional<QString>& localRemarks);
};
