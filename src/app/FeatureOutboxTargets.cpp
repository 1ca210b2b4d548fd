/*
 * Gathers the features' outbox targets by passing one object through each add function in turn.
 * The service table registers the result for PushWorker, so a feature not called here contributes
 * nothing to it.
 */
#include "app/FeatureOutboxTargets.h"

#include "features/attendance/data/repositories/AttendanceOutboxTargets.h"
#include "features/examination/domain/services/ExamMarksOutbox.h"
#include "features/fees/data/repositories/FeeOutboxTargets.h"
#include "features/library/data/repositories/LibraryOutboxTargets.h"
#include "features/students/data/repositories/StudentOutboxTargets.h"

OutboxTargets featureOutboxTargets() {
    OutboxTargets targets;
    addAttendanceOutboxTargets(targets);
    addExaminationOutboxTargets(targets);
    addFeeOutboxTargets(targets);
    addStudentOutboxTargets(targets);
    addLibraryOutboxTargets(targets);
    return targets;
}
