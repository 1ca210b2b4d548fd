/*
 * Reads one day's attendance marks from the backend and posts a whole register to it, each as a
 * coroutine that waits on the client it was given. The read turns the answer's records into
 * models, and the save reduces the answer to one bool. Nothing is caught here, so an exception
 * from the request reaches the awaiting caller.
 */
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"

#include "core/network/DioClient.h"
#include "core/network/ListAnswer.h"
#include "core/utils/JsonReader.h"
#include "features/attendance/domain/AttendanceRegister.h"

using Json = nlohmann::ordered_json;

AttendanceRemoteRepository::AttendanceRemoteRepository(DioClient& client)
    : m_client(client) {}

QCoro::Task<QList<StudentAttendanceItemModel>>
AttendanceRemoteRepository::fetchStudentAttendance(QString date, ReadToken read) {
    const QString path = QStringLiteral("/attendance/students/");
    const QueryParams query{{QStringLiteral("date"), date}};
    auto getTask = m_client.get(read, path, query);
    const ApiResponse response = co_await std::move(getTask);
    const Json body = response.json();
    // The list is bound by reference, so the body is a named local that outlives the loop.
    const Json& list = listanswer::records(body);
    QList<StudentAttendanceItemModel> marks;
    marks.reserve(static_cast<qsizetype>(list.size()));
    for (const Json& item : list) {
        if (item.is_object())
            marks.append(StudentAttendanceItemModel::fromJson(item));
    }
    co_return marks;
}

QCoro::Task<bool> AttendanceRemoteRepository::markBulkAttendance(QString date, Json records,
                                                                 QString idempotencyKey,
                                                                 std::optional<QString> school) {
    RequestOptions request =
        schoolWrite(QStringLiteral("POST"), bulkPath, AttendanceBulk::body(date, std::move(records)),
                    idempotencyKey, std::move(school));
    auto requestTask = m_client.request(std::move(request));
    const ApiResponse response = co_await std::move(requestTask);
    if (response.statusCode != 200 && response.statusCode != 201)
        co_return false;
    // A body that is not JSON parses to a discarded value: a 200 with an HTML page gives false.
    co_return !ApiResponse::parseWireJson(response.body).is_discarded();
}
