#pragma once

#include "core/sync/OutboxTargets.h"

// Registers attendance's queued writes with the outbox: a whole register ("AttendanceBulk"), whose
// copies take turns and retire each other, and one student's mark ("Attendance"). Both are sensitive:
// never replayed automatically after the network came back once they were sent.
void addAttendanceOutboxTargets(OutboxTargets& targets);

// The whole register's target, for the repository that retires a recorded register's copies itself.
OutboxTarget attendanceRegisterTarget();
