/*
 * Checks the academics repository against a fake backend: which request a call sends, and what it
 * makes of the answer. Two large tables hold calls as functions; their tests run a row's call on a
 * fresh fixture, then compare the recorded method, path, query or body with the row. Further tests
 * set answers by hand to show which statuses and shapes count as a result, a false or an
 * exception. The last one covers the approvals queue, first through the static conversion alone
 * and then through network reads. Each test function makes its own fixture, so routes and recorded
 * requests do not carry over.
 */
#include "core/network/WriteOutcome.h"
#include "core/utils/JsonReader.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/JsonCompare.h"
#include "support/LateAnswer.h"

#include <chrono>
#include <functional>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using Repo = RepositoryFixture<AcademicsRepository>;
using Call = std::function<void(AcademicsRepository&)>;

// Test data columns pass through the meta-type system, so the function type has to be known there
// before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(Call)

namespace {
// Rows hold paths without this prefix; the tests put it in front when they set a route or compare
// a request.
const QString kApi = QStringLiteral("/api/v1");

// Strips the layout from an expected body, so that rows can be broken over lines. The key order
// stays as typed, because ordered_json keeps it, and since bodies are compared byte by byte the
// order in a row is part of the check.
QByteArray compact(const char* json) {
    return QByteArray::fromStdString(Json::parse(json).dump());
}
} // namespace

class AcademicsRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a read with the path and raw query it must send. The query is compared as
    // text, so the order of parameters and their encoding matter. The lambdas drop the result,
    // which lets reads of different types share one Call signature.
    void readPathsAndQueries_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::newRow("years") << Call([](auto& r) { awaitTask(r.fetchAcademicYearsOrThrow()); })
                               << "/academics/academic-years/"
                               << "";
        QTest::newRow("terms") << Call([](auto& r) { awaitTask(r.fetchTermsOrThrow()); })
                               << "/academics/terms/"
                               << "";
        QTest::newRow("periods") << Call([](auto& r) { awaitTask(r.fetchPeriodsOrThrow()); })
                                 << "/academics/periods/"
                                 << "";
        QTest::newRow("subjects") << Call([](auto& r) { awaitTask(r.fetchSubjectsOrThrow()); })
                                  << "/academics/subjects/"
                                  << "";
        QTest::newRow("change requests") << Call([](auto& r) { awaitTask(r.fetchChangeRequestsOrThrow()); })
                                         << "/academics/change-requests/"
                                         << "";
        // Without a campus no branch parameter is sent at all, rather than an empty one.
        QTest::newRow("classes of every campus")
            << Call([](auto& r) { awaitTask(r.fetchClassesOrThrow()); }) << "/academics/classes/"
            << "";
        QTest::newRow("classes of campus 2")
            << Call([](auto& r) { awaitTask(r.fetchClassesOrThrow(2)); }) << "/academics/classes/"
            << "branch=2";
        QTest::newRow("class subjects without campus")
            << Call([](auto& r) { awaitTask(r.fetchClassSubjectsOrThrow("c1")); })
            << "/academics/class-subjects/"
            << "academic_class=c1";
        // The campus is the second argument but the first parameter in the query.
        QTest::newRow("class subjects, campus first")
            << Call([](auto& r) { awaitTask(r.fetchClassSubjectsOrThrow("c1", 3)); })
            << "/academics/class-subjects/"
            << "branch=3&academic_class=c1";
        // The class id is sent even when empty, unlike the empty timetable section below, which is
        // left out.
        QTest::newRow("class subjects of no class")
            << Call([](auto& r) { awaitTask(r.fetchClassSubjectsOrThrow("")); })
            << "/academics/class-subjects/"
            << "academic_class=";
        QTest::newRow("timetable without filters")
            << Call([](auto& r) { awaitTask(r.fetchTimetableEntriesOrThrow()); }) << "/academics/timetable/"
            << "";
        // Arguments come as year, section, teacher, term, but the query has the term second. The
        // blank in "s 1" must arrive as %20.
        QTest::newRow("timetable in query order")
            << Call([](auto& r) { awaitTask(r.fetchTimetableEntriesOrThrow("y1", "s 1", "t9", "tm")); })
            << "/academics/timetable/"
            << "academic_year=y1&term=tm&section=s%201&teacher=t9";
        QTest::newRow("timetable, empty section left out")
            << Call([](auto& r) { awaitTask(r.fetchTimetableEntriesOrThrow("y1", "", "t9")); })
            << "/academics/timetable/"
            << "academic_year=y1&teacher=t9";
        QTest::newRow("summary") << Call([](auto& r) { awaitTask(r.fetchApprovalsSummaryOrThrow()); })
                                 << "/academics/approvals/summary/"
                                 << "";
        QTest::newRow("pending") << Call([](auto& r) { awaitTask(r.fetchPendingApprovalItemsOrThrow()); })
                                 << "/academics/approvals/pending/"
                                 << "";
    }
    // Sets one route, makes the call and expects exactly one GET. A further request, such as for a
    // page the answer does not announce, would fail the count.
    void readPathsAndQueries() {
        QFETCH(Call, call);
        QFETCH(QString, path);
        Repo f;
        // The approvals reads answer with their object, the others with a list.
        QByteArray body = "[]";
        // A list would make these two reads throw before the request could be compared, so each
        // gets a small object it accepts.
        if (path.endsWith("/summary/"))
            body = R"({"pending_classes": 1, "pending_sections": 0, "total_pending": 1})";
        else if (path.endsWith("/pending/"))
            body = R"({"classes": [{"id": 4, "name": "Grade 5"}], "sections": []})";
        f.backend.on("GET", kApi + path, FakeResponse::json(200, body));
        call(f.repository);
        const QList<RecordedRequest> sent = f.backend.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QStringLiteral("GET"));
        QCOMPARE(sent[0].path, kApi + path);
        QTEST(sent[0].rawQuery, "query");
    }

    // Takes a list read through its accepted shapes, then its failures, then several pages.
    // Setting a route again replaces its earlier answer, which lets one fixture serve all the
    // steps.
    void listBodiesAndPages() {
        Repo f;
        const QString periods = kApi + "/academics/periods/";
        // The list may sit under data. Of its four items the text and the null are skipped, which
        // leaves two.
        f.backend.on("GET", periods,
                     FakeResponse::json(200, R"({"data": [{"id": 1}, "x", null, {"id": 2}]})"));
        QCOMPARE(awaitTask(f.repository.fetchPeriodsOrThrow()).size(), 2);
        // An answer that holds no list is no school without periods: the read fails.
        for (const auto& [status, body] :
             {std::pair{204, QByteArray()}, std::pair{200, QByteArray(R"({"count": 0})")},
              std::pair{200, QByteArray(R"({"results": {}})")}}) {
            // One body is empty, one has only a count, and one has an object under results with no
            // data beside it. Each must throw JsonFormatError even though the status is a success.
            f.backend.on("GET", periods, FakeResponse::json(status, body));
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, awaitTask(f.repository.fetchPeriodsOrThrow()));
        }
        // An object under results is passed over when data beside it holds a list.
        f.backend.on("GET", periods, FakeResponse::json(200, R"({"results": {}, "data": [{"id": 3}]})"));
        QCOMPARE(awaitTask(f.repository.fetchPeriodsOrThrow()).size(), 1);

        // A whole timetable spans pages: the "next" address is followed to the end, keeping its query.
        const QString timetable = kApi + "/academics/timetable/";
        // This route answers through a function, because the two pages share a path and differ
        // only in the query. It captures f by reference to build the address of the next page, so
        // it must not run after the fixture is gone.
        f.backend.on("GET", timetable, [&f, timetable](const RecordedRequest& request) {
            if (request.queryValue("page") == "2")
                return FakeResponse::json(200, R"({"next": null, "results": [{"id": "e3"}]})");
            // The link must lead back to the fake server, so it is built from the backend's own
            // address.
            const QString next = f.backend.url(timetable + "?academic_year=y1&page=2");
            // In nlohmann's braces a list of name and value pairs becomes an object, and a list of
            // such objects becomes an array, so results holds two records here.
            return FakeResponse::json(
                200, QByteArray::fromStdString(
                         Json{{"next", next.toStdString()}, {"results", {{{"id", "e1"}}, {{"id", "e2"}}}}}
                             .dump()));
        });
        const QList<TimetableEntryModel> entries = awaitTask(f.repository.fetchTimetableEntriesOrThrow("y1"));
        // Two entries come from the first page and one from the second, in page order.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[2].id, QStringLiteral("e3"));
        const QList<RecordedRequest> sent = f.backend.requestsTo("GET", timetable);
        QCOMPARE(sent.size(), 2);
        // The second request gets its filter from the next address; without it the later page
        // could hold entries of other years.
        QCOMPARE(sent[1].queryValue("academic_year"), QStringLiteral("y1"));

        // A later page that fails fails the read.
        f.backend.on("GET", timetable, [&f, timetable](const RecordedRequest& request) {
            // The first page is good and the second answers 500. Returning the one entry already
            // read would pass off part of a timetable as the whole, so the read must throw.
            if (request.queryValue("page") == "2")
                return FakeResponse::json(500, "{}");
            const QString next = f.backend.url(timetable + "?page=2");
            return FakeResponse::json(
                200, QByteArray::fromStdString(
                         Json{{"next", next.toStdString()}, {"results", {{{"id", "e1"}}}}}.dump()));
        });
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.fetchTimetableEntriesOrThrow()));
    }

    // An error status, a late answer and an unreachable server all surface as DioException, so a
    // caller can handle them in one place; with an error status the exception also carries the
    // code.
    void failedReadsThrow() {
        Repo f;
        f.backend.on("GET", kApi + "/academics/periods/", FakeResponse::json(500, R"({"detail": "down"})"));
        QCOMPARE(awaitFailure<DioException>(f.repository.fetchPeriodsOrThrow()).statusCode(), 500);
        f.backend.on("GET", kApi + "/academics/approvals/summary/", FakeResponse::json(500, "{}"));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.fetchApprovalsSummaryOrThrow()));

        // The body itself is fine; only the delay makes this read fail.
        FakeResponse slow = FakeResponse::json(200, "[]");
        slow.delay = kPastTheQuickTimeout;
        f.backend.on("GET", kApi + "/academics/classes/", slow);
        // The short timeouts are set only now, so the earlier reads in this test do not run under
        // them.
        f.client.setTimeouts(quickTimeouts());
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.fetchClassesOrThrow()));

        f.makeServerUnreachable();
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.fetchTermsOrThrow()));
    }

    // Each row gives the answer of the teachers route and the status of the staff route, whose
    // body is fixed in the test. Staff is the second choice when the first read fails or yields no
    // usable name; if staff fails as well, the whole read throws.
    void teachersFallBackToStaff_data() {
        QTest::addColumn<int>("teachersStatus");
        QTest::addColumn<QByteArray>("teachersBody");
        QTest::addColumn<int>("staffStatus");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("throws");
        // The name is trimmed, and the second record is dropped because its only name is blank.
        // One usable teacher is enough to settle the read without staff.
        QTest::newRow("teachers answer") << 200 << QByteArray(R"({"results": [{"id": 7, "name": " Mr. Ali ",
            "last_name": null}, {"first_name": "  "}]})")
                                         << 200 << QStringList{"Mr. Ali"} << false;
        QTest::newRow("teachers fail") << 500 << QByteArray("{}") << 200 << QStringList{"Sara Khan"} << false;
        QTest::newRow("teachers empty")
            << 200 << QByteArray("[]") << 200 << QStringList{"Sara Khan"} << false;
        // A record whose names are all blank does not count, so this answer is treated like an
        // empty list.
        QTest::newRow("only empty names") << 200 << QByteArray(R"([{"id": 2, "last_name": " "}])") << 200
                                          << QStringList{"Sara Khan"} << false;
        QTest::newRow("both fail") << 500 << QByteArray("{}") << 503 << QStringList{} << true;
        // Whether the school has teachers is then unknown: never an empty list.
        QTest::newRow("empty, then staff fails") << 200 << QByteArray("[]") << 500 << QStringList{} << true;
        QTest::newRow("only empty names, then staff fails")
            << 200 << QByteArray(R"([{"id": 2, "last_name": " "}])") << 500 << QStringList{} << true;
    }
    void teachersFallBackToStaff() {
        QFETCH(int, teachersStatus);
        QFETCH(QByteArray, teachersBody);
        QFETCH(int, staffStatus);
        QFETCH(QStringList, names);
        QFETCH(bool, throws);
        Repo f;
        f.backend.on("GET", kApi + "/teachers/", FakeResponse::json(teachersStatus, teachersBody));
        // The staff record has no name key; its first and last name are joined into "Sara Khan".
        f.backend.on(
            "GET", kApi + "/staff/",
            FakeResponse::json(staffStatus, R"([{"id": 1, "first_name": "Sara", "last_name": "Khan"}])"));
        if (throws) {
            QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.fetchTeachersOrThrow()));
            return;
        }
        QStringList got;
        for (const TeacherEntry& entry : awaitTask(f.repository.fetchTeachersOrThrow()))
            got.append(entry.name);
        QCOMPARE(got, names);
        // Only the row where teachers answer gets in here. The read is repeated to compare a whole
        // entry, in which the number 7 has become the text "7". Staff must not have been asked in
        // either read.
        if (names == QStringList{"Mr. Ali"}) {
            const TeacherEntry entry = awaitTask(f.repository.fetchTeachersOrThrow()).constFirst();
            QCOMPARE(entry, (TeacherEntry{"7", "Mr. Ali", ""}));
            QCOMPARE(f.backend.count("GET", kApi + "/staff/"), 0);
        }
    }

    // Each row pairs a write with the method, path and exact body it must send. Some empty
    // arguments are left out of the body and others are sent as empty text; the rows fix which is
    // which.
    void writeBodies_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // Campus ids keep the caller's order; 2, 1 is not sorted to 1, 2.
        QTest::newRow("class with campuses")
            << Call([](auto& r) {
                   awaitTask(r.createClass("Grade 5", "G5", 5, {2, 1}));
               })
            << "POST"
            << "/academics/classes/"
            << compact(R"({"name":"Grade 5","code":"G5","sequence":5,"branches":[2,1]})");
        // An empty list leaves the branches key out instead of sending an empty array.
        QTest::newRow("class without campuses")
            << Call([](auto& r) { awaitTask(r.createClass("Grade 5", "G5", 5, {})); }) << "POST"
            << "/academics/classes/" << compact(R"({"name":"Grade 5","code":"G5","sequence":5})");
        // An approval carries no body at all, not even an empty object.
        QTest::newRow("approve class") << Call([](auto& r) { awaitTask(r.approveClass("c1")); }) << "POST"
                                       << "/academics/classes/c1/approve/" << QByteArray();
        // An empty name counts as no proposal, just like nullopt, so only the message is sent.
        QTest::newRow("change request, message only") << Call([](auto& r) {
            awaitTask(r.requestClassChange("c1", "Rename", "", std::nullopt, std::nullopt));
        }) << "POST"
                                                      << "/academics/classes/c1/request-change/"
                                                      << compact(R"({"message":"Rename"})");
        QTest::newRow("change request, all proposals")
            << Call([](auto& r) { awaitTask(r.requestClassChange("c1", "m", "Grade 6", "G6", 6)); }) << "POST"
            << "/academics/classes/c1/request-change/"
            << compact(
                   R"({"message":"m","proposed_name":"Grade 6","proposed_code":"G6","proposed_sequence":6})");
        // No campus, room or teacher is given: nullopt and empty text both drop their key, while
        // the capacity is still sent.
        QTest::newRow("section, bare")
            << Call([](auto& r) { awaitTask(r.createSection("c1", "A", "A", 35, std::nullopt, "", "")); })
            << "POST"
            << "/academics/sections/"
            << compact(R"({"academic_class":"c1","name":"A","code":"A","capacity":35})");
        QTest::newRow("section, full")
            << Call([](auto& r) { awaitTask(r.createSection("c1", "A", "A", 40, 2, "R1", "t1")); }) << "POST"
            << "/academics/sections/"
            << compact(R"({"academic_class":"c1","name":"A","code":"A","capacity":40,"branch":2,"room":"R1",
                          "class_teacher":"t1"})");
        // The description is sent even when empty, unlike the empty room and teacher of a section.
        QTest::newRow("subject with empty description")
            << Call([](auto& r) { awaitTask(r.createSubject("Maths", "MTH", "CORE", "")); }) << "POST"
            << "/academics/subjects/"
            << compact(R"({"name":"Maths","code":"MTH","subject_type":"CORE","description":""})");
        QTest::newRow("delete subject") << Call([](auto& r) { awaitTask(r.deleteSubject("s1")); }) << "DELETE"
                                        << "/academics/subjects/s1/" << QByteArray();
        // The false flag is written out too, not left to a default on the server.
        QTest::newRow("map subject")
            << Call([](auto& r) { awaitTask(r.mapClassSubject("c1", "s1", false, true)); }) << "POST"
            << "/academics/class-subjects/"
            << compact(
                   R"({"academic_class":"c1","subject":"s1","is_school_wide":false,"apply_to_all_classes":true})");
        // This is a partial update: the teacher is the only key sent.
        QTest::newRow("assign teacher")
            << Call([](auto& r) { awaitTask(r.assignTeacherToClassSubject("cs1", "t1")); }) << "PATCH"
            << "/academics/class-subjects/cs1/" << compact(R"({"teacher":"t1"})");
        QTest::newRow("delete class subject")
            << Call([](auto& r) { awaitTask(r.deleteClassSubject("cs1")); }) << "DELETE"
            << "/academics/class-subjects/cs1/" << QByteArray();
        QTest::newRow("period")
            << Call([](auto& r) { awaitTask(r.createPeriod("P1", "08:00", "08:45", 1, false)); }) << "POST"
            << "/academics/periods/"
            << compact(
                   R"({"name":"P1","start_time":"08:00","end_time":"08:45","sequence":1,"is_break":false})");
        QTest::newRow("delete period") << Call([](auto& r) { awaitTask(r.deletePeriod("p1")); }) << "DELETE"
                                       << "/academics/periods/p1/" << QByteArray();
        // Empty dates leave out start_date and end_date, but is_current is sent although it is
        // false.
        QTest::newRow("term without dates")
            << Call([](auto& r) { awaitTask(r.createTerm("y1", "Term 1", "T1", 1, "", "", false)); })
            << "POST"
            << "/academics/terms/"
            << compact(
                   R"({"academic_year":"y1","name":"Term 1","code":"T1","sequence":1,"is_current":false})");
        QTest::newRow("term with dates")
            << Call([](auto& r) {
                   awaitTask(r.createTerm("y1", "T", "T", 2, "2026-01-01", "2026-03-31", true));
               })
            << "POST"
            << "/academics/terms/"
            << compact(R"({"academic_year":"y1","name":"T","code":"T","sequence":2,"start_date":"2026-01-01",
                          "end_date":"2026-03-31","is_current":true})");
        QTest::newRow("delete term") << Call([](auto& r) { awaitTask(r.deleteTerm("t1")); }) << "DELETE"
                                     << "/academics/terms/t1/" << QByteArray();
        // The three empty arguments lose their keys, and the remaining keys keep the order they
        // have in the full body below.
        QTest::newRow("slot without term, teacher, room")
            << Call(
                   [](auto& r) { awaitTask(r.createTimetableEntry("y1", "", "s1", "cs1", "", "", 6, "p1")); })
            << "POST"
            << "/academics/timetable/"
            << compact(
                   R"({"academic_year":"y1","section":"s1","class_subject":"cs1","day_of_week":6,"period":"p1"})");
        QTest::newRow("slot, full")
            << Call([](auto& r) {
                   awaitTask(r.createTimetableEntry("y1", "tm", "s1", "cs1", "t1", "R2", 1, "p1"));
               })
            << "POST"
            << "/academics/timetable/"
            << compact(
                   R"({"academic_year":"y1","term":"tm","section":"s1","class_subject":"cs1","teacher":"t1",
                          "room":"R2","day_of_week":1,"period":"p1"})");
        QTest::newRow("delete slot") << Call([](auto& r) { awaitTask(r.deleteTimetableEntry("e1")); })
                                     << "DELETE"
                                     << "/academics/timetable/e1/" << QByteArray();
        // The kind picks the path: buildings, rooms and departments sit directly under the API
        // prefix, sections and classes under /academics/.
        QTest::newRow("approve building")
            << Call([](auto& r) { awaitTask(r.approveResource("building", "b1")); }) << "POST"
            << "/buildings/b1/approve/" << QByteArray();
        // A rejection sends its reason key even when the reason is empty.
        QTest::newRow("reject section, empty reason")
            << Call([](auto& r) { awaitTask(r.rejectResource("section", "s1", "")); }) << "POST"
            << "/academics/sections/s1/reject/" << compact(R"({"reason":""})");
        QTest::newRow("reject department")
            << Call([](auto& r) { awaitTask(r.rejectResource("department", "d1", "x")); }) << "POST"
            << "/departments/d1/reject/" << compact(R"({"reason":"x"})");
        QTest::newRow("approve room")
            << Call([](auto& r) { awaitTask(r.approveResource("room", "r1")); }) << "POST"
            << "/rooms/r1/approve/" << QByteArray();
        // The class kind leads to the same request as approveClass above.
        QTest::newRow("approve class kind")
            << Call([](auto& r) { awaitTask(r.approveResource("class", "c1")); }) << "POST"
            << "/academics/classes/c1/approve/" << QByteArray();
        // A change request has its own calls and sends its text as review_notes, not as reason.
        QTest::newRow("reject change request")
            << Call([](auto& r) { awaitTask(r.rejectChangeRequest("cr1", "")); }) << "POST"
            << "/academics/change-requests/cr1/reject/" << compact(R"({"review_notes":""})");
        // The call is given only the id; applying the changes and leaving the notes empty are what
        // it does by default.
        QTest::newRow("resolve change request")
            << Call([](auto& r) { awaitTask(r.resolveChangeRequest("cr1")); }) << "POST"
            << "/academics/change-requests/cr1/resolve/"
            << compact(R"({"apply_changes":true,"review_notes":""})");
    }
    // Checks only what is sent, not what comes back. The method and body columns are not fetched
    // here because QTEST reads them by name.
    void writeBodies() {
        QFETCH(Call, call);
        QFETCH(QString, path);
        Repo f;
        try {
            call(f.repository);
        } catch (const DioException&) {
            // No route is set, so the answer is 404: only the request matters here.
        }
        const QList<RecordedRequest> sent = f.backend.requests();
        // A single request also means that a write answered with 404 is not sent again.
        QCOMPARE(sent.size(), 1);
        QTEST(sent[0].method, "method");
        QCOMPARE(sent[0].path, kApi + path);
        // This compares raw bytes, so key order and spacing count; QByteArray() in a row means no
        // body.
        QTEST(sent[0].body, "body");
        // No row passes a key of its own, yet the header must be filled, so that a server can tell
        // a repeated write from a new one.
        QVERIFY(!sent[0].header("X-Idempotency-Key").isEmpty());
    }

    // Goes through which answers count as done for several kinds of write. Depending on the call
    // the outcome is a record, a true or false, or an exception. The accepted statuses differ
    // between calls, so one shared status check would not do.
    void writeStatuses() {
        Repo f;
        const QString classes = kApi + "/academics/classes/";
        f.backend.on("POST", classes, FakeResponse::json(201, R"({"id": 9, "name": "Grade 9"})"));
        const auto created = awaitTask(f.repository.createClass("Grade 9", "G9", 9, {}));
        QVERIFY(created);
        QCOMPARE(created->id, QStringLiteral("9"));
        // A success without the record may still have created it: the caller must not call it refused.
        f.backend.on("POST", classes, FakeResponse::json(201, ""));
        // An empty body here and a list instead of an object in the next step both throw, although
        // the status says success.
        QVERIFY_THROWS_EXCEPTION(UnusableWriteAnswer,
                                 awaitTask(f.repository.createClass("Grade 9", "G9", 9, {})));
        f.backend.on("POST", classes, FakeResponse::json(201, "[1]"));
        QVERIFY_THROWS_EXCEPTION(UnusableWriteAnswer,
                                 awaitTask(f.repository.createClass("Grade 9", "G9", 9, {})));
        // 200 with the record is created as much as 201.
        f.backend.on("POST", classes, FakeResponse::json(200, R"({"id": 9})"));
        // The last argument is the caller's own key. It must reach the header unchanged, so that a
        // repeated attempt can use the same one.
        QCOMPARE(awaitTask(f.repository.createClass("Grade 9", "G9", 9, {}, QStringLiteral("k-1")))->id,
                 QStringLiteral("9"));
        QCOMPARE(f.backend.requests().last().header("X-Idempotency-Key"), QStringLiteral("k-1"));

        const QString change = kApi + "/academics/classes/c1/request-change/";
        // A change request is taken as sent with 200, with 201 and, further down, with 202, each
        // time with a record in the body.
        for (const int status : {200, 201}) {
            f.backend.on("POST", change, FakeResponse::json(status, R"({"id": "cr1", "message": "m"})"));
            QCOMPARE(awaitTask(f.repository.requestClassChange("c1", "m", {}, {}, {}))->id,
                     QStringLiteral("cr1"));
        }
        f.backend.on("POST", change, FakeResponse::json(202, R"({"id": "cr1"})"));
        QCOMPARE(awaitTask(f.repository.requestClassChange("c1", "m", {}, {}, {}))->id,
                 QStringLiteral("cr1"));

        const QString subject = kApi + "/academics/subjects/s1/";
        // A deletion is confirmed by 204 or 200. The body is empty in both cases, so the status
        // alone decides.
        for (const int status : {204, 200}) {
            f.backend.on("DELETE", subject, FakeResponse::json(status, ""));
            QVERIFY(awaitTask(f.repository.deleteSubject("s1")));
        }
        // In HTTP 202 means accepted but not yet carried out, so the deletion is not reported as
        // done. The result is false, not an exception.
        f.backend.on("DELETE", subject, FakeResponse::json(202, ""));
        QVERIFY(!awaitTask(f.repository.deleteSubject("s1")));
        // Other success codes can give false as well: 201 does not confirm an approval, and 200
        // does not confirm the mapping below.
        f.backend.on("POST", kApi + "/academics/classes/c1/approve/", FakeResponse::json(201, "{}"));
        QVERIFY(!awaitTask(f.repository.approveClass("c1")));
        f.backend.on("POST", kApi + "/academics/class-subjects/", FakeResponse::json(200, "{}"));
        QVERIFY(!awaitTask(f.repository.mapClassSubject("c1", "s1", false, false)));

        // A refusal, by contrast, throws, and the exception keeps the status so that the caller
        // can tell rejected input from other failures.
        f.backend.on("POST", kApi + "/academics/terms/",
                     FakeResponse::json(400, R"({"name": ["required"]})"));
        QCOMPARE(
            awaitFailure<DioException>(f.repository.createTerm("y", "", "", 1, "", "", false)).statusCode(),
            400);
    }

    // Ids become path segments and kinds are matched exactly. A bad id throws and an unknown kind
    // gives false, and neither may reach the server.
    void unsafeIdsAndUnknownKinds() {
        Repo f;
        // An id holding "/" and "?" stays one segment; one that cannot be a segment sends nothing.
        f.backend.on("DELETE", kApi + "/academics/periods/a/b?c/", FakeResponse::json(204, ""));
        QVERIFY(awaitTask(f.repository.deletePeriod("a/b?c")));
        // The recorded path is decoded, so it shows the id as typed. The empty query shows that
        // "?" was escaped on the way; unescaped, "c/" would have become the query.
        QCOMPARE(f.backend.requests().constLast().path, kApi + "/academics/periods/a/b?c/");
        QCOMPARE(f.backend.requests().constLast().rawQuery, QString());
        // Forgets the one valid deletion, so that the final check covers only the calls below.
        f.backend.clearRequests();
        // In a URL "." and ".." are steps in the path, and an empty id would leave its segment
        // blank, so such a request could end up at another address. These ids are refused before
        // anything is sent.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, awaitTask(f.repository.deleteTerm("..")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, awaitTask(f.repository.approveClass("")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 awaitTask(f.repository.rejectResource("room", ".", "r")));

        // Kinds are case sensitive and singular. The approvals queue does use change_request as a
        // kind, but those items have their own calls and are not handled by these two.
        for (const QString kind : {"Class", "change_request", "", "rooms"}) {
            QVERIFY(!awaitTask(f.repository.approveResource(kind, "1")));
            QVERIFY(!awaitTask(f.repository.rejectResource(kind, "1", "no")));
        }
        QVERIFY(f.backend.requests().isEmpty());
    }

    // First converts a whole answer without a server, then checks how the queue and summary reads
    // treat bodies and statuses that differ from the expected object.
    void approvalsQueue() {
        // The order of keys in the answer does not decide the order of rows: change requests stand
        // first here but come out last, after classes, buildings, rooms and departments.
        const QList<PendingApprovalItemModel> items =
            AcademicsRepository::pendingApprovalItemsFrom(Json::parse(R"({
            "change_requests": [{"id": 8, "academic_class_name": "Grade 2", "message": "Rename it",
                                 "branch_name": "North", "requested_by_name": "Ayesha"}],
            "rooms": [{"id": 3, "name": "Lab", "code": "L1"}, "x"],
            "sections": {"id": 1},
            "departments": [{"id": "d1", "name": "Science", "code": "SCI", "branch_name": "North"}],
            "classes": [{"id": 4, "name": "Grade 5", "code": "G5", "sequence": 5}],
            "buildings": [{"name": "Main", "code": null}]})"));
        // Six groups give five items: sections holds an object instead of a list and adds nothing,
        // and the "x" among the rooms is skipped.
        QCOMPARE(items.size(), 5);
        // Flattens an item into a list of its texts, so that one comparison covers a whole row.
        const auto row = [&items](int at) {
            const PendingApprovalItemModel& item = items.at(at);
            return QStringList{item.id,       item.kind,       item.title,
                               item.subtitle, item.campusName, item.requestedByName};
        };
        QCOMPARE(row(0), (QStringList{"4", "class", "Class: Grade 5 (G5)", "Sequence: 5", "", ""}));
        // Gaps do not drop an item: the missing id is empty, the null code leaves empty brackets,
        // and the floors default to 1.
        QCOMPARE(row(1), (QStringList{"", "building", "Building: Main ()", "Floors: 1", "", ""}));
        // The room came without a capacity, which is shown as 0 seats.
        QCOMPARE(row(2), (QStringList{"3", "room", "Room: Lab (L1)", "Capacity: 0 seats", "", ""}));
        // The department's branch_name "North" does not reach the row, which shows all campuses
        // instead.
        QCOMPARE(row(3), (QStringList{"d1", "department", "Department: Science (SCI)",
                                      "School wide department", "All Campuses", ""}));
        QCOMPARE(row(4), (QStringList{"8", "change_request", "Change Request: Grade 2",
                                      "Message: \"Rename it\"", "North", "Ayesha"}));
        // The source object is kept as it came, without the defaults used in the texts.
        QCOMPARE(items[2].raw, Json::parse(R"({"id": 3, "name": "Lab", "code": "L1"})"));
        const auto section = AcademicsRepository::pendingApprovalItemsFrom(
            Json::parse(R"({"sections": [{"name": "B", "code": "B", "academic_class_name": "Grade 1"}]})"));
        // A section without a room is still listed, with TBD in place of the room.
        QCOMPARE(section.constFirst().subtitle, QStringLiteral("Class: Grade 1 · Room: TBD"));

        Repo f;
        const QString pending = kApi + "/academics/approvals/pending/";
        // An answer that is not the approvals object is a failed read, never an empty queue.
        f.backend.on("GET", pending, FakeResponse::json(204, ""));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.fetchPendingApprovalItemsOrThrow()));
        f.backend.on("GET", pending, FakeResponse::json(200, R"([{"id": 1}])"));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.fetchPendingApprovalItemsOrThrow()));
        // One group is enough for a valid answer; absent groups add no items and cause no error.
        f.backend.on("GET", pending, FakeResponse::json(200, R"({"classes": [{"id": 1}]})"));
        QCOMPARE(awaitTask(f.repository.fetchPendingApprovalItemsOrThrow()).size(), 1);

        const QString summary = kApi + "/academics/approvals/summary/";
        f.backend.on("GET", summary, FakeResponse::json(200, R"({"classes": 2, "total_pending": 5})"));
        QCOMPARE(awaitTask(f.repository.fetchApprovalsSummaryOrThrow()).totalPending, std::optional<int>(5));
        // A total the answer does not give is unknown, not "nothing pending".
        f.backend.on("GET", summary, FakeResponse::json(200, R"({"classes": 2, "total_pending": "n/a"})"));
        const ApprovalsSummaryModel partial = awaitTask(f.repository.fetchApprovalsSummaryOrThrow());
        QCOMPARE(partial.pendingClasses, std::optional<int>(2));
        // The unreadable total is not worked out from the counts that were read, even though
        // classes gives 2.
        QCOMPARE(partial.totalPending, std::nullopt);
        // The body is the same good object as in the first summary read, so the status 202 alone
        // makes this one fail.
        f.backend.on("GET", summary, FakeResponse::json(202, R"({"classes": 2, "total_pending": 5})"));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.fetchApprovalsSummaryOrThrow()));
        // An empty list is not taken as a summary with nothing in it.
        f.backend.on("GET", summary, FakeResponse::json(200, "[]"));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.fetchApprovalsSummaryOrThrow()));
    }
};

QTEST_GUILESS_MAIN(AcademicsRepositoryTest)
#include "tst_AcademicsRepository.moc"
