/*
 * Drives ReportsRemoteRepository against a fake HTTP backend and checks what it makes of the
 * answers. A test registers canned answers by method and path, awaits a repository call, then
 * compares the parsed model, the exception or the recorded requests. The platform overview has a
 * primary and a fallback path, so its tests also count requests to tell which one supplied the
 * figures. The table-driven tests fold a thrown exception into a marker value (a flag, "!" or -1),
 * so one comparison covers success and failure. Answers must be registered before the call that
 * needs them.
 */
#include "core/network/ReadState.h"
#include "core/utils/JsonReader.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"

#include <QTest>

namespace {
using Fixture = RepositoryFixture<ReportsRemoteRepository>;

// References to the shared path constants: the path a test registers and the path it counts are
// then the same value, and a changed route needs no edit here.
const QString& kPrimary = backend_path::kReportsSuperAdmin;
const QString& kFallback = backend_path::kReportsDashboard;
const QString& kRegistrations = backend_path::kAdminRegistrations;
using backend_path::kAudit;

// Builds a JSON array of count objects whose ids run from 1, so rows(2) gives [{"id":1},{"id":2}]
// and rows(0) gives []. The text in extra is pasted in raw after each id, so it has to start with
// a comma to keep the object valid.
QByteArray rows(int count, const QByteArray& extra = {}) {
    QByteArrayList items;
    for (int i = 1; i <= count; ++i)
        items << "{\"id\":" + QByteArray::number(i) + extra + "}";
    return "[" + items.join(',') + "]";
}
} // namespace

// Every slot builds its own fixture, so registered answers and request counts do not carry over
// from one test or table row to the next.
class TestReportsRemoteRepository : public QObject {
    Q_OBJECT

private slots:
    // A row holds the answers of both endpoints and the outcome they must lead to. Failing rows
    // expect a total of 0 because the variable in the test keeps its starting value when the read
    // throws.
    void overview_data() {
        QTest::addColumn<int>("primaryStatus");
        QTest::addColumn<QByteArray>("primaryBody");
        QTest::addColumn<int>("fallbackStatus");
        QTest::addColumn<QByteArray>("fallbackBody");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("fallbackCalls");
        QTest::addColumn<bool>("failed"); // nothing read: the checked read throws
        // The ticket count appears twice with different values, 1 inside the summary and 4 at the
        // root. This table checks only the 12 schools; overviewReadsRootCounters settles which
        // ticket count is used.
        const QByteArray summary =
            R"({"summary":{"schools":{"total":12,"active":9},"support_tickets":1},"support_tickets":4})";
        // The fallback would have given 1, so a total of 12 with no fallback call shows that a
        // usable first answer ends the read.
        QTest::newRow("primary answers")
            << 200 << summary << 200 << QByteArray(R"({"total_schools":1})") << qint64(12) << 0 << false;
        // The 7 can come from the fallback alone. It also shows that a flat total_schools is read
        // as well as the nested schools object.
        QTest::newRow("refused: fallback") << 403 << QByteArray("{}") << 200
                                           << QByteArray(R"({"total_schools":7})") << qint64(7) << 1 << false;
        // An answer that holds no overview is never an all-zero one: the older endpoint is asked.
        QTest::newRow("no content: fallback")
            << 204 << QByteArray() << 200 << summary << qint64(12) << 1 << false;
        // A 201 is passed over although its body is a complete overview. Both bodies give 12 here,
        // so the fallbackCalls column is what proves the second request was made.
        QTest::newRow("other success: fallback")
            << 201 << summary << 200 << summary << qint64(12) << 1 << false;
        // With no content on either side the read has to throw; returning a default model would
        // show 0 schools as if the server had said so.
        QTest::newRow("neither holds one: fails")
            << 204 << QByteArray() << 204 << QByteArray() << qint64(0) << 1 << true;
        // The schools key is present but has the wrong type. That counts as no overview, so the
        // read moves on to the fallback and takes its 3.
        QTest::newRow("schools a list: fallback")
            << 200 << QByteArray(R"({"schools":[]})") << 200 << QByteArray(R"({"total_schools":3})")
            << qint64(3) << 1 << false;
        // Valid JSON of the wrong root type is treated like a missing overview and does not end
        // the read with a format error.
        QTest::newRow("list body: fallback")
            << 200 << QByteArray("[]") << 200 << QByteArray(R"({"total_schools":3})") << qint64(3) << 1
            << false;
        // The fallback is the last source: when its 200 body cannot be parsed, nothing else is
        // asked and the read throws.
        QTest::newRow("fallback fails its parse: fails")
            << 500 << QByteArray() << 200 << QByteArray(R"({"schools":[1]})") << qint64(0) << 1 << true;
        QTest::newRow("fallback refused: fails")
            << 500 << QByteArray() << 404 << QByteArray() << qint64(0) << 1 << true;
        // An object without the schools' counters would read as every figure 0.
        QTest::newRow("no counters: fallback")
            << 200 << QByteArray(R"({"support_tickets":4})") << 200 << QByteArray(R"({"total_schools":5})")
            << qint64(5) << 1 << false;
        // Counters of another kind are not enough. The second body has an applications total of 2
        // but nothing about schools, so it is refused just as the empty object is.
        QTest::newRow("neither holds counters: fails")
            << 200 << QByteArray("{}") << 200 << QByteArray(R"({"summary":{"applications":{"total":2}}})")
            << qint64(0) << 1 << true;
        // A 200 whose body is no JSON, such as an HTML page, must not surface as a parse error
        // while the fallback can still answer.
        QTest::newRow("not JSON: fallback")
            << 200 << QByteArray("<html>") << 200 << QByteArray(R"({"total_schools":2})") << qint64(2) << 1
            << false;
    }
    // Runs one row: both endpoints are registered whether or not the row expects the fallback to
    // be used, so an unwanted second request shows up in the count and not as an unanswered path.
    void overview() {
        QFETCH(int, primaryStatus);
        QFETCH(QByteArray, primaryBody);
        QFETCH(int, fallbackStatus);
        QFETCH(QByteArray, fallbackBody);
        Fixture f;
        f.backend.on("GET", kPrimary, FakeResponse::json(primaryStatus, primaryBody));
        f.backend.on("GET", kFallback, FakeResponse::json(fallbackStatus, fallbackBody));
        QFETCH(bool, failed);
        bool threw = false;
        qint64 total = 0;
        // Any standard exception counts as a failed read here, whatever its type. Which endpoint's
        // error reaches the caller is checked in overviewFailsAsItsFirstEndpointDid.
        try {
            total = awaitTask(f.repository.fetchPlatformOverview()).totalSchools;
        } catch (const std::exception&) {
            threw = true;
        }
        // Checked before the total, so that an unexpected exception is reported as such and not as
        // a wrong total of 0.
        QCOMPARE(threw, failed);
        QTEST(total, "total");
        QTEST(f.backend.count("GET", kFallback), "fallbackCalls");
        // The primary is asked exactly once in every row, also when it fails: the read goes on to
        // the other endpoint and does not try the first again.
        QCOMPARE(f.backend.count("GET", kPrimary), 1);
    }

    // An overview read given up while its endpoint is on its way asks no older endpoint: the abort
    // is no answer of the server.
    void anAbortedOverviewAsksNoOlderEndpoint() {
        Fixture f;
        f.backend.on("GET", kPrimary, FakeResponse::json(200, R"({"total_schools":4})"));
        // The gate keeps requests for the primary path waiting until release, which leaves the
        // read in flight for as long as the test needs. The returned number names the gate in the
        // later calls.
        const int gate = f.backend.hold([](const RecordedRequest& r) { return r.path == kPrimary; });
        ReadState<PlatformOverviewModel> overview;
        ReportsRemoteRepository* repository = &f.repository;
        // The read is started but not awaited yet, so the test can act while the request is out.
        // The ReadToken passed on to the repository ties the request to this ReadState.
        QCoro::Task<bool> reading =
            overview.read([repository](ReadToken read) { return repository->fetchPlatformOverview(read); });
        // Runs the event loop until the request has reached the backend. Without this wait, forget
        // could come before anything was sent, and the test would no longer cover an abort in
        // mid-request.
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        overview.forget();
        // Awaited while the gate is still closed, so the task can only have ended because of
        // forget and not because an answer came. False says that nothing landed.
        QVERIFY(!awaitTask(std::move(reading)));
        f.backend.release(gate);
        // Had the abort been taken for a failed primary, the fallback would have been asked and
        // this count would be 1.
        QCOMPARE(f.backend.count("GET", kFallback), 0);
        // A forgotten read goes back to Idle; Failed would show the user an error for something
        // that was given up on purpose.
        QCOMPARE(overview.phase(), ReadStatus::Phase::Idle);
    }

    // A server without the older endpoint answers it 404: the read fails as the first endpoint did.
    void overviewFailsAsItsFirstEndpointDid() {
        // The two endpoints fail with different codes, 500 and 404, so the status of the caught
        // exception tells whose error was passed on.
        Fixture f;
        f.backend.on("GET", kPrimary, FakeResponse::json(500, R"({"detail":"A server error occurred."})"));
        f.backend.on("GET", kFallback, FakeResponse::json(404, R"({"detail":"Not found."})"));
        const DioException error = awaitFailure<DioException>(f.repository.fetchPlatformOverview());
        QCOMPARE(error.statusCode(), 500);
    }

    // The same kind of figure is taken from different depths: 9 active schools from the summary's
    // schools object, but 4 tickets from the root, although the summary holds a 1 under the same
    // key.
    void overviewReadsRootCounters() {
        Fixture f;
        f.backend.on("GET", kPrimary,
                     FakeResponse::json(200,
                                        R"({"summary":{"schools":{"total":12,"active":9},"support_tickets":1},
                                                  "support_tickets":4})"));
        const PlatformOverviewModel model = awaitTask(f.repository.fetchPlatformOverview());
        QCOMPARE(model.activeSchools, 9);
        QCOMPARE(model.supportTickets, 4);
    }

    // Rows cover both accepted shapes, a bare list and an object with a results list, then the
    // answers that must fail. An empty results list is a good answer and yields no ids, which is
    // why failure needs a marker of its own.
    void applications_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("ids"); // {"!"}: the read fails
        // Eight rows against a limit of 5 leave ids 1 to 5: the cut keeps the front of the list in
        // the server's order.
        QTest::newRow("bare list cut to limit")
            << 200 << rows(8) << 5 << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("results") << 200 << "{\"results\":" + rows(2) + "}" << 50 << QStringList{"1", "2"};
        QTest::newRow("no applications") << 200 << QByteArray(R"({"results":[]})") << 5 << QStringList{};
        // An answer without its list is no list at all, not an empty one.
        QTest::newRow("results null") << 200 << QByteArray(R"({"results":null})") << 5 << QStringList{"!"};
        QTest::newRow("results not a list")
            << 200 << QByteArray(R"({"results":{}})") << 5 << QStringList{"!"};
        QTest::newRow("object without results")
            << 200 << QByteArray(R"({"count":2})") << 5 << QStringList{"!"};
        QTest::newRow("empty body") << 200 << QByteArray() << 5 << QStringList{"!"};
        // The text "yes" where a boolean belongs spoils the second row. The whole read fails; the
        // good first row is not returned alone, since a shortened list would look complete.
        QTest::newRow("one bad row fails the read")
            << 200 << QByteArray(R"([{"id":1},{"id":2,"has_boarding":"yes"}])") << 5 << QStringList{"!"};
        // The same body as in the row above, but with a limit of 1. The read succeeds, so rows are
        // cut to the limit before they are parsed.
        QTest::newRow("bad row beyond the limit is not read")
            << 200 << QByteArray(R"([{"id":1},{"id":2,"has_boarding":"yes"}])") << 1 << QStringList{"1"};
        QTest::newRow("row not an object") << 200 << QByteArray(R"([{"id":1},3])") << 5 << QStringList{"!"};
        // The body is good and still refused: like the overview's primary endpoint, this read does
        // not accept a 201.
        QTest::newRow("another success status") << 201 << rows(2) << 5 << QStringList{"!"};
        // The rows in the body are readable, so it is the status that makes this fail.
        QTest::newRow("server error") << 500 << rows(2) << 5 << QStringList{"!"};
    }
    void applications() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, limit);
        QFETCH(QStringList, ids);
        Fixture f;
        f.backend.on("GET", kRegistrations, FakeResponse::json(status, body));
        QStringList got;
        try {
            for (const auto& item : awaitTask(f.repository.getRecentApplications(limit)))
                got << item.id;
        } catch (const std::exception&) {
            // Replaces the whole list, so ids collected before an exception cannot be mistaken for
            // a result.
            got = QStringList{QStringLiteral("!")};
        }
        QCOMPARE(got, ids);
        // The limit is not sent to the server. It is applied to the answer, so even "bare list cut
        // to limit" asks without a query string.
        QCOMPARE(f.backend.requestsTo("GET", kRegistrations).first().rawQuery, QString());
    }

    // The test asks with a fixed limit of 6, so the expected counts are the smaller of 6 and the
    // rows sent: 20 rows give 6, and 3 rows give 3.
    void auditLogs_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: the read fails
        QTest::newRow("cut to limit") << 200 << "{\"results\":" + rows(20) + "}" << 6;
        QTest::newRow("bare list") << 200 << rows(3) << 3;
        QTest::newRow("no entries") << 200 << QByteArray(R"({"results":[]})") << 0;
        QTest::newRow("no results") << 200 << QByteArray("{}") << -1;
        QTest::newRow("empty body") << 200 << QByteArray() << -1;
        // The second entry is a list and not an object; as with the applications, one bad row
        // fails the read.
        QTest::newRow("bad row") << 200 << QByteArray(R"({"results":[{"id":1},[]]})") << -1;
        QTest::newRow("refused") << 403 << QByteArray("{}") << -1;
    }
    void auditLogs() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        f.backend.on("GET", kAudit, FakeResponse::json(status, body));
        // Stays at -1 when the read throws, which keeps a failure apart from the 0 of an empty
        // log.
        int count = -1;
        try {
            count = int(awaitTask(f.repository.getRecentPlatformAuditLogs(6)).size());
        } catch (const std::exception&) {
        }
        QTEST(count, "count");
        const RecordedRequest request = f.backend.requestsTo("GET", kAudit).first();
        // Unlike the applications read, this one sends its limit, along with newest-first order.
        // The order matters: with another one, a cut to 6 entries would not leave the most recent
        // ones.
        QCOMPARE(request.queryValue("ordering"), QStringLiteral("-created_at"));
        QCOMPARE(request.queryValue("limit"), QStringLiteral("6"));
    }

    // The student report comes with a 201 and is still parsed, so these reads are less strict
    // about the success status than the overview and the applications.
    void reportsParseEverySuccess() {
        Fixture f;
        f.backend.on(
            "GET", "/api/v1/reports/students/",
            FakeResponse::json(201, R"({"total_students":40,"active_students":38,"classes_count":3})"));
        f.backend.on(
            "GET", "/api/v1/reports/attendance/",
            FakeResponse::json(200, R"({"attendance_rate":91.5,"present_today":30,"absent_today":3})"));
        // The amount has a fraction, so the conversion to minor units is tested too: 4500000.4
        // becomes 450000040, a factor of 100. The two raw strings are joined into one body by the
        // compiler.
        f.backend.on("GET", "/api/v1/reports/fees/",
                     FakeResponse::json(200, R"({"total_collected":4500000.4,"collection_rate":80,)"
                                             R"("overdue_invoices_count":0})"));
        const auto students = awaitTask(f.repository.getStudentReport());
        QCOMPARE(students.totalStudents, 40);
        const auto attendance = awaitTask(f.repository.getAttendanceReport());
        QCOMPARE(attendance.attendanceRate, 91.5);
        QCOMPARE(attendance.absentCount, 3);
        const auto fees = awaitTask(f.repository.getFeeReport());
        QCOMPARE(fees.totalCollected, Money::fromMinor(450000040));
        QCOMPARE(fees.overdueInvoicesCount, 0);
        QCOMPARE(f.backend.requestsTo("GET", "/api/v1/reports/students/").first().rawQuery, QString());
    }

    // Separates the two kinds of failure: a good status with an unusable body gives
    // JsonFormatError, while an error status gives DioException. Callers can tell a malformed
    // answer from a refusing server.
    void reportsPassErrorsOn() {
        Fixture f;
        // The count is sent as the text "40". It is refused and not converted, so a type change on
        // the server becomes visible.
        f.backend.on("GET", "/api/v1/reports/students/",
                     FakeResponse::json(200, R"({"total_students":"40"})"));
        f.backend.on("GET", "/api/v1/reports/attendance/", FakeResponse::json(503, "{}"));
        f.backend.on("GET", "/api/v1/reports/fees/", FakeResponse::json(200, "[]"));
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, awaitTask(f.repository.getStudentReport()));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.getAttendanceReport()));
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, awaitTask(f.repository.getFeeReport()));
        // An empty answer holds no figures: it is not a report of zeros.
        f.backend.on("GET", "/api/v1/reports/fees/", FakeResponse::json(200, QByteArray()));
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, awaitTask(f.repository.getFeeReport()));
    }
};

QTEST_GUILESS_MAIN(TestReportsRemoteRepository)
#include "tst_ReportsRemoteRepository.moc"
