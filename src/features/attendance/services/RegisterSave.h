#pragma once

#include "core/sync/QueuedRegister.h"
#include "features/attendance/domain/AttendanceRegister.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>

// What became of a save of the whole register.
enum class RegisterSaveOutcome {
    recorded,      // the server recorded it
    waiting,       // the server could not be reached: stored here and queued, never sent
    inDoubt,       // sent without a usable answer: stored here and queued to replay that very request
    storedLocally, // no server repository: stored here, queued, and a pass started
};

// Saves the register `taken` (its school, class, section and day) with `rows`, through the server
// when a server repository is registered. A refusal, or a failure that leaves nothing stored, throws
// with a message fit to show; the caller keeps the marks.
QCoro::Task<RegisterSaveOutcome> saveRegister(QList<AttendanceRowModel> rows, QDateTime date,
                                              QueuedRegister taken);
