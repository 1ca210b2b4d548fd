/*
 * Fills a companion for a new mark from five by-value arguments, moved into place; remarks stays
 * unset, which its nested optional keeps distinct from a remark set to null.
 */
#include "core/storage/database/AttendanceTable.h"

AttendanceTableCompanion AttendanceTableCompanion::insert(QString localId, QString tenantId,
                                                          QString studentLocalId, QDateTime attendanceDate,
                                                          QString status) {
    AttendanceTableCompanion companion;
    companion.localId = std::move(localId);
    companion.tenantId = std::move(tenantId);
    companion.studentLocalId = std::move(studentLocalId);
    companion.attendanceDate = std::move(attendanceDate);
    companion.status = std::move(status);
    return companion;
}
