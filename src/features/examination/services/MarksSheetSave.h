#pragma once

#include "core/sync/SaveOutcome.h"
#include "features/examination/domain/models/ExamStudentRow.h"
#include "features/examination/domain/services/ExaminationService.h"

#include <QCoro/QCoroTask>
#include <QList>

// Saves the marks sheet `sheet` with `rows` in `store` (one row per student and one queued server
// write), then waits for a synchronisation pass that starts after the save, reads the queued write
// back and tells what became of it: sent, waiting, in doubt, set aside, refused, or not known when
// the queue could not be read. Without a store, or when the store refuses the sheet (an invalid mark,
// no school, a store error), nothing is kept and it throws with a message fit to show.
QCoro::Task<SaveOutcome> saveMarksSheet(ExaminationService* store, ExamMarksSheet sheet,
                                        QList<ExamStudentRow> rows);
