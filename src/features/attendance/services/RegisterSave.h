#pragma once

#include "core/sync/SaveOutcome.h"
#include "features/attendance/data/models/QueuedRegister.h"
#include "features/attendance/domain/AttendanceRegister.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>

// What became of a save of the whole register.
enum class RegisterSaveOutcome {
    recorded, // the server recorded it
    // the server recorded it, but older copies of the register kept here could not be removed: they
    // are marked as older and never sent
    recordedOlderCopiesKept,
    // the server recorded it, but this computer could not note that: its copy stays here, newest of
    // the register, and the next pass sends it again under its key and settles it
    recordedUnsettled,
    waiting,          // the server could not be reached: stored here and queued, never sent
    waitingForSchool, // the school changed before it left: stored here and queued for its school, never sent
    waitingForSwitch, // a school switch was under way when it would have left: stored here and queued
                      // for its school, never sent
    inDoubt,          // sent without a usable answer: stored here and queued to replay that very request
    storedLocally,    // no server repository: stored here, queued, and a pass started
};

// Saves the register `taken` (its school, class, section and day) with `rows`, through the server
// when a server repository is registered, under the register's own school. With a store, the register
// is recorded there before its request leaves and settled by the answer (OutboxAttempt); a store that
// cannot record it refuses the save before anything is sent. A school switched while
// the save waited for its turn keeps the request from leaving, and the register waits here for its
// school. A refusal, or a failure that leaves nothing stored, throws
// with a message fit to show; the caller keeps the marks.
QCoro::Task<RegisterSaveOutcome> saveRegister(QList<AttendanceRowModel> rows, QDateTime date,
                                              QueuedRegister taken);

// What the teacher is told of a save of `marked` lines that ended with `outcome`.
SaveOutcome registerSaveTold(RegisterSaveOutcome outcome, int marked);
