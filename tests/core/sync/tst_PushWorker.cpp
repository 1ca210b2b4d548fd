/*
 * Runs push passes over a local outbox against a fake HTTP backend and checks what was sent, what
 * became of each row and what the pass reported. Tests queue rows through the shared fixture,
 * script an answer for each path, await processOutbox() and then compare the backend's recorded
 * requests with the stored rows and the PushResult. Answers have to be scripted before the pass
 * that needs them. Several tests put a second row behind the one under test, to show whether the
 * pass went on or stopped. Others discard rows set aside, or pull afterwards, to check which local
 * rows are still waiting to be sent.
 */
#include "core/sync/OutboxVerification.h"
#include "support/BackendPaths.h"
#include "support/LateAnswer.h"
#include "support/SyncFixture.h"

#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

namespace {
// A row queued as ExamMarksBulk with no endpoint of its own arrives at this path, and so does one
// queued with "/exams/bulk/".
const QString& kMarksPath = backend_path::kExamsBulk;

// The date column is 15 March whatever the local id says. A register for 16 March therefore finds
// "att-57-2026-03-16" by its id, not by this column.
AttendanceTableCompanion attendanceRow(const QString& localId, const QString& syncStatus) {
    // Of the fixture's signed-in school: a register of another school is held back.
    auto row = AttendanceTableCompanion::insert(localId, QStringLiteral("school-9"), QStringLiteral("s"),
                                                QDateTime(QDate(2026, 3, 15), QTime(9, 0)),
                                                QStringLiteral("present"));
    row.syncStatus = syncStatus;
    return row;
}

// The save time goes into updatedAt, which tells two saves of the same student and schedule apart
// when a sheet is delivered. The default tenant is the school that the fixture is signed in to.
ExamMarksTableCompanion marksRow(const QString& localId, const QString& schedule, const QString& student,
                                 const QDateTime& savedAt,
                                 const QString& tenant = QStringLiteral("school-9")) {
    auto row = ExamMarksTableCompanion::insert(
        localId, tenant, schedule, QStringLiteral("Mid"), QStringLiteral("Maths"), QStringLiteral("5"),
        QStringLiteral("A"), student, QStringLiteral("Name"), QStringLiteral("1"));
    row.updatedAt = savedAt;
    return row;
}
// Only InvalidDataException counts as a refusal. Any other exception passes through and fails the
// test instead of being taken for the expected one.
template <typename Action> bool throwsInvalidData(Action action) {
    try {
        action();
    } catch (const InvalidDataException&) {
        return true;
    }
    return false;
}
} // namespace

// Each slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once for each row.
class PushWorkerTest : public SyncFixtureTest {
    Q_OBJECT

private Q_SLOTS:
    void emptyOutboxSendsNothing() {
        SyncFixture& f = fixture();
        const PushResult result = awaitTask(f.push.processOutbox(true));
        QVERIFY(!result.stoppedOnError);
        QVERIFY(f.backend.requests().isEmpty());
    }

    // Two rows; the first gets the answer under test, the second is answered 201.
    void outcomeTable_data() {
        QTest::addColumn<int>("status");        // 0: no answer within the receive time-out
        QTest::addColumn<QString>("rowStatus"); // "" when the row is gone (delivered)
        QTest::addColumn<int>("retries");
        QTest::addColumn<QString>("lastError"); // a prefix
        QTest::addColumn<bool>("secondSent");
        QTest::addColumn<bool>("stopped");
        // Three kinds of outcome follow. 200 and 201 deliver and remove the row. 204, 400 and 422
        // concern that row alone, so the pass goes on to the next. 404, 500 and a time-out leave
        // the row queued and stop the pass, so the second row is not sent.
        QTest::newRow("200") << 200 << "" << 0 << "" << true << false;
        QTest::newRow("201") << 201 << "" << 0 << "" << true << false;
        QTest::newRow("204") << 204 << "queued" << 1 << "Unexpected response code 204" << true << false;
        QTest::newRow("400") << 400 << "failed" << 1 << "" << true << false;
        QTest::newRow("422") << 422 << "failed" << 1 << "" << true << false;
        QTest::newRow("404") << 404 << "queued" << 1 << "" << false << true;
        QTest::newRow("500") << 500 << "queued" << 1 << "" << false << true;
        QTest::newRow("time-out") << 0 << "queued" << 1 << "" << false << true;
    }
    void outcomeTable() {
        QFETCH(int, status);
        QFETCH(QString, rowStatus);
        QFETCH(int, retries);
        QFETCH(QString, lastError);
        QFETCH(bool, secondSent);
        QFETCH(bool, stopped);
        SyncFixture& f = fixture();
        // The first row has its own path, so the answer under test reaches it alone and the count
        // at kMarksPath speaks only for the second row.
        const qint64 first = f.queue(QStringLiteral("ExamMarksBulk"), QStringLiteral("/exams/first/"));
        f.queue(QStringLiteral("ExamMarksBulk"));
        // The time-out case answers 200 on purpose: if the pass waited long enough it would count
        // as delivered, so only the lateness can keep the row queued. The 204 case has an empty
        // body, as that status allows none.
        FakeResponse answer =
            FakeResponse::json(status == 0 ? 200 : status, status == 204 ? "" : R"({"detail":"x"})");
        if (status == 0) {
            f.client.setTimeouts(quickTimeouts());
            answer.delay = kPastTheQuickTimeout;
        }
        f.backend.on("POST", "/api/v1/exams/first/", answer);
        f.backend.on("POST", kMarksPath, FakeResponse::json(201, "{}"));

        const PushResult result = awaitTask(f.push.processOutbox(true));

        QCOMPARE(result.stoppedOnError, stopped);
        QCOMPARE(f.backend.count("POST", kMarksPath), secondSent ? 1 : 0);
        const auto row = f.outboxRow(first);
        QCOMPARE(row.has_value(), !rowStatus.isEmpty());
        if (row) {
            QCOMPARE(row->status, rowStatus);
            QCOMPARE(row->retryCount, retries);
            // Every row that stays must say why. The prefix check below narrows this for 204 only,
            // since each string starts with the empty prefix used in the other cases.
            QVERIFY(row->lastError && !row->lastError->isEmpty());
            QVERIFY2(row->lastError->startsWith(lastError), qPrintable(*row->lastError));
        }
    }

    void storedKeyAndEndpointReachTheWire() {
        SyncFixture& f = fixture();
        // This endpoint already holds the API root and the next one does not, yet both must arrive
        // below /api/v1 with the root present once. The body has "z" before "a" and the number
        // 2.0, so decoding and writing it again with sorted keys or shortened numbers would show
        // up in the byte comparison.
        f.queue(QStringLiteral("ExamMarksBulk"), QStringLiteral("/api/v1/examinations/marks/bulk/"),
                QStringLiteral(R"({"z":1,"a":2.0})"), QStringLiteral("sched-1"), QStringLiteral("key-1"));
        f.queue(QStringLiteral("FeePayment"), QStringLiteral("/fees/payments/"),
                QStringLiteral(R"(not json {"a":)"), QStringLiteral("p-1"), QStringLiteral("key-2"));
        f.backend.on("POST", "/api/v1/examinations/marks/bulk/", FakeResponse::json(201, "{}"));
        f.backend.on("POST", "/api/v1/fees/payments/", FakeResponse::json(200, "{}"));

        awaitTask(f.push.processOutbox(true));

        const auto requests = f.backend.requests();
        QCOMPARE(requests.size(), 2);
        // Requests are compared by position, so this also checks that rows go out in the order
        // they were queued.
        QCOMPARE(requests[0].path, QStringLiteral("/api/v1/examinations/marks/bulk/"));
        QCOMPARE(requests[0].header("Idempotency-Key"), QStringLiteral("key-1"));
        // The client's own key header carries the stored key too: a fresh one would let a server
        // that deduplicates on it apply a replay twice.
        QCOMPARE(requests[0].header("X-Idempotency-Key"), QStringLiteral("key-1"));
        QCOMPARE(requests[0].header("Authorization"), QStringLiteral("Bearer acc"));
        QCOMPARE(requests[0].body, QByteArray(R"({"z":1,"a":2.0})"));
        QCOMPARE(requests[1].path, QStringLiteral("/api/v1/fees/payments/"));
        QCOMPARE(requests[1].header("Idempotency-Key"), QStringLiteral("key-2"));
        // A payload that is not JSON reaches the server as the stored text itself.
        QCOMPARE(requests[1].body, QByteArray(R"(not json {"a":)"));
        QCOMPARE(requests[1].header("Content-Type"), QStringLiteral("application/json"));
        QVERIFY(f.outbox().isEmpty());
    }

    // On a pass after the network came back, a sensitive row sent before (its outcome unread) is
    // set aside; one never attempted, as saved while offline, goes with its stored key.
    void reconnectionSetsAsideOnlyRowsSentBefore() {
        // The same set-up runs once as a reconnection pass and once as an ordinary one, so the
        // difference in the result comes from the argument alone. reset() clears what the first
        // turn left.
        for (const bool reconnection : {true, false}) {
            SyncFixture& f = fixture();
            f.reset();
            awaitTask(f.database.insert(
                attendanceRow(QStringLiteral("att-57-2026-03-15"), QStringLiteral("pending_insert"))));
            const QString payload = QStringLiteral(R"({"date":"2026-03-15","records":[{"student":"57"}]})");
            // A student's mark: a register copy would go again under its key instead.
            const qint64 attempted =
                f.queue(QStringLiteral("Attendance"), QStringLiteral("/attendance/first/"),
                        QStringLiteral(R"({"student":"57","date":"2026-03-15","status":"PRESENT"})"),
                        QStringLiteral("att-57-2026-03-15"), QStringLiteral("key-a"));
            // The pass that times out on the row above stops there, so this register is never sent
            // in it. Being sensitive as well, it shows that having been attempted, and not the
            // kind of row, is what sets a row aside.
            const qint64 fresh =
                f.queue(QStringLiteral("AttendanceBulk"), QStringLiteral("/attendance/second/"), payload,
                        QStringLiteral("a-2"), QStringLiteral("key-b"));
            const qint64 marks = f.queue(QStringLiteral("ExamMarksBulk"));
            // The first register's earlier attempt timed out: the server may hold it.
            f.client.setTimeouts(quickTimeouts());
            FakeResponse unanswered = FakeResponse::json(201, "{}");
            unanswered.delay = kPastTheQuickTimeout;
            f.backend.on("POST", "/api/v1/attendance/first/", unanswered);
            QVERIFY(awaitTask(f.push.processOutbox(true)).stoppedOnError);
            // The retry count of 1 is the trace the timed-out attempt leaves in the store. The row
            // queued behind it has none.
            QCOMPARE(f.outboxRow(attempted)->retryCount, 1);
            // The usual time-outs return before the second pass, and the recorded requests are
            // cleared, so the counts below cover that pass alone.
            f.client.setTimeouts({});
            f.backend.clearRequests();
            for (const char* path : {"/api/v1/attendance/first/", "/api/v1/attendance/second/"})
                f.backend.on("POST", path, FakeResponse::json(201, "{}"));
            f.backend.on("POST", kMarksPath, FakeResponse::json(201, "{}"));

            // The argument is false for a pass after the network came back and true for an
            // ordinary one.
            const PushResult result = awaitTask(f.push.processOutbox(!reconnection));

            QVERIFY(!f.outboxRow(marks));
            QVERIFY(!f.outboxRow(fresh));
            const auto sent = f.backend.requestsTo("POST", "/api/v1/attendance/second/");
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent[0].header("Idempotency-Key"), QStringLiteral("key-b"));
            // The ordinary pass sends the attempted row again and delivers it. The reconnection
            // pass must not send it at all, leaving it in the outbox with its retry count still 1.
            QCOMPARE(f.backend.count("POST", "/api/v1/attendance/first/"), reconnection ? 0 : 1);
            const auto row = f.outboxRow(attempted);
            QCOMPARE(row.has_value(), reconnection);
            QCOMPARE(result.setAside, reconnection ? 1 : 0);
            if (row) {
                QCOMPARE(row->status, QStringLiteral("outcome_unknown"));
                QCOMPARE(row->retryCount, 1);
                QCOMPARE(*row->lastError, OutboxReplay::quarantineNote());
                // Set aside for good: a later ordinary pass does not send it either.
                awaitTask(f.push.processOutbox(true));
                QCOMPARE(f.backend.count("POST", "/api/v1/attendance/first/"), 0);
            }
        }
    }

    // A stored endpoint is sent only when it stays below the API root; any other row is "failed",
    // never sent, and the rows after it still go.
    void endpointsOutsideTheApiRootAreNeverSent_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("arrivesAt"); // empty: refused
        QTest::addColumn<bool>("queueable");    // the queue checks the path; the root is known at replay
        const QString bulk = QStringLiteral("/api/v1/attendance/bulk/");
        // These three spellings name one path: a relative endpoint gets the API root put before
        // it, with a slash if it lacks one, while a full server path is used as it is.
        QTest::newRow("relative") << "/attendance/bulk/" << bulk << true;
        QTest::newRow("relative without its slash") << "attendance/bulk/" << bulk << true;
        QTest::newRow("full server path") << "/api/v1/attendance/bulk/" << bulk << true;
        QTest::newRow("another host")
            << "https://elsewhere.example/api/v1/attendance/bulk/" << QString() << false;
        QTest::newRow("a whole address") << "http://127.0.0.1:9/api/v1/x/" << QString() << false;
        QTest::newRow("scheme-relative address") << "//elsewhere.example/x/" << QString() << false;
        QTest::newRow("dot segments leave the root") << "/api/v1/../../../x" << QString() << false;
        QTest::newRow("dot segments in a relative path") << "/attendance/../../x/" << QString() << false;
        // Escaped dots and slashes are refused like plain ones, because a server that decodes them
        // would arrive at a path outside the root.
        QTest::newRow("encoded dots") << "/api/v1/%2e%2e/%2E%2E/x/" << QString() << false;
        QTest::newRow("encoded slash and dots") << "/attendance%2f..%2f..%2fx/" << QString() << false;
        QTest::newRow("backslash") << "/attendance\\..\\x/" << QString() << false;
        // The only case that can be queued but is not sent: the path is well formed, and only a
        // comparison with the root /api/v1 shows that it lies elsewhere.
        QTest::newRow("another API version") << "/api/v2/attendance/bulk/" << QString() << true;
    }
    void endpointsOutsideTheApiRootAreNeverSent() {
        QFETCH(QString, endpoint);
        QFETCH(QString, arrivesAt);
        SyncFixture& f = fixture();
        // Queued with an endpoint that was acceptable, then changed under the store, as an older
        // client or a damaged row could have left it: the replay checks again.
        const qint64 row = f.queue(QStringLiteral("ExamMarksBulk"), QStringLiteral("/placeholder/"));
        // Updating the stored row goes around the check made when a row is queued, which would
        // throw for most of the refused endpoints.
        SyncOutboxTableCompanion change;
        change.endpoint = endpoint;
        awaitTask(f.database.updateOutboxRow(row, change));
        const qint64 after = f.queue(QStringLiteral("ExamMarksBulk"));
        f.backend.on("POST", "/api/v1/attendance/bulk/", FakeResponse::json(201, "{}"));
        f.backend.on("POST", kMarksPath, FakeResponse::json(201, "{}"));

        const PushResult result = awaitTask(f.push.processOutbox(true));

        QVERIFY(!f.outboxRow(after));
        QVERIFY(!result.stoppedOnError);
        if (arrivesAt.isEmpty()) {
            // The total over all paths is compared, so a refused row that went out to some
            // unexpected path on this backend would be noticed too.
            QCOMPARE(f.backend.requests().size(), 1); // only the row after it
            const auto refused = f.outboxRow(row);
            QCOMPARE(refused->status, QStringLiteral("failed"));
            // A refusal is not an attempt: the count stays 0 although the status becomes "failed".
            QCOMPARE(refused->retryCount, 0);
            QCOMPARE(*refused->lastError, OutboxReplay::refusedEndpointNote());
            QCOMPARE(result.refused, 1);
        } else {
            QCOMPARE(f.backend.count("POST", arrivesAt), 1);
            QVERIFY(!f.outboxRow(row));
        }
        QFETCH(bool, queueable);
        // The second half checks the queue's own test on the same endpoint. For
        // "/api/v2/attendance/bulk/" the insert is accepted, while "//elsewhere.example/x/" throws
        // before anything is stored.
        QCOMPARE(throwsInvalidData([&endpoint] {
                     SyncOutboxTableCompanion::insert(endpoint, QStringLiteral("e"), QStringLiteral("k"),
                                                      QStringLiteral("{}"), QStringLiteral("ExamMarksBulk"));
                 }),
                 !queueable);
    }

    // A stored key no header can carry fails its row with a note; the rows behind it still go.
    void aKeyNoHeaderCanCarryFailsOnlyItsRow_data() {
        QTest::addColumn<QString>("key");
        // A line feed inside a header value would end the header, and the rest of the key would be
        // read as a header of its own.
        QTest::newRow("line feed") << QStringLiteral("k\nX-Evil: 1");
        QTest::newRow("carriage return") << QStringLiteral("k\r");
        QTest::newRow("NUL") << QStringLiteral("k") + QChar(0);
        QTest::newRow("empty") << QString();
    }
    void aKeyNoHeaderCanCarryFailsOnlyItsRow() {
        QFETCH(QString, key);
        SyncFixture& f = fixture();
        // The damaged row is queued first, so the delivery of the row after it proves that the
        // pass did not end at the bad key.
        const qint64 damaged = f.queue(QStringLiteral("ExamMarksBulk"));
        SyncOutboxTableCompanion change;
        change.idempotencyKey = key;
        awaitTask(f.database.updateOutboxRow(damaged, change));
        const qint64 after = f.queue(QStringLiteral("ExamMarksBulk"));
        f.backend.on("POST", kMarksPath, FakeResponse::json(201, "{}"));

        const PushResult result = awaitTask(f.push.processOutbox(true));

        QVERIFY(!result.stoppedOnError);
        QCOMPARE(result.delivered, 1);
        QCOMPARE(result.refused, 1);
        QVERIFY(!f.outboxRow(after));
        // One request in all means that the damaged row was not sent even with its key left out or
        // altered.
        QCOMPARE(f.backend.requests().size(), 1);
        const auto failed = f.outboxRow(damaged);
        QCOMPARE(failed->status, QStringLiteral("failed"));
        QCOMPARE(*failed->lastError, OutboxReplay::refusedKeyNote());
    }

    void rowsLeftMidSendAreRecovered() {
        SyncFixture& f = fixture();
        const qint64 receipt = f.queue(QStringLiteral("FeeReceipt"), QStringLiteral("/fees/receipts/"));
        const qint64 marks = f.queue(QStringLiteral("ExamMarksBulk"), QStringLiteral("/exams/bulk/"),
                                     QStringLiteral("{}"), QStringLiteral("e"), QStringLiteral("same-key"));
        // "processing" is the state a row has while its request is under way, so a stored row
        // still in it stands for a process that ended before it could record the outcome.
        f.setOutboxStatus(receipt, QStringLiteral("processing"));
        f.setOutboxStatus(marks, QStringLiteral("processing"));
        // The 500 keeps the marks row in the outbox, where its retry count can be read. A 201
        // would remove the row and the evidence with it.
        f.backend.on("POST", kMarksPath, FakeResponse::json(500, "{}"));

        const PushResult result = awaitTask(f.push.processOutbox(true));

        // A receipt whose outcome is unknown is not repeated, as a second one could be booked. The
        // marks row can go again because it keeps its key.
        QCOMPARE(f.backend.count("POST", "/api/v1/fees/receipts/"), 0);
        const auto setAside = f.outboxRow(receipt);
        QCOMPARE(setAside->status, QStringLiteral("outcome_unknown"));
        QVERIFY(setAside->lastError->endsWith(QStringLiteral("Manual verification required.")));
        QCOMPARE(result.setAside, 1);
        const auto requests = f.backend.requestsTo("POST", kMarksPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].header("Idempotency-Key"), QStringLiteral("same-key"));
        const auto again = f.outboxRow(marks);
        QCOMPARE(again->status, QStringLiteral("queued"));
        QCOMPARE(again->retryCount, 2); // the interrupted attempt and the 500
    }

    void remoteIdOfTheAnswerIsStored_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("remoteId");
        QTest::newRow("integer id") << QByteArray(R"({"id": 42})") << qint64(42);
        // Only an integer is taken as a server id, so the text "42" is passed over and remote_id
        // supplies 7.
        QTest::newRow("remote_id beside a text id")
            << QByteArray(R"({"id": "42", "remote_id": 7})") << qint64(7);
        // No usable id in the answer: the row keeps the server id it already had.
        QTest::newRow("text id only") << QByteArray(R"({"id": "42"})") << qint64(99);
        QTest::newRow("not JSON") << QByteArray("OK") << qint64(99);
        QTest::newRow("empty body") << QByteArray() << qint64(99);
    }
    void remoteIdOfTheAnswerIsStored() {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, remoteId);
        SyncFixture& f = fixture();
        auto student = localStudent(QStringLiteral("st-1"), QStringLiteral("pending_update"));
        // The earlier id 99 differs from every id in the answers, so the result tells an id that
        // was kept from one that was replaced.
        student.remoteId = std::optional<qint64>(99);
        awaitTask(f.database.insert(student));
        f.queue(QStringLiteral("Student"), QStringLiteral("/students/"), QStringLiteral("{}"),
                QStringLiteral("st-1"));
        f.backend.on("POST", "/api/v1/students/", FakeResponse::json(201, answer));

        awaitTask(f.push.processOutbox(true));

        const auto row = awaitTask(f.database.getStudentById(QStringLiteral("st-1")));
        // A lost id would show up here as -1, which no case expects.
        QCOMPARE(row->remoteId.value_or(-1), remoteId);
        // The status code alone decides delivery: an answer with no usable id, or no body at all,
        // still marks the student synced and clears the outbox.
        QCOMPARE(row->syncStatus, QStringLiteral("synced"));
        QVERIFY(row->lastSyncedAt.has_value());
        // Delivery may change only the columns that track syncing. The student's own data has to
        // stay as it was saved locally.
        QCOMPARE(row->firstName, QStringLiteral("Asha"));
        QVERIFY(f.outbox().isEmpty());
    }

    void bulkDeliveryMarksOnlyTheRowsItCarried() {
        SyncFixture& f = fixture();
        for (const char* id : {"att-57-2026-03-15", "att-58-2026-03-15", "att-57-2026-03-16"})
            awaitTask(
                f.database.insert(attendanceRow(QString::fromLatin1(id), QStringLiteral("pending_insert"))));
        // One record gives the student as the text "57" and the other as the number 58. Both must
        // lead to their rows, "att-57-2026-03-15" and "att-58-2026-03-15".
        f.queue(QStringLiteral("AttendanceBulk"), QStringLiteral("/attendance/bulk/"),
                QStringLiteral(
                    R"({"date":"2026-03-15","records":[{"student":"57","status":"PRESENT","remarks":""},)"
                    R"({"student":58,"status":"ABSENT","remarks":""}]})"),
                QStringLiteral("att-bulk-2026-03-15-1"));
        // Same student as in the first register but another day, so matching on the student alone
        // would wrongly mark the row of 16 March.
        const qint64 second = f.queue(QStringLiteral("AttendanceBulk"), QStringLiteral("/attendance/second/"),
                                      QStringLiteral(R"({"date":"2026-03-16","records":[{"student":"57"}]})"),
                                      QStringLiteral("att-bulk-2026-03-16-2"));
        // The sheet's timestamp is 10:15:30.123456 and the row's is 10:15:30, so the two must
        // match despite the fraction of a second. Of the three rows, m-1 matches, m-2 was saved at
        // 10:16:30 and m-3 belongs to another schedule.
        const QDateTime savedAt(QDate(2026, 3, 2), QTime(10, 15, 30));
        awaitTask(f.database.insert(marksRow("m-1", "sched-1", "s1", savedAt)));
        awaitTask(f.database.insert(marksRow("m-2", "sched-1", "s1", savedAt.addSecs(60)))); // a later save
        awaitTask(f.database.insert(marksRow("m-3", "sched-2", "s1", savedAt)));
        f.queue(QStringLiteral("ExamMarksBulk"), QStringLiteral("/exams/bulk/"),
                QStringLiteral(R"({"exam_schedule_id":"sched-1","timestamp":"2026-03-02T10:15:30.123456",)"
                               R"("marks":[{"student_local_id":"s1"}]})"),
                QStringLiteral("sched-1"));
        f.backend.on("POST", "/api/v1/attendance/bulk/", FakeResponse::json(201, "{}"));
        f.backend.on("POST", "/api/v1/attendance/second/", FakeResponse::json(500, "{}"));
        f.backend.on("POST", kMarksPath, FakeResponse::json(201, "{}"));

        // The marks sheet is queued behind the register that gets the 500, so it has not been sent
        // when this pass ends. It goes out in the second pass below.
        awaitTask(f.push.processOutbox(true)); // stops at the second register's 500

        auto status = [&f](const char* id) {
            return awaitTask(f.database.getAttendanceById(QString::fromLatin1(id)))->syncStatus;
        };
        QCOMPARE(status("att-57-2026-03-15"), QStringLiteral("synced"));
        QCOMPARE(status("att-58-2026-03-15"), QStringLiteral("synced"));
        QCOMPARE(status("att-57-2026-03-16"), QStringLiteral("pending_insert"));
        QCOMPARE(f.outboxRow(second)->status, QStringLiteral("queued"));

        f.backend.on("POST", "/api/v1/attendance/second/", FakeResponse::json(201, "{}"));
        awaitTask(f.push.processOutbox(true));
        QCOMPARE(status("att-57-2026-03-16"), QStringLiteral("synced"));
        // The indexes below rely on the order by local_id: 0 is m-1, 1 is m-2 and 2 is m-3.
        const auto marks =
            awaitTask(f.database.select<ExamMarksTableData>(Query{{}, {{QStringLiteral("local_id")}}, {}}));
        QCOMPARE(marks.size(), 3);
        QCOMPARE(marks[0].syncStatus, QStringLiteral("synced"));
        QCOMPARE(marks[1].syncStatus, QStringLiteral("pending_insert"));
        QCOMPARE(marks[2].syncStatus, QStringLiteral("pending_insert"));
        QCOMPARE(marks[0].grade, QStringLiteral("-"));
    }

    // Saving a day again reuses the day's local ids. Delivering the first register must leave the
    // rows that the second still carries pending, or a pull would overwrite their newer marks.
    void aLaterRegisterOfTheSameDayKeepsItsRowsPending() {
        SyncFixture& f = fixture();
        auto changed = attendanceRow(QStringLiteral("att-57-2026-03-15"), QStringLiteral("pending_insert"));
        changed.status = QStringLiteral("absent"); // as the second save left it
        awaitTask(f.database.insert(changed));
        awaitTask(f.database.insert(
            attendanceRow(QStringLiteral("att-58-2026-03-15"), QStringLiteral("pending_insert"))));
        // Student 57 is in both registers and student 58 only in this one, so delivering this one
        // may settle 58 but not 57.
        f.queue(QStringLiteral("AttendanceBulk"), QStringLiteral("/attendance/bulk/"),
                QStringLiteral(R"({"date":"2026-03-15","records":[{"student":57,"status":"PRESENT"},)"
                               R"({"student":58,"status":"PRESENT"}]})"),
                QStringLiteral("att-bulk-2026-03-15-1"));
        f.queue(QStringLiteral("AttendanceBulk"), QStringLiteral("/attendance/second/"),
                QStringLiteral(R"({"date":"2026-03-15","records":[{"student":57,"status":"ABSENT"}]})"),
                QStringLiteral("att-bulk-2026-03-15-2"));
        f.backend.on("POST", "/api/v1/attendance/bulk/", FakeResponse::json(201, "{}"));
        // The 500 keeps the second register in the outbox, so the test can look at the state
        // between the two deliveries.
        f.backend.on("POST", "/api/v1/attendance/second/", FakeResponse::json(500, "{}"));
        auto row = [&f](const char* id) {
            return *awaitTask(f.database.getAttendanceById(QString::fromLatin1(id)));
        };

        awaitTask(f.push.processOutbox(true)); // the second register stays queued

        QCOMPARE(row("att-58-2026-03-15").syncStatus, QStringLiteral("synced"));
        QCOMPARE(row("att-57-2026-03-15").syncStatus, QStringLiteral("pending_insert"));

        // The server holds the first register's mark; the newer local one survives a pull.
        f.backend.on("GET", "/api/v1/attendance/",
                     FakeResponse::json(200, R"([{"id": 1, "local_id": "att-57-2026-03-15",
                                                  "status": "present", "student_local_id": "57",
                                                  "attendance_date": "2026-03-15"}])"));
        // The server says "present" and the local row says "absent". Because that row is still
        // pending, the pull keeps the local mark and records the server's value in the remarks.
        // Had the first delivery marked it synced, the pull could have replaced the newer mark.
        awaitTask(f.pull.pullAttendanceDelta());
        QCOMPARE(row("att-57-2026-03-15").status, QStringLiteral("absent"));
        QVERIFY(row("att-57-2026-03-15")
                    .remarks.value_or(QString())
                    .startsWith("[Conflict: Server has present]"));

        f.backend.on("POST", "/api/v1/attendance/second/", FakeResponse::json(201, "{}"));
        // With the last register that carries it delivered, the row has nothing left to wait for
        // and becomes synced.
        awaitTask(f.push.processOutbox(true));
        QCOMPARE(row("att-57-2026-03-15").syncStatus, QStringLiteral("synced"));
        QVERIFY(f.outbox().isEmpty());
    }

    // A discarded register no longer holds its rows: they stop waiting to be sent, except those a
    // register still queued carries. Only a row set aside can be discarded.
    void discardingASetAsideRegisterReleasesItsRows() {
        SyncFixture& f = fixture();
        for (const char* id : {"att-57-2026-03-15", "att-58-2026-03-15", "att-59-2026-03-15"})
            awaitTask(
                f.database.insert(attendanceRow(QString::fromLatin1(id), QStringLiteral("pending_insert"))));
        // The three rows cover the three cases: 57 is only in the discarded register, 58 is also
        // in the later one, and 59 is in neither.
        const qint64 discarded =
            f.queue(QStringLiteral("AttendanceBulk"), QStringLiteral("/attendance/students/bulk/"),
                    QStringLiteral(R"({"date":"2026-03-15","records":[{"student":57},{"student":58}]})"));
        const qint64 later =
            f.queue(QStringLiteral("AttendanceBulk"), QStringLiteral("/attendance/students/bulk/"),
                    QStringLiteral(R"({"date":"2026-03-15","records":[{"student":58}]})"));
        auto status = [&f](const char* id) {
            return awaitTask(f.database.getAttendanceById(QString::fromLatin1(id)))->syncStatus;
        };

        // A queued row is refused with false and has to stay in the outbox, or the second call
        // would find nothing to discard.
        QVERIFY(!awaitTask(OutboxVerification::discard(f.database, f.targets, discarded))); // still queued
        f.setOutboxStatus(discarded, OutboxStatus::outcomeUnknown);
        QVERIFY(awaitTask(OutboxVerification::discard(f.database, f.targets, discarded)));

        QVERIFY(!f.outboxRow(discarded));
        // Here "synced" means only that no write is waiting for the row any more. The register was
        // dropped without being sent.
        QCOMPARE(status("att-57-2026-03-15"), QStringLiteral("synced"));
        QCOMPARE(status("att-58-2026-03-15"), QStringLiteral("pending_insert"));
        // Discarding touches only rows that the register names, not every pending row of that day.
        QCOMPARE(status("att-59-2026-03-15"), QStringLiteral("pending_insert"));
        QVERIFY(f.outboxRow(later));
    }

    // Any set-aside write discarded releases the local row it held, as a register does; a row another
    // write still carries keeps waiting for that one.
    void discardingASetAsideReceiptReleasesIt() {
        SyncFixture& f = fixture();
        for (const char* id : {"r-1", "r-2"}) {
            FeeReceiptsTableCompanion receipt;
            receipt.localId = QString::fromLatin1(id);
            receipt.tenantId = QStringLiteral("school-9");
            receipt.receiptNumber = QStringLiteral("RC-2026-00417");
            receipt.studentLocalId = QStringLiteral("57");
            receipt.amountPaid = 125000.50;
            receipt.paymentMode = QStringLiteral("cash");
            receipt.paymentDate = QDateTime(QDate(2026, 3, 15), QTime(9, 0));
            receipt.cashierUsername = QStringLiteral("cashier");
            receipt.syncStatus = QStringLiteral("pending_insert");
            awaitTask(f.database.insertOrUpdate(receipt));
        }
        // Each receipt's write is moved straight to outcome_unknown, the state in which discard()
        // accepts it, so no pass has to run first.
        const auto queueReceipt = [&f](const char* id) {
            const qint64 row =
                f.queue(QStringLiteral("FeeReceipt"), QStringLiteral("/fees/receipts/"),
                        QStringLiteral(R"({"amount_paid":125000.5})"), QString::fromLatin1(id));
            f.setOutboxStatus(row, OutboxStatus::outcomeUnknown);
            return row;
        };
        const qint64 alone = queueReceipt("r-1");
        const qint64 shared = queueReceipt("r-2");
        // This second write for r-2 stays queued. It is what keeps r-2 pending when the set-aside
        // one is discarded, while r-1 has no other write and is released.
        f.queue(QStringLiteral("FeeReceipt"), QStringLiteral("/fees/receipts/"), QStringLiteral("{}"),
                QStringLiteral("r-2"));

        QVERIFY(awaitTask(OutboxVerification::discard(f.database, f.targets, alone)));
        QVERIFY(awaitTask(OutboxVerification::discard(f.database, f.targets, shared)));

        const FeeReceiptsTableData released = *awaitTask(f.database.getFeeReceiptById("r-1"));
        QCOMPARE(released.syncStatus, QStringLiteral("synced"));
        // The missing sync time and server id tell a released receipt from a delivered one, as
        // both have the status "synced".
        QCOMPARE(released.lastSyncedAt, std::nullopt); // never confirmed by the server
        QCOMPARE(released.remoteId, std::nullopt);
        QCOMPARE(awaitTask(f.database.getFeeReceiptById("r-2"))->syncStatus,
                 QStringLiteral("pending_insert"));
    }

    // A marks sheet queued without the school it was saved under goes by the school of its rows;
    // one naming no student carries no school's records and goes.
    void aSheetWithoutItsSchoolGoesByItsRows_data() {
        QTest::addColumn<QString>("rowsTenant"); // "": no stored row
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("note"); // "": sent
        const QString one = QStringLiteral(R"([{"student_local_id":"s1"}])");
        QTest::newRow("own school's rows") << "school-9" << one << "";
        QTest::newRow("another school's rows") << "school-1" << one << "another school";
        // With no stored row the sheet's school cannot be told. It is held back, not sent under
        // the school that happens to be signed in.
        QTest::newRow("rows gone") << "" << one << "cannot be found";
        QTest::newRow("no student") << ""
                                    << "[]"
                                    << "";
    }
    void aSheetWithoutItsSchoolGoesByItsRows() {
        QFETCH(QString, rowsTenant);
        QFETCH(QString, marks);
        QFETCH(QString, note);
        SyncFixture& f = fixture();
        const QDateTime savedAt(QDate(2026, 3, 2), QTime(10, 15, 30));
        if (!rowsTenant.isEmpty())
            awaitTask(f.database.insert(marksRow("m-1", "sched-1", "s1", savedAt, rowsTenant)));
        // The payload names neither school nor save time, which leaves the schedule and the
        // student ids as the only way to its rows.
        const qint64 sheet =
            f.queue(QStringLiteral("ExamMarksBulk"), QStringLiteral("/exams/bulk/"),
                    QStringLiteral(R"({"exam_schedule_id":"sched-1","marks":%1})").arg(marks));
        f.backend.on("POST", kMarksPath, FakeResponse::json(201, "{}"));

        const PushResult result = awaitTask(f.push.processOutbox(true));

        QCOMPARE(f.backend.count("POST", kMarksPath), note.isEmpty() ? 1 : 0);
        QCOMPARE(result.held, note.isEmpty() ? 0 : 1);
        const auto row = f.outboxRow(sheet);
        QCOMPARE(row.has_value(), !note.isEmpty());
        if (row) {
            // Being held is neither a failure nor an attempt: the row stays queued with a count of
            // 0, so a later pass can consider it again.
            QCOMPARE(row->status, QStringLiteral("queued"));
            QCOMPARE(row->retryCount, 0);
            QVERIFY2(row->lastError.value_or(QString()).contains(note), qPrintable(*row->lastError));
        }
    }

    // A payment holds no local row: delivered, it changes none. A target no feature registered is
    // never sent: nothing tells what its delivery means or under which school it goes.
    void aPaymentChangesNoLocalRowAndAnUnknownTargetWaits() {
        SyncFixture& f = fixture();
        // The attendance row shares the id "p-1" with both writes. A delivery that looked for
        // local rows by id alone, without regard to the target, would mark it synced.
        awaitTask(f.database.insert(attendanceRow(QStringLiteral("p-1"), QStringLiteral("pending_insert"))));
        // Queued ahead of the payment, so the payment's delivery shows that a held row does not
        // block those behind it.
        const qint64 unheard = f.queue(QStringLiteral("Unheard"), QStringLiteral("/x/"), QStringLiteral("{}"),
                                       QStringLiteral("p-1"));
        f.queue(QStringLiteral("FeePayment"), QStringLiteral("/fees/payments/"), QStringLiteral("{}"),
                QStringLiteral("p-1"));
        f.backend.on("POST", "/api/v1/fees/payments/", FakeResponse::json(201, R"({"id": 5})"));
        // The path would answer 200, so a row sent by mistake would be delivered and vanish. The
        // count of 0 and the waiting row both rule that out.
        f.backend.on("POST", "/api/v1/x/", FakeResponse::json(200, R"({"id": 6})"));
        // Logged, so a write that never leaves is not a silent one.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("target no feature registered: \"Unheard\""));

        const PushResult result = awaitTask(f.push.processOutbox(true));

        QCOMPARE(result.delivered, 1);
        QCOMPARE(result.held, 1);
        QCOMPARE(f.backend.count("POST", "/api/v1/x/"), 0);
        const auto waiting = f.outboxRow(unheard);
        QCOMPARE(waiting->status, QStringLiteral("queued"));
        QCOMPARE(waiting->retryCount, 0);
        QCOMPARE(*waiting->lastError, OutboxReplay::unknownTargetNote());
        QCOMPARE(f.outbox().size(), 1);
        QCOMPARE(awaitTask(f.database.getAttendanceById(QStringLiteral("p-1")))->syncStatus,
                 QStringLiteral("pending_insert"));
    }
};

// Supplies a main() with a QCoreApplication, enough for an event loop without a display. The
// include after it brings in the generated meta-object code, needed here because the Q_OBJECT
// class is declared in a source file.
QTEST_GUILESS_MAIN(PushWorkerTest)
#include "tst_PushWorker.moc"
