/*
 * Runs the pull worker against a fake server and a local database, and checks which requests it
 * sends and which rows it leaves. A test sets the server's answers, awaits a pull, then compares
 * the returned count, the stored rows and the recorded queries. The tests share the rules of a
 * pull: it asks for changes since the school's watermark, follows pages of 200, commits in batches
 * and moves the watermark only once it has reached the end. Others cover how a server record meets
 * a local row that has changes of its own.
 */
#include "support/BackendPaths.h"
#include "support/SyncFixture.h"

#include <QTest>

using json = nlohmann::ordered_json;

namespace {
// A complete server record. Tests change or erase single fields; the first name "First" tells it
// from the local rows, whose first name is "Asha".
json student(int id) {
    return json{{"id", id},
                {"uuid", "stu-" + std::to_string(id)},
                {"tenant_id", "t1"},
                {"admission_number", "A-" + std::to_string(id)},
                {"first_name", "First"},
                {"last_name", "Last"},
                {"gender", "F"},
                {"class_name", "5"},
                {"section_name", "A"},
                {"parent_phone", "0300"},
                {"updated_at", "2026-03-01T10:00:00Z"}};
}

// Both ends are included, and `from` above `to` gives an empty list. Starting from json::array()
// makes that empty list go out as [] and not as null.
json students(int from, int to) {
    json list = json::array();
    for (int id = from; id <= to; ++id)
        list.push_back(student(id));
    return list;
}

FakeResponse answer(const json& body) {
    return FakeResponse::json(200, QByteArray::fromStdString(body.dump()));
}

using backend_path::kStudents;

// Counts the rows of every school together; countOf below counts one school's.
qint64 count(SyncFixture& f) {
    return awaitTask(f.database.count<StudentsTableData>());
}

const QString kSchoolA = QStringLiteral("school-9"); // the fixture's
const QString kSchoolB = QStringLiteral("school-B");

qint64 countOf(SyncFixture& f, const QString& school) {
    return awaitTask(f.database.count<StudentsTableData>(col::eq(QStringLiteral("tenant_id"), school)));
}

// Switches the school that later requests name in X-Tenant-ID. The tokens are the same for both
// schools, so the school id is the only difference.
void signInTo(SyncFixture& f, const QString& school) {
    awaitTask(f.storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), school));
}

// Two schools' students as a server keeps them apart by the school a request names: A's 300 changed
// on 5 March, B's 300 on 1 March; a page holds those changed after "updated_since", by page number.
FakeResponse studentsBySchool(const RecordedRequest& request) {
    const bool schoolB = request.header(QStringLiteral("X-Tenant-ID")) == kSchoolB;
    const QDateTime changed(QDate(2026, 3, schoolB ? 1 : 5), QTime(10, 0), Qt::UTC);
    const QDateTime since = QDateTime::fromString(request.queryValue("updated_since"), Qt::ISODateWithMs);
    // An absent or unreadable "updated_since" is invalid and gets everything. A's watermark used
    // for B would get an empty list, since B's 1 March lies before A's 5 March.
    if (since.isValid() && changed <= since)
        return answer(json::array());
    const int page = request.queryValue("page").isEmpty() ? 1 : request.queryValue("page").toInt();
    // B's ids start at 1001, so the schools share no id. B's page 2 starts at 1000 + 200 + 1 =
    // 1201 and ends at min(1400, 1300) = 1300, which makes 100 records and a short last page.
    const int first = (schoolB ? 1000 : 0) + (page - 1) * 200 + 1;
    json list = students(first, std::min(first + 199, (schoolB ? 1000 : 0) + 300));
    for (json& record : list) {
        record["tenant_id"] = (schoolB ? kSchoolB : kSchoolA).toStdString();
        record["updated_at"] = changed.toString(Qt::ISODate).toStdString();
    }
    return answer(list);
}

// Keeps the order in which the requests came, so the first entry is the school's first page since
// the log was last cleared.
QList<RecordedRequest> studentReadsOf(SyncFixture& f, const QString& school) {
    QList<RecordedRequest> reads = f.backend.requestsTo("GET", kStudents);
    reads.removeIf([&school](const RecordedRequest& request) {
        return request.header(QStringLiteral("X-Tenant-ID")) != school;
    });
    return reads;
}
} // namespace

// The row and request counts below hold only if fixture() gives each test, and each data row, an
// empty database and an empty request log.
class PullWorkerTest : public SyncFixtureTest {
    Q_OBJECT

private Q_SLOTS:
    void firstPullAsksFromTheEpochThenFromTheWatermarkInUtc() {
        SyncFixture& f = fixture();
        json later = students(1, 2);
        // The offset has to be applied: read as if it were UTC, this time would make the next pull
        // ask from 15:30:06 and miss five hours of changes.
        later[1]["updated_at"] = "2026-03-01T15:30:07.800+05:00"; // 10:30:07 UTC, the newest
        f.backend.on("GET", kStudents, answer(later));
        QCOMPARE(awaitTask(f.pull.pullStudentsDelta()), 2);
        const RecordedRequest first = f.backend.requestsTo("GET", kStudents).constFirst();
        // With no watermark kept yet, the pull asks from the start of time and so gets the full
        // table.
        QCOMPARE(first.queryValue("updated_since"), QStringLiteral("1970-01-01T00:00:00.000Z"));
        QCOMPARE(first.queryValue("page_size"), QStringLiteral("200"));

        // The server's newest time, in whole seconds, less the one-second overlap.
        awaitTask(f.pull.pullStudentsDelta());
        QCOMPARE(f.backend.requestsTo("GET", kStudents).constLast().queryValue("updated_since"),
                 QStringLiteral("2026-03-01T10:30:06.000Z"));
    }

    void deliveredWritesDoNotMoveThePullWatermark() {
        SyncFixture& f = fixture();
        // Two records of the same second: the one-second overlap must bring both again on the next
        // pull.
        const json attendance = json::array({{{"id", 1},
                                              {"local_id", "att-1"},
                                              {"status", "present"},
                                              {"attendance_date", "2026-03-01T00:00:00Z"},
                                              {"updated_at", "2026-03-01T10:00:00Z"}},
                                             {{"id", 2},
                                              {"local_id", "att-2"},
                                              {"status", "absent"},
                                              {"attendance_date", "2026-03-01T00:00:00Z"},
                                              {"updated_at", "2026-03-01T10:00:00Z"}}});
        const QString path = QStringLiteral("/api/v1/attendance/");
        f.backend.on("GET", path, answer(attendance));
        QCOMPARE(awaitTask(f.pull.pullAttendanceDelta()), 2);

        // A local mark delivered now: its row is synced with today's time.
        auto local = AttendanceTableCompanion::insert(QStringLiteral("att-local"), QStringLiteral("t1"),
                                                      QStringLiteral("s9"), QDateTime::currentDateTime(),
                                                      QStringLiteral("late"));
        awaitTask(f.database.insert(local));
        // Ties the outbox entry to the row "att-local", so that its delivery marks that row as
        // synced.
        f.queue(QStringLiteral("Attendance"), QStringLiteral("/attendance/"), QStringLiteral("{}"),
                QStringLiteral("att-local"));
        f.backend.on("POST", "/api/v1/attendance/", FakeResponse::json(201, R"({"id": 9})"));
        QCOMPARE(awaitTask(f.push.processOutbox(true)).delivered, 1);

        // The next pull still asks from the server's time, and the records of that second come
        // again without conflict notes.
        QCOMPARE(awaitTask(f.pull.pullAttendanceDelta()), 2);
        // The synced local row carries today's time. A watermark taken from the newest row in the
        // table would skip server changes made since 1 March.
        QCOMPARE(f.backend.requestsTo("GET", path).constLast().queryValue("updated_since"),
                 QStringLiteral("2026-03-01T09:59:59.000Z"));
        for (const char* id : {"att-1", "att-2"}) {
            const auto row = awaitTask(f.database.getAttendanceById(QString::fromLatin1(id)));
            QVERIFY(row);
            QCOMPARE(row->syncStatus, QStringLiteral("synced"));
            QVERIFY2(!row->remarks.value_or(QString()).contains(QLatin1String("Conflict")), id);
        }
    }

    // How the pages of a delta are followed.
    void readsEveryPage_data() {
        // `stored` is both the count the pull returns and the rows in the table; `requests` is how
        // many reads of students reach the fixture's server.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("requests");
        QTest::newRow("next address") << "next" << 450 << 3;
        // All three requests still arrive at the fixture's server, so the host in the "next"
        // address is not followed.
        QTest::newRow("next address on another host") << "foreign-next" << 450 << 3;
        QTest::newRow("page numbers, short last page") << "numbers" << 250 << 2;
        QTest::newRow("page numbers, 404 past the end") << "numbers-404" << 200 << 2;
        // The second answer repeats the first page. The pull must stop there, or it would ask for
        // ever.
        QTest::newRow("server ignoring the page number") << "ignored" << 200 << 2;
    }
    void readsEveryPage() {
        QFETCH(QString, mode);
        QFETCH(int, stored);
        QFETCH(int, requests);
        SyncFixture& f = fixture();
        const QString origin =
            mode == "foreign-next" ? QStringLiteral("http://elsewhere.example") : f.backend.origin();
        // The backend keeps this handler and calls it later, so it holds its own copies of `mode`
        // and `origin`.
        f.backend.on("GET", kStudents, [mode, origin](const RecordedRequest& request) {
            const int page = request.queryValue("page").isEmpty() ? 1 : request.queryValue("page").toInt();
            if (mode == "next" || mode == "foreign-next") {
                json body{{"count", 450},
                          {"results", students((page - 1) * 200 + 1, std::min(page * 200, 450))}};
                // Pages 1 and 2 name the next one; page 3, with ids 401 to 450, has a null "next"
                // and ends the pull. The "x" is a mark to be looked for in the second request.
                body["next"] = page < 3
                                   ? json((origin + "/api/v1/students/?page=" + QString::number(page + 1) +
                                           "&page_size=200&updated_since=x")
                                              .toStdString())
                                   : json();
                return answer(body);
            }
            if (mode == "ignored" || page == 1)
                return answer(students(1, 200));
            // A 404 after a full page means the end and not a failure: the 200 records already
            // read stay.
            if (mode == "numbers-404")
                return FakeResponse::json(404, R"({"detail":"Invalid page."})");
            return answer(students(201, 250));
        });

        // In the "ignored" row the same 200 records arrive twice but count once.
        QCOMPARE(awaitTask(f.pull.pullStudentsDelta()), stored);

        QCOMPARE(count(f), stored);
        const auto sent = f.backend.requestsTo("GET", kStudents);
        QCOMPARE(sent.size(), requests);
        QCOMPARE(sent[1].queryValue("page"), QStringLiteral("2"));
        // A "next" address brings its own query, so the mark comes back. When pages are numbered,
        // the pull repeats the "updated_since" it began with.
        if (mode.contains("next"))
            QCOMPARE(sent[1].queryValue("updated_since"), QStringLiteral("x"));
        else
            QCOMPARE(sent[1].queryValue("updated_since"), QStringLiteral("1970-01-01T00:00:00.000Z"));
    }

    // A bad record rolls its batch of pages back and the next delta still runs; the next pull of the
    // table asks again from where the last commit left it. On a full first page, the bad record is
    // read while the second page is already asked for.
    void aBadTypeRollsItsBatchBack_data() {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<bool>("onFirstPage");
        // The id must be a number; the same digits as text fail the record.
        QTest::newRow("text id") << QByteArray(R"({"id": "17"})") << false;
        QTest::newRow("numeric updated_at") << QByteArray(R"({"id": 17, "updated_at": 5})") << false;
        QTest::newRow("text id, next page asked for") << QByteArray(R"({"id": "17"})") << true;
    }
    void aBadTypeRollsItsBatchBack() {
        QFETCH(QByteArray, bad);
        QFETCH(bool, onFirstPage);
        SyncFixture& f = fixture();
        // With the bad record on it, page 1 has 199 + 1 = 200 records and still counts as full, so
        // page 2 is asked for. Otherwise page 1 is good and page 2 holds 10 good records and the
        // bad one.
        json page1 = students(1, onFirstPage ? 199 : 200);
        json page2 = students(201, 210);
        (onFirstPage ? page1 : page2).push_back(json::parse(bad.toStdString()));
        f.backend.on("GET", kStudents, [page1, page2](const RecordedRequest& request) {
            return answer(request.queryValue("page") == "2" ? page2 : page1);
        });
        // The next table gets one good record and the one after it a server error, to show that a
        // failing table neither stops the others nor throws out of pullAllDeltas.
        f.backend.on("GET", "/api/v1/attendance/", answer(json::array({{{"id", 1}, {"status", "present"}}})));
        f.backend.on("GET", "/api/v1/fees/receipts/", FakeResponse::json(500, "{}"));

        const PullSummary summary = awaitTask(f.pull.pullAllDeltas());

        QCOMPARE(summary.students, 0);
        // No rows, even where page 1 was good throughout: pages 1 and 2 share one batch and are
        // rolled back together.
        QCOMPARE(count(f), 0);
        QCOMPARE(summary.attendance, 1); // the next delta still runs
        QCOMPARE(summary.feeReceipts, 0);
        QCOMPARE(f.backend.requestsTo("GET", kStudents).size(), 2);
        f.backend.clearRequests();
        awaitTask(f.pull.pullStudentsDelta());
        // No page number means the first page: nothing was committed, so there is no place to go
        // on from.
        QVERIFY(f.backend.requestsTo("GET", kStudents).constFirst().queryValue("page").isEmpty());
    }

    // A pull interrupted at page 3 of 4 goes on from page 3 with the same "updated_since"; once it
    // ends, the watermark moves and the next pull starts from page 1 after it.
    void anInterruptedPullResumes() {
        SyncFixture& f = fixture();
        // Held by reference in the handler, so that setting it to false below mends the server
        // without a new handler.
        bool pageThreeFails = true;
        f.backend.on("GET", kStudents, [&pageThreeFails](const RecordedRequest& request) {
            const int page = request.queryValue("page").isEmpty() ? 1 : request.queryValue("page").toInt();
            if (page == 3 && pageThreeFails)
                return FakeResponse::json(503, "{}");
            // 650 students make pages of 200, 200, 200 and 50. Page 4 begins with id 601, which
            // gets the newest time of the whole pull.
            json list = students((page - 1) * 200 + 1, std::min(page * 200, 650));
            if (page == 4)
                list[0]["updated_at"] = "2026-03-02T08:00:00Z";
            return answer(list);
        });
        // The 503 ends the pull without an exception, and the 400 records of pages 1 and 2 stay
        // committed.
        QCOMPARE(awaitTask(f.pull.pullStudentsDelta()), 400);
        QCOMPARE(count(f), 400);
        // No watermark yet, although times were seen: moving it before the end would make the next
        // pull skip older records on the pages still unread.
        QVERIFY(!awaitTask(
            f.database.getPullWatermark(QStringLiteral("school-9"), QStringLiteral("students_table"))));

        pageThreeFails = false;
        f.backend.clearRequests();
        // Counts this pull's own records, 200 from page 3 and 50 from page 4.
        QCOMPARE(awaitTask(f.pull.pullStudentsDelta()), 250);
        QCOMPARE(count(f), 650);
        const auto resumed = f.backend.requestsTo("GET", kStudents);
        QCOMPARE(resumed.size(), 2);
        QCOMPARE(resumed[0].queryValue("page"), QStringLiteral("3"));
        QCOMPARE(resumed[0].queryValue("updated_since"), QStringLiteral("1970-01-01T00:00:00.000Z"));
        QCOMPARE(resumed[0].queryValue("page_size"), QStringLiteral("200"));
        QCOMPARE(resumed[1].queryValue("page"), QStringLiteral("4"));
        // The newest time is kept as it came. The one-second overlap is taken off when asking,
        // hence 07:59:59 in the next request.
        QCOMPARE(awaitTask(f.database.getPullWatermark(QStringLiteral("school-9"),
                                                       QStringLiteral("students_table"))),
                 std::optional(QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC)));

        f.backend.clearRequests();
        awaitTask(f.pull.pullStudentsDelta());
        const RecordedRequest fresh = f.backend.requestsTo("GET", kStudents).constFirst();
        QVERIFY(fresh.queryValue("page").isEmpty());
        QCOMPARE(fresh.queryValue("updated_since"), QStringLiteral("2026-03-02T07:59:59.000Z"));
    }

    // Watermarks are each school's own: a school's first pull after another's reads all its records,
    // and each school's next pull asks from its own newest record.
    void aSchoolsFirstPullReadsAllItsRecords() {
        SyncFixture& f = fixture();
        f.backend.on("GET", kStudents, &studentsBySchool);
        // Two pages, 200 and 100. A's watermark now stands at 5 March, later than any change of
        // B's.
        QCOMPARE(awaitTask(f.pull.pullStudentsDelta()), 300);

        signInTo(f, kSchoolB);
        // The full 300 can only come if B does not inherit A's watermark.
        QCOMPARE(awaitTask(f.pull.pullStudentsDelta()), 300);
        QCOMPARE(countOf(f, kSchoolB), 300);
        QCOMPARE(studentReadsOf(f, kSchoolB).constFirst().queryValue("updated_since"),
                 QStringLiteral("1970-01-01T00:00:00.000Z"));

        // Without this, the first read found for A would be the one from its first pull.
        f.backend.clearRequests();
        signInTo(f, kSchoolA);
        awaitTask(f.pull.pullStudentsDelta());
        QCOMPARE(studentReadsOf(f, kSchoolA).constFirst().queryValue("updated_since"),
                 QStringLiteral("2026-03-05T09:59:59.000Z"));
    }

    // A switch while A's pull reads: A's next page is never asked under B, B's pull starts from its own
    // first page and stores all of B, and A's pull goes on from where it stopped once A is back.
    void aPullCutShortByASwitchNeverGoesOnUnderAnotherSchool() {
        SyncFixture& f = fixture();
        f.backend.on("GET", kStudents, &studentsBySchool);
        // Holds back the answer to A's first page only; the other requests, B's first page among
        // them, pass.
        const int firstPage = f.backend.hold([](const RecordedRequest& request) {
            return request.header(QStringLiteral("X-Tenant-ID")) == kSchoolA &&
                   request.queryValue("page").isEmpty();
        });
        // The task starts at once and waits for the held answer. It is kept in a variable so that
        // it can be awaited after the switch.
        QCoro::Task<int> pullingA = f.pull.pullStudentsDelta();
        // Runs the event loop until the request has arrived, so the switch is sure to fall between
        // asking and answering.
        QTRY_COMPARE(f.backend.waitingAt(firstPage), 1);
        signInTo(f, kSchoolB);
        f.backend.release(firstPage);
        // Page 1 was asked for under A, so its 200 records are still stored; the pull then stops
        // and returns normally.
        QCOMPARE(awaitTask(std::move(pullingA)), 200);
        QCOMPARE(f.backend.count("GET", kStudents), 1); // A's page 2 was never asked for

        QCOMPARE(awaitTask(f.pull.pullStudentsDelta()), 300);
        QCOMPARE(countOf(f, kSchoolB), 300);
        const QList<RecordedRequest> readsOfB = studentReadsOf(f, kSchoolB);
        // B reads its own two pages from the epoch, taking over neither A's page number nor A's
        // place.
        QCOMPARE(readsOfB.size(), 2);
        QVERIFY(readsOfB[0].queryValue("page").isEmpty());
        QCOMPARE(readsOfB[0].queryValue("updated_since"), QStringLiteral("1970-01-01T00:00:00.000Z"));

        f.backend.clearRequests();
        signInTo(f, kSchoolA);
        // Only ids 201 to 300 were left; with the 200 stored before the switch they make A's 300.
        QCOMPARE(awaitTask(f.pull.pullStudentsDelta()), 100);
        QCOMPARE(countOf(f, kSchoolA), 300);
        const QList<RecordedRequest> resumed = studentReadsOf(f, kSchoolA);
        QCOMPARE(resumed.constFirst().queryValue("page"), QStringLiteral("2"));
        // The epoch again: the pull that was cut short did not move A's watermark.
        QCOMPARE(resumed.constFirst().queryValue("updated_since"),
                 QStringLiteral("1970-01-01T00:00:00.000Z"));
    }

    // The first two rows hold no list of records and store nothing. The last two store one record
    // each: a list under "data" is accepted, and list entries that are not objects are passed
    // over.
    void answersWithoutRecordsWriteNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("204") << 204 << QByteArray();
        QTest::newRow("object without a list") << 200 << QByteArray(R"({"results": "none"})");
        QTest::newRow("data list") << 200 << QByteArray(R"({"data": [{"id": 3}]})");
        QTest::newRow("not an object") << 200 << QByteArray(R"([1, "x", {"id": 4}])");
    }
    void answersWithoutRecordsWriteNothing() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        SyncFixture& f = fixture();
        f.backend.on("GET", kStudents, FakeResponse::json(status, body));
        // The expected count is read off the body: those with an "id" hold exactly one usable
        // record.
        const int expected = body.contains("\"id\"") ? 1 : 0;
        QCOMPARE(awaitTask(f.pull.pullStudentsDelta()), expected);
        QCOMPARE(count(f), expected);
    }

    // A local student with a change the server has not seen (updated 10:00).
    void studentPendingChangeRule_data() {
        // The local row was updated at 10:00. A pending change stays when the server's time is
        // earlier or equal, and gives way when it is later or missing. A synced row has nothing to
        // protect, so even an older record replaces it.
        QTest::addColumn<QString>("serverUpdatedAt"); // "" when the record has none
        QTest::addColumn<QString>("localSyncStatus");
        QTest::addColumn<bool>("overwritten");
        QTest::newRow("older") << "2026-03-01T09:59:00"
                               << "pending_update" << false;
        QTest::newRow("same time") << "2026-03-01T10:00:00"
                                   << "pending_update" << false;
        QTest::newRow("newer") << "2026-03-01T10:01:00"
                               << "pending_update" << true;
        QTest::newRow("no time") << ""
                                 << "pending_update" << true;
        QTest::newRow("older but local synced") << "2026-03-01T09:59:00"
                                                << "synced" << true;
    }
    void studentPendingChangeRule() {
        QFETCH(QString, serverUpdatedAt);
        QFETCH(QString, localSyncStatus);
        QFETCH(bool, overwritten);
        SyncFixture& f = fixture();
        // Built without a zone, as the server times in the rows are, so that the minute between
        // them decides.
        awaitTask(f.database.insert(localStudent(QStringLiteral("stu-1"), localSyncStatus,
                                                 QDateTime(QDate(2026, 3, 1), QTime(10, 0)))));
        json record = student(1);
        // student() sets a time of its own, which would hide the "no time" row.
        record.erase("updated_at");
        if (!serverUpdatedAt.isEmpty())
            record["updated_at"] = serverUpdatedAt.toStdString();
        // With "parent_phone" gone, "0322" can only come from "parent_contact", the other name
        // under which the number is accepted.
        record.erase("parent_phone");
        record["parent_contact"] = "0322";
        f.backend.on("GET", kStudents, answer(json::array({record})));

        // A record that yields to a pending change is not counted.
        QCOMPARE(awaitTask(f.pull.pullStudentsDelta()), overwritten ? 1 : 0);

        const auto row = *awaitTask(f.database.getStudentById(QStringLiteral("stu-1")));
        QCOMPARE(row.firstName, overwritten ? QStringLiteral("First") : QStringLiteral("Asha"));
        if (overwritten) {
            QCOMPARE(row.syncStatus, QStringLiteral("synced"));
            QCOMPARE(row.remoteId, std::optional<qint64>(1));
            QCOMPARE(row.parentContact, QStringLiteral("0322"));
            QVERIFY(row.dateOfBirth.has_value()); // never set by the pull
            QVERIFY(!row.photoPath.has_value());
        }
    }

    void recordsFindTheirLocalRow() {
        SyncFixture& f = fixture();
        // Both local rows are synced, so the rule for pending changes plays no part and only the
        // search for the row is tested.
        auto byRemote =
            localStudent(QStringLiteral("local-a"), QStringLiteral("synced"), QDateTime::currentDateTime());
        // "local-a" is known to the server as 5, while "local-b" has no remote id. The record with
        // id 5 and uuid "local-b" could match either.
        byRemote.remoteId = std::optional<qint64>(5);
        awaitTask(f.database.insert(byRemote));
        awaitTask(f.database.insert(
            localStudent(QStringLiteral("local-b"), QStringLiteral("synced"), QDateTime::currentDateTime())));
        json matchedById = student(5);
        matchedById["uuid"] = "local-b"; // the remote id wins over the uuid
        json fresh = student(6);
        // Without a uuid the server gives no local id, so the pull has to make one.
        fresh.erase("uuid");
        json deleted = student(7);
        // Text, not a boolean: the record is stored as not deleted. Only a real true, as in the
        // next record, sets the flag.
        deleted["is_deleted"] = "true";
        json reallyDeleted = student(8);
        reallyDeleted["is_deleted"] = true;
        f.backend.on("GET", kStudents, answer(json::array({matchedById, fresh, deleted, reallyDeleted})));

        // The deleted record counts too: its row is written and marked, not left out.
        QCOMPARE(awaitTask(f.pull.pullStudentsDelta()), 4);

        QCOMPARE(awaitTask(f.database.getStudentById(QStringLiteral("local-a")))->firstName,
                 QStringLiteral("First"));
        QCOMPARE(awaitTask(f.database.getStudentById(QStringLiteral("local-b")))->firstName,
                 QStringLiteral("Asha"));
        const auto created = *awaitTask(f.database.getStudentByRemoteId(6));
        // The local id made for the new row is a random UUID.
        QCOMPARE(QUuid(created.localId).version(), QUuid::Random);
        QVERIFY(!awaitTask(f.database.getStudentByRemoteId(7))->isDeleted);
        QVERIFY(awaitTask(f.database.getStudentByRemoteId(8))->isDeleted);
    }

    void attendanceMergeRule_data() {
        // The first three columns are what goes in; the last three are the row expected after the
        // pulls.
        QTest::addColumn<QString>("localStatus");
        QTest::addColumn<QString>("localSyncStatus");
        QTest::addColumn<QString>("serverStatus");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<QString>("syncStatus");
        // Equal but for the case counts as agreement: the row takes the server's spelling and
        // remark, and nothing is left to send.
        QTest::newRow("same ignoring case") << "Present"
                                            << "pending_insert"
                                            << "present"
                                            << "present"
                                            << "server note"
                                            << "synced";
        QTest::newRow("local synced") << "absent"
                                      << "synced"
                                      << "late"
                                      << "late"
                                      << "server note"
                                      << "synced";
        // The local mark wins and stays pending. The server's status is put as a note in front of
        // the teacher's own remark, "sick".
        QTest::newRow("pending conflict") << "absent"
                                          << "pending_insert"
                                          << "late"
                                          << "absent"
                                          << "[Conflict: Server has late] sick"
                                          << "pending_insert";
    }
    void attendanceMergeRule() {
        QFETCH(QString, localStatus);
        QFETCH(QString, localSyncStatus);
        QFETCH(QString, serverStatus);
        QFETCH(QString, status);
        QFETCH(QString, remarks);
        QFETCH(QString, syncStatus);
        SyncFixture& f = fixture();
        auto local = AttendanceTableCompanion::insert(
            QStringLiteral("att-1"), QStringLiteral("t1"), QStringLiteral("s1"),
            QDateTime(QDate(2026, 3, 15), QTime(0, 0)), localStatus);
        local.remarks = std::optional<QString>(QStringLiteral("sick"));
        local.syncStatus = localSyncStatus;
        awaitTask(f.database.insert(local));
        // There is no "updated_at" here, so the outcome rests on the two statuses and the local
        // sync state, not on time.
        const json record{{"id", 9},
                          {"local_id", "att-1"},
                          {"status", serverStatus.toStdString()},
                          {"remarks", "server note"},
                          {"student_local_id", "s1"},
                          {"attendance_date", "2026-03-15"}};
        f.backend.on("GET", "/api/v1/attendance/", answer(json::array({record})));

        // Pulled twice: a kept local mark gets its note once.
        QCOMPARE(awaitTask(f.pull.pullAttendanceDelta()), 1);
        QCOMPARE(awaitTask(f.pull.pullAttendanceDelta()), 1);

        const auto row = *awaitTask(f.database.getAttendanceById(QStringLiteral("att-1")));
        QCOMPARE(row.status, status);
        QCOMPARE(row.remarks.value_or(QString()), remarks);
        QCOMPARE(row.syncStatus, syncStatus);
    }

    void feeReceiptsTakeTheServerRecordWithDefaults() {
        SyncFixture& f = fixture();
        f.backend.on("GET", "/api/v1/fees/receipts/",
                     answer(json::array({{{"id", 1}, {"receipt_number", "R-1"}},
                                         {{"id", 2}, {"amount_paid", 1500}, {"payment_mode", "bank"}},
                                         {{"id", 3}, {"amount_paid", "15.00"}}})));
        // The two good receipts in the same answer are not counted either.
        QCOMPARE(awaitTask(f.pull.pullFeeReceiptsDelta()), 0); // a text amount fails the delta

        // Answers for the same path are replaced, so the next pull gets the list without the text
        // amount.
        f.backend.on("GET", "/api/v1/fees/receipts/",
                     answer(json::array({{{"id", 1}, {"receipt_number", "R-1"}},
                                         {{"id", 2}, {"amount_paid", 1500}, {"payment_mode", "bank"}}})));
        QCOMPARE(awaitTask(f.pull.pullFeeReceiptsDelta()), 2);
        const auto first = *awaitTask(f.database.getFeeReceiptByRemoteId(1));
        // The first receipt has neither an amount nor a payment mode, so it gets 0 and "cash"; the
        // second keeps the values the server sent.
        QCOMPARE(first.amountPaid, 0.0);
        QCOMPARE(first.paymentMode, QStringLiteral("cash"));
        QCOMPARE(first.receiptNumber, QStringLiteral("R-1"));
        const auto second = *awaitTask(f.database.getFeeReceiptByRemoteId(2));
        QCOMPARE(second.amountPaid, 1500.0);
        QCOMPARE(second.paymentMode, QStringLiteral("bank"));
    }
};

// The awaited pulls need an event loop, which the QCoreApplication made here provides without a
// display.
QTEST_GUILESS_MAIN(PullWorkerTest)
#include "tst_PullWorker.moc"
