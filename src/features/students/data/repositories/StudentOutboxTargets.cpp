/*
 * Describes one target, settled by the shared entity-row function for the students table, and
 * moves it into the registry.
 */
#include "features/students/data/repositories/StudentOutboxTargets.h"

#include "core/storage/database/StudentsTable.h"
#include "core/sync/OutboxTargets.h"

void addStudentOutboxTargets(OutboxTargets& targets) {
    OutboxTarget student;
    student.name = QStringLiteral("Student");
    student.settle = OutboxLocalRows::settleEntityRow<StudentsTableCompanion>;
    targets.add(std::move(student));
}
