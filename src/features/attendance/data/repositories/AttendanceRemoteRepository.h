#pragma once

#include "core/network/ReadToken.h"
#include "features/attendance/data/models/StudentAttendanceItemModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

class DioClient;

// The backend's attendance marks: one day's read and the save of a whole register.
class AttendanceRemoteRepository final {
public:
    explicit AttendanceRemoteRepository(DioClient& client);

    // The marks of `date` ("yyyy-MM-dd"), in the answer's order; items that are not objects are
    // skipped. A failed read, or an answer that holds no list, throws: an empty list would show
    // every student present and a save would overwrite the day's absences.
    QCoro::Task<QList<StudentAttendanceItemModel>> fetchStudentAttendance(QString date, ReadToken read = {});

    static inline const QString bulkPath = QStringLiteral("/attendance/students/bulk/");

    // Sends {"date", "records"} to `bulkPath` under `idempotencyKey` (none: the client's fresh one)
    // and, when `school` is given, under that school, the one the register was saved for (a school
    // switched meanwhile keeps it from leaving: SchoolMismatch); true for 200 and 201 with a readable
    // (JSON) answer, false for another success status or an answer that cannot be read. Failures and
    // error statuses reach the caller.
    QCoro::Task<bool> markBulkAttendance(QString date, nlohmann::ordered_json records,
                                         QString idempotencyKey = {}, std::optional<QString> school = {});

private:
    DioClient& m_client;
};
