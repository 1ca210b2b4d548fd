/*
 * Runs the global search against a scripted backend and a local database. A search over everything
 * reads students, staff and invoices in that order and then adds matching classes, which need no
 * request; stored students stand in when the backend yields none. Most cases are rows of one table
 * that gives the three answers, the number of stored students, the expected hits as text and the
 * paths asked. Separate tests cover the read time-out, the limit to the active school and a store
 * that fails.
 */
#include "features/productivity/services/GlobalSearchCoordinator.h"
#include "support/BackendPaths.h"
#include "support/SyncFixture.h"

#include <QElapsedTimer>
#include <QTest>

using namespace std::chrono_literals;

// Lets a row hold an optional category; an empty one searches every source.
Q_DECLARE_METATYPE(std::optional<SearchCategory>)

namespace {
using backend_path::kStaff;
using backend_path::kStudents;
const QString& kInvoices = backend_path::kFeesInvoices;
const QString kSchool = QStringLiteral("school-9"); // the school SyncFixture signs in to
// Kept short so that the slow cases end quickly, and well below the 600 ms and 1500 ms delays used
// for late answers.
constexpr auto kReadTimeout = 300ms;

// An answer as a table cell: "" is a 500, "slow" answers after the read time-out, "203 …" answers
// that status with the rest as body; anything else is a 200 with that body.
FakeResponse answerOf(const QByteArray& cell) {
    // The special cells are tested before the general case, because anything that falls through is
    // sent as a 200 body.
    if (cell.isEmpty())
        return FakeResponse::json(500, R"({"detail":"down"})");
    if (cell == "slow") {
        FakeResponse slow = FakeResponse::json(200, R"({"results":[{"full_name":"Late"}]})");
        // Five times the read time-out, so the student "Late" must not turn up among the hits.
        slow.delay = 1500ms;
        return slow;
    }
    // The prefix is four characters long with its blank, so mid(4) leaves just the body.
    if (cell.startsWith("203 "))
        return FakeResponse::json(203, cell.mid(4));
    return FakeResponse::json(200, cell);
}

// Builds a bare JSON array without the "results" wrapper. A count of 2 gives [{"full_name":"Kid
// 1"},{"full_name":"Kid 2"}], and 0 gives an empty array.
QByteArray studentsAnswer(int count) {
    QByteArray list = "[";
    for (int i = 1; i <= count; ++i)
        list += (i > 1 ? "," : "") + QByteArray(R"({"full_name":"Kid )") + QByteArray::number(i) + "\"}";
    return list + "]";
}

// Turns each hit into "title | second line | route", so one string list checks the texts, the
// targets and the order of the hits.
QStringList lines(const QList<GlobalSearchResult>& hits) {
    QStringList described;
    for (const GlobalSearchResult& hit : hits)
        described << hit.title + QStringLiteral(" | ") + hit.secondLine() + QStringLiteral(" | ") + hit.route;
    return described;
}
} // namespace

class GlobalSearchCoordinatorTest : public SyncFixtureTest {
    Q_OBJECT

    void addLocalStudents(int count) {
        // Numbering starts at 1, so 12 students include Local1, Local10, Local11 and Local12, the
        // four that a search for "local1" should find.
        for (int i = 1; i <= count; ++i) {
            StudentsTableCompanion student = sampleStudent(QStringLiteral("L%1").arg(i));
            student.firstName = QStringLiteral("Asha");
            student.lastName = QStringLiteral("Local%1").arg(i);
            // Files the student under the signed-in school; the fallback would not find it under
            // another one.
            student.tenantId = kSchool;
            awaitTask(fixture().database.insert(student));
        }
    }

private Q_SLOTS:
    // Besides the hits, a row fixes which paths are asked, so a source that is wrongly skipped or
    // asked without need also fails the test.
    void edgeCases_data() {
        QTest::addColumn<std::optional<SearchCategory>>("category");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("students");
        QTest::addColumn<QByteArray>("staff");
        QTest::addColumn<QByteArray>("invoices");
        QTest::addColumn<int>("localStudents");
        // A leading "count:N" compares only the number of hits; "fails": the search fails.
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("requests"); // paths asked, in order

        const std::optional<SearchCategory> all;
        const QByteArray none = R"({"results":[]})";
        // Blank text counts as no search: there are no hits and no requests, and it is not an
        // error.
        QTest::newRow("blank sends nothing")
            << all << "   " << none << none << none << 0 << QStringList{} << QStringList{};
        // The text is trimmed and lowercased before it is sent. The roll number is shown in
        // preference to the student number, the 7 in the list yields no hit, a null last name
        // leaves just "Asha", and the numeric student 42 is shown as text.
        QTest::newRow("capitals and every source")
            << all << "  ASHA "
            << QByteArray(
                   R"({"results":[{"full_name":"Asha Rao","student_number":"S-1","roll_number":"12","current_class":"Grade 5",)"
                   R"("current_section":"B"},7]})")
            << QByteArray(R"({"results":[{"first_name":"Asha","last_name":null,"employee_id":"E-9",)"
                          R"("designation":null}]})")
            << QByteArray(R"({"results":[{"invoice_number":"INV-1","student":42,"balance":"150.00",)"
                          R"("status":"UNPAID"}]})")
            << 0
            << QStringList{"Asha Rao | Roll: 12 · Grade 5 (B) | /students",
                           "Asha | ID: E-9 · Staff (Gen) | /staff",
                           "#INV-1 | Student: 42 · Bal: PKR 150.00 [Unpaid] | /fees"}
            << QStringList{kStudents, kStaff, kInvoices};
        // With no name at all the title falls back to "Student", and to "Invoice" when the number
        // is null. A missing balance or staff ID shows a dash, while a missing section or status
        // leaves its brackets empty.
        QTest::newRow("absent values are empty, never null")
            << all << "zz"
            << QByteArray(
                   R"([{"full_name":null,"first_name":null,"admission_number":"A-7","class_name":"Grade 2",)"
                   R"("section_name":null}])")
            << QByteArray(R"({"results":[{"full_name":"Omar Aziz"}]})")
            << QByteArray(
                   R"({"results":[{"invoice_number":null,"student_name":null,"balance":null,"status":null}]})")
            << 0
            << QStringList{"Student | Adm: A-7 · Grade 2 () | /students",
                           "Omar Aziz | ID: — · Staff (Gen) | /staff",
                           "Invoice | Student:  · Bal: — [] | /fees"}
            << QStringList{kStudents, kStaff, kInvoices};
        // "grade 1" is also part of "Grade 10", so both classes match, and choosing classes alone
        // sends no request.
        QTest::newRow("classes alone ask nothing")
            << std::optional(SearchCategory::academicClass) << "grade 1" << none << none << none << 0
            << QStringList{"Grade 1 | Academic Class Roster & Sections | /classes",
                           "Grade 10 | Academic Class Roster & Sections | /classes"}
            << QStringList{};
        // The text may stand anywhere in the class name and its case does not matter: "level"
        // finds "O-Levels".
        QTest::newRow("levels") << std::optional(SearchCategory::academicClass) << "level" << none << none
                                << none << 0
                                << QStringList{"O-Levels | Academic Class Roster & Sections | /classes",
                                               "A-Levels | Academic Class Roster & Sections | /classes"}
                                << QStringList{};
        // Hits from the backend are capped: 25 students are answered and 20 are kept.
        QTest::newRow("25 backend students give 20")
            << std::optional(SearchCategory::student) << "kid" << studentsAnswer(25) << none << none << 3
            << QStringList{"count:20"} << QStringList{kStudents};
        // The text is matched across first and last name together. Of the 12 stored students,
        // Local2 to Local9 do not contain "local1" and drop out.
        QTest::newRow("no backend students: local matches")
            << std::optional(SearchCategory::student) << "asha local1" << QByteArray("[]") << none << none
            << 12
            << QStringList{"Asha Local1 | Adm: A-L1 · 5 (B) | /students",
                           "Asha Local10 | Adm: A-L10 · 5 (B) | /students",
                           "Asha Local11 | Adm: A-L11 · 5 (B) | /students",
                           "Asha Local12 | Adm: A-L12 · 5 (B) | /students"}
            << QStringList{kStudents};
        // A 203 means that something between client and backend may have altered the answer. Its
        // list is ignored even though it parses, and the stored students are used.
        QTest::newRow("students answered 203: local matches, not the proxy's list")
            << std::optional(SearchCategory::student) << "asha local1"
            << QByteArray(R"(203 {"results":[{"full_name":"Asha Local1 Hidden"}]})") << none << none << 1
            << QStringList{"Asha Local1 | Adm: A-L1 · 5 (B) | /students"} << QStringList{kStudents};
        // A 200 whose body has no list counts as no student answer, so the stored students are
        // used here too.
        QTest::newRow("students answered 200 without their list: local matches")
            << std::optional(SearchCategory::student) << "asha local1"
            << QByteArray(R"({"detail":"Try again later."})") << none << none << 1
            << QStringList{"Asha Local1 | Adm: A-L1 · 5 (B) | /students"} << QStringList{kStudents};
        // The empty cell makes the backend answer 500. "a-l" matches the admission numbers A-L1 to
        // A-L15, and the fallback keeps 10 of those 15.
        QTest::newRow("failed student read: first 10 of 15 local")
            << std::optional(SearchCategory::student) << "a-l" << QByteArray() << none << none << 15
            << QStringList{"count:10"} << QStringList{kStudents};
        // One late source does not stop the ones after it. Zara Ali shows that backend hits are
        // not filtered again by the text, and the classes come last. An invoice number that does
        // not begin with INV gets the word "Invoice" in its title.
        QTest::newRow("staff time-out still shows invoices")
            << all << "grade 9" << QByteArray(R"([{"first_name":"Zara","last_name":"Ali"}])")
            << QByteArray("slow") << QByteArray(R"({"results":[{"invoice_number":"X"}]})") << 0
            << QStringList{"Zara Ali | Adm:  ·  () | /students", "Invoice #X | Student:  · Bal: — [] | /fees",
                           "Grade 9 | Academic Class Roster & Sections | /classes"}
            << QStringList{kStudents, kStaff, kInvoices};
        // The body is no JSON at all, and this must not break off the search before the invoices
        // are read.
        QTest::newRow("staff answered 203 with a text body, invoices still read")
            << all << "zz" << QByteArray("[]") << QByteArray("203 Non-Authoritative Information")
            << QByteArray(
                   R"({"results":[{"invoice_number":"INV-4","student":"s","balance":"2.00","status":"DUE"}]})")
            << 0 << QStringList{"#INV-4 | Student: s · Bal: PKR 2.00 [Due] | /fees"}
            << QStringList{kStudents, kStaff, kInvoices};
        // The failed staff read is tolerated because the invoices give a hit; with nothing found,
        // a failed read makes the whole search fail.
        QTest::newRow("a failed staff read still shows invoices")
            << all << "zz" << QByteArray("[]") << QByteArray()
            << QByteArray(
                   R"({"results":[{"invoice_number":"INV-5","student":"s","balance":"3.00","status":"DUE"}]})")
            << 0 << QStringList{"#INV-5 | Student: s · Bal: PKR 3.00 [Due] | /fees"}
            << QStringList{kStudents, kStaff, kInvoices};
        // A failed read that leaves nothing found is no "no match".
        QTest::newRow("every read failed, nothing stored: the search fails")
            << all << "zz" << QByteArray() << QByteArray() << QByteArray() << 0 << QStringList{"fails"}
            << QStringList{kStudents, kStaff, kInvoices};
        // The first list item is no object, so no hit precedes the error, and the search fails
        // instead of reporting an empty result.
        QTest::newRow("an unreadable staff answer and no other hit: the search fails")
            << std::optional(SearchCategory::staff) << "x" << none << QByteArray("[1]") << none << 0
            << QStringList{"fails"} << QStringList{kStaff};
        // Here the balance is a JSON number and not a string, and a balance of 0 is shown as an
        // amount, not as missing.
        QTest::newRow("invoices alone")
            << std::optional(SearchCategory::invoice) << "inv" << none << none
            << QByteArray(
                   R"({"results":[{"invoice_number":"INV-2","student_name":"Ali","balance":0,"status":"PAID"}]})")
            << 0 << QStringList{"#INV-2 | Student: Ali · Bal: PKR 0.00 [Paid] | /fees"}
            << QStringList{kInvoices};
        // 1234567.5 gets thousands separators and two decimals. PARTIALLY_PAID becomes "Partially
        // paid", with a blank for the underscore and one capital.
        QTest::newRow("a large balance in the one money format")
            << std::optional(SearchCategory::invoice) << "inv" << none << none
            << QByteArray(R"({"results":[{"invoice_number":"INV-9","student_name":"Ali","balance":1234567.5,)"
                          R"("status":"PARTIALLY_PAID"}]})")
            << 0 << QStringList{"#INV-9 | Student: Ali · Bal: PKR 1,234,567.50 [Partially paid] | /fees"}
            << QStringList{kInvoices};
        // Reading stops at the 3, so "Third" is lost while "First" stays. Since that leaves one
        // hit, the search does not fail.
        QTest::newRow("a staff item that is no object ends the step")
            << std::optional(SearchCategory::staff) << "x" << none
            << QByteArray(R"({"results":[{"full_name":"First"},3,{"full_name":"Third"}]})") << none << 0
            << QStringList{"First | ID: — · Staff (Gen) | /staff"} << QStringList{kStaff};
        // The staff list is well formed but comes with a 203, so it is ignored. Staff have no
        // stored substitute, unlike students.
        QTest::newRow("staff answered 203 gives no staff, invoices still read")
            << all << "zz" << QByteArray("[]") << QByteArray(R"(203 {"results":[{"full_name":"Hidden"}]})")
            << QByteArray(
                   R"({"results":[{"invoice_number":"INV-3","student":"s","balance":"1.00","status":"DUE"}]})")
            << 0 << QStringList{"#INV-3 | Student: s · Bal: PKR 1.00 [Due] | /fees"}
            << QStringList{kStudents, kStaff, kInvoices};
    }
    // Runs one row: stores the students, scripts the three answers, searches, and then compares
    // the hits and the recorded requests.
    void edgeCases() {
        QFETCH(std::optional<SearchCategory>, category);
        QFETCH(QString, text);
        QFETCH(QByteArray, students);
        QFETCH(QByteArray, staff);
        QFETCH(QByteArray, invoices);
        QFETCH(int, localStudents);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, requests);
        SyncFixture& f = fixture();
        // The students must be stored before the search, since the fallback reads them while the
        // search runs.
        addLocalStudents(localStudents);
        f.backend.on("GET", kStudents, answerOf(students));
        f.backend.on("GET", kStaff, answerOf(staff));
        f.backend.on("GET", kInvoices, answerOf(invoices));
        GlobalSearchCoordinator coordinator(f.database, f.client, kReadTimeout);

        if (expected == QStringList{QStringLiteral("fails")}) {
            // A flag is used so that the request checks below also run for a search that fails;
            // failing sources must have been asked too.
            bool failed = false;
            try {
                awaitTask(coordinator.search(category, text));
            } catch (const std::exception&) {
                failed = true;
            }
            QVERIFY(failed);
        } else {
            const QList<GlobalSearchResult> hits = awaitTask(coordinator.search(category, text));
            // The emptiness test comes first because first() needs an element. "count:" has six
            // characters, so mid(6) of "count:20" leaves 20.
            if (!expected.isEmpty() && expected.first().startsWith("count:"))
                QCOMPARE(hits.size(), expected.first().mid(6).toInt());
            else
                QCOMPARE(lines(hits), expected);
        }
        QStringList asked;
        for (const RecordedRequest& request : f.backend.requests()) {
            asked << request.path;
            // Each request must carry the cleaned text, so "  ASHA " arrives as "asha". For the
            // rows that ask nothing the loop does not run.
            QCOMPARE(request.queryValue("search"), text.trimmed().toLower());
        }
        QCOMPARE(asked, requests);
    }

    // The read time-out replaces the client's 15 s for these reads only.
    void readTimeoutIsPerRequest() {
        SyncFixture& f = fixture();
        FakeResponse slow = FakeResponse::json(200, R"([{"full_name":"Slow"}])");
        // Lies between the 300 ms of the coordinator and the 15 s of the client, so the same delay
        // is too long for one and harmless for the other.
        slow.delay = 600ms;
        f.backend.on("GET", kStudents, slow);
        QElapsedTimer clock;
        clock.start();
        GlobalSearchCoordinator coordinator(f.database, f.client, kReadTimeout);
        bool failed = false; // a read that timed out and found nothing fails the search
        try {
            awaitTask(coordinator.search(SearchCategory::student, QStringLiteral("slow")));
        } catch (const DioException&) {
            failed = true;
        }
        QVERIFY(failed);
        // Ending before the 600 ms delay is over shows that the search gave up by itself and did
        // not wait for the late answer.
        QVERIFY(clock.elapsed() < 600);
        // The client is shared, so the short time-out must not stay behind in its settings; the
        // plain read after this still gets its answer.
        QCOMPARE(f.client.timeouts().receive.count(), HttpTimeouts::standard.count());
        QCOMPARE(awaitTask(f.client.get(QStringLiteral("/students/"))).statusCode, 200);
    }

    // A super administrator's store keeps the students of every school used on this computer; the
    // fallback finds only the active school's.
    void theLocalFallbackKeepsToTheActiveSchool() {
        SyncFixture& f = fixture();
        addLocalStudents(1);
        // Both stored students match "asha" by first name, so the school is what keeps this one
        // out of the hits.
        StudentsTableCompanion elsewhere = sampleStudent(QStringLiteral("L9"));
        elsewhere.firstName = QStringLiteral("Asha");
        elsewhere.lastName = QStringLiteral("Elsewhere");
        elsewhere.tenantId = QStringLiteral("school-2");
        awaitTask(f.database.insert(elsewhere));
        // An empty list from the backend is what sends the search to the stored students.
        f.backend.on("GET", kStudents, FakeResponse::json(200, "[]"));
        GlobalSearchCoordinator coordinator(f.database, f.client, kReadTimeout);

        const QList<GlobalSearchResult> hits =
            awaitTask(coordinator.search(SearchCategory::student, QStringLiteral("asha")));

        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits.first().title, QStringLiteral("Asha Local1"));
    }

    // An error of the local store must reach the caller; swallowed, it would look like a search
    // without matches.
    void aFailingStoreFailsTheSearch() {
        SyncFixture& f = fixture();
        f.backend.on("GET", kStudents, FakeResponse::json(200, "[]"));
        // Renaming the table makes the fallback query fail without damaging the data, and the
        // empty student answer above leads the search to that query.
        awaitTask(f.database.transaction([](DatabaseSession& session) {
            session.connection().execute(QStringLiteral("ALTER TABLE students_table RENAME TO gone;"));
        }));
        GlobalSearchCoordinator coordinator(f.database, f.client, kReadTimeout);
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 awaitTask(coordinator.search(std::nullopt, QStringLiteral("a"))));
        // Puts the table back under its name, so that later work on this database finds it again.
        awaitTask(f.database.transaction([](DatabaseSession& session) {
            session.connection().execute(QStringLiteral("ALTER TABLE gone RENAME TO students_table;"));
        }));
    }
};

// No widgets are involved, so the test runs on a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(GlobalSearchCoordinatorTest)
#include "tst_GlobalSearchCoordinator.moc"
