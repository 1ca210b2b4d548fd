#pragma once

#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxTargets.h"
#include "features/examination/domain/models/ExamStudentRow.h"

#include <QList>
#include <QSet>
#include <QString>

// The marks sheets in the outbox: what a queued sheet carries, and how its delivery settles the
// local marks.
namespace ExamMarksOutbox {

// The key of `school`'s sheet of `schedule` (the outbox row's entity_local_id). A schedule names
// the exam, class, section and subject; schools may share schedule names, so the school is part of
// it. Copies of one key replace each other.
QString sheetReference(const QString& school, const QString& schedule);

// The marks sheet lines of the copies `older` (newest first) of students not among `carried`,
// each student's from its newest copy: a newer copy supersedes them, so it carries these too. A copy
// the server refused is left out: it holds none of its marks, and they would have the newer copy
// refused as well.
QList<ExamStudentRow> linesOnlyIn(const QList<SyncOutboxTableData>& older, const QSet<QString>& carried);

// What the outbox knows of marks sheets ("ExamMarksBulk").
OutboxTarget examMarksSheetTarget();

} // namespace ExamMarksOutbox

// Registers the marks sheets ("ExamMarksBulk") and single marks ("ExamMarks") with the outbox.
void addExaminationOutboxTargets(OutboxTargets& targets);
