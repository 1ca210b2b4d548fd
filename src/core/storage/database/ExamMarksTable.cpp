/*
 * Builds the change-set for a new marks row. Ten values are moved in and the sync state is added,
 * so eleven fields are present; an empty string passed in still counts as a value to write.
 */
#include "core/storage/database/ExamMarksTable.h"

ExamMarksTableCompanion ExamMarksTableCompanion::insert(QString localId, QString tenantId,
                                                        QString examScheduleId, QString examTitle,
                                                        QString subjectName, QString className,
                                                        QString sectionName, QString studentLocalId,
                                                        QString studentName, QString rollNumber) {
    ExamMarksTableCompanion companion;
    companion.localId = std::move(localId);
    companion.tenantId = std::move(tenantId);
    companion.examScheduleId = std::move(examScheduleId);
    companion.examTitle = std::move(examTitle);
    companion.subjectName = std::move(subjectName);
    companion.className = std::move(className);
    companion.sectionName = std::move(sectionName);
    companion.studentLocalId = std::move(studentLocalId);
    companion.studentName = std::move(studentName);
    companion.rollNumber = std::move(rollNumber);
    // Set although the column default is the same text: when this change-set goes through
    // insertOrUpdate and the row exists, only present columns are updated, so an absent syncStatus
    // would keep its old value.
    companion.syncStatus = QStringLiteral("pending_insert");
    return companion;
}
