/*
 * Tests how a sheet of exam marks is saved on this computer and later delivered to the server.
 * ExaminationService checks and grades the rows, writes them to the local database and queues one
 * outbox row for the sheet, and the push worker sends that row when its school is signed in. The
 * tests look at both sides: the stored marks with their sync status, and the outbox and recorded
 * requests. They share one SyncFixture, which init() empties before each test, and the batch id
 * returned by a save identifies its copy from the outbox to the request header.
 */
#include "core/errors/StateError.h"
#include "core/utils/Clock.h"
#include "features/examination/domain/services/ExamMarksOutbox.h"
#include "features/examination/domain/services/ExaminationService.h"
#include "support/BackendPaths.h"
#include "support/SyncFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <stdexcept>

namespace {
const QString kTenant = QStringLiteral("school-9"); // the tenant SyncFixture signs in with
const QString kSchedule = QStringLiteral("MIDTERM_EXAMINATION_2026-GRADE_10-SECTION_A-MATHEMATICS");
const QString& kPath = backend_path::kExaminationsMarksBulk;

// Filled by position, so the values must follow the field order of ExamMarksSheet: tenant,
// schedule, exam title, subject, class, section. The defaults let a test change the school alone
// and keep the schedule the same.
ExamMarksSheet sheetOf(const QString& tenant = kTenant, const QString& schedule = kSchedule) {
    return {tenant,
            schedule,
            QStringLiteral("Midterm Examination 2026"),
            QStringLiteral("Mathematics"),
            QStringLiteral("Grade 10"),
            QStringLiteral("Section A")};
}

// The name is built from the id, so line("s2", "2", ...) is the "Student s2 (2)" of the error
// text. The stale grade makes a save that forgets to grade visible.
ExamStudentRow line(const QString& id, const QString& roll, std::optional<double> mark, double max = 100) {
    ExamStudentRow row;
    row.studentLocalId = id;
    row.studentName = QStringLiteral("Student ") + id;
    row.rollNumber = roll;
    row.maxMarks = max;
    row.marksObtained = mark;
    row.grade = QStringLiteral("stale");
    return row;
}

// Returns the message of the expected exception type. Another type is not caught here and fails
// the test, and the marker returned when nothing was thrown matches none of the expected messages.
template <typename Exception, typename Action> QString failureText(Action action) {
    try {
        action();
    } catch (const Exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("<no failure>");
}
} // namespace

class ExaminationServiceTest : public SyncFixtureTest {
    Q_OBJECT

    std::unique_ptr<ExaminationService> m_service;

    // Valid only after init() has built the service for the current test.
    ExaminationService& service() { return *m_service; }
    // Takes the rows by value, so the grades written back by the save are lost with the copy. A
    // test that needs them calls the service with its own list.
    QString save(QList<ExamStudentRow> rows, const ExamMarksSheet& sheet = sheetOf()) {
        return awaitTask(service().saveBulkExamMarks(sheet, rows));
    }
    // Reads the table directly and without a school filter, so a row written under the wrong
    // school, or under none, would show up too.
    QList<ExamMarksTableData> allMarks() {
        return awaitTask(fixture().database.select<ExamMarksTableData>(
            Query{{}, {{QStringLiteral("tenant_id")}, {QStringLiteral("roll_number")}}, {}}));
    }
    // Goes through the service's own read, so the tests see the rows in the order a reader gets
    // them.
    QList<ExamMarksTableData> marksOf(const QString& tenant) {
        return awaitTask(service().getMarksForSchedule(tenant, kSchedule));
    }

private Q_SLOTS:
    // Replaces the base's init(): the store is emptied here too.
    void init() {
        // The store is emptied before the service is built on it. The empty clock source removes a
        // fixed time that an earlier test may have set.
        fixture().reset();
        m_service = std::make_unique<ExaminationService>(fixture().database);
        Clock::setSource({});
    }
    // Runs after a failed test too, so a fixed clock does not reach the next one.
    void cleanup() { Clock::setSource({}); }

    // The first invalid row stops the save before anything is written, even the rows before it.
    void anInvalidRowWritesNothing_data() {
        QTest::addColumn<double>("bad");
        QTest::newRow("-1") << -1.0;
        QTest::newRow("max + 0.5") << 100.5;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    }
    void anInvalidRowWritesNothing() {
        QFETCH(double, bad);
        // Two rows are invalid, and the message must name s2, the first of them. The valid s1
        // comes earlier, so writing row by row while checking would leave it behind.
        QList<ExamStudentRow> rows{line("s1", "1", 50), line("s2", "2", bad), line("s3", "3", -5)};
        const QString message =
            failureText<StateError>([&] { awaitTask(service().saveBulkExamMarks(sheetOf(), rows)); });
        QCOMPARE(message, QStringLiteral("Invalid marks entered for Student s2 (2): "
                                         "Marks must be between 0 and 100"));
        QVERIFY(allMarks().isEmpty());
        QVERIFY(fixture().outbox().isEmpty());
    }

    void withoutASchoolNothingIsWritten() {
        // The row itself is valid, so the empty tenant is the one reason to refuse.
        QList<ExamStudentRow> rows{line("s1", "1", 50)};
        const QString message = failureText<StateError>(
            [&] { awaitTask(service().saveBulkExamMarks(sheetOf(QString()), rows)); });
        QCOMPARE(message, QStringLiteral("No school is signed in."));
        QVERIFY(allMarks().isEmpty());
        QVERIFY(fixture().outbox().isEmpty());
    }

    // The whole write of one save: rows re-graded in the caller's list, one save time, the outbox
    // row as queued and its payload byte for byte.
    void aSaveWritesRowsAndOneOutboxRow() {
        // The 123 ms matter: the payload's timestamp must carry them, while the stored rows are
        // compared in whole seconds.
        const QDateTime savedAt(QDate(2026, 3, 2), QTime(10, 15, 30, 123));
        Clock::setSource([savedAt] { return savedAt; });
        // One row for each kind of outcome: full marks, a fraction (72.5 of 100 is a B) and no
        // mark at all, which is saved as null with the grade "-".
        QList<ExamStudentRow> rows{line("s1", "1", 100), line("s2", "2", 72.5),
                                   line("s3", "3", std::nullopt)};
        const QString batch = awaitTask(service().saveBulkExamMarks(sheetOf(), rows));

        QCOMPARE(rows[0].grade, QStringLiteral("A+"));
        QCOMPARE(rows[1].grade, QStringLiteral("B"));
        QCOMPARE(rows[2].grade, QStringLiteral("-"));
        // 32 hex digits and 4 hyphens make 36 characters, so the id comes without braces.
        // QUuid::Random is the version for random ids.
        QCOMPARE(batch.size(), 36);
        QCOMPARE(batch, batch.toLower());
        QCOMPARE(QUuid::fromString(batch).version(), QUuid::Random);

        const QList<ExamMarksTableData> stored = marksOf(kTenant);
        QCOMPARE(stored.size(), 3);
        QSet<QString> localIds;
        for (const ExamMarksTableData& row : stored) {
            QCOMPARE(row.tenantId, kTenant);
            QCOMPARE(row.syncStatus, QStringLiteral("pending_insert"));
            QCOMPARE(row.updatedAt.toSecsSinceEpoch(), savedAt.toSecsSinceEpoch());
            QCOMPARE(row.className, QStringLiteral("Grade 10"));
            // A server id is absent until the server has taken the row, which is also why its
            // status is an insert and not an update.
            QVERIFY(!row.remoteId);
            localIds.insert(row.localId);
        }
        QCOMPARE(localIds.size(), 3);
        QCOMPARE(stored[1].marksObtained, std::optional(72.5));
        QCOMPARE(stored[1].grade, QStringLiteral("B"));
        QCOMPARE(stored[2].marksObtained, std::nullopt);

        const QList<SyncOutboxTableData> outbox = fixture().outbox();
        QCOMPARE(outbox.size(), 1);
        QCOMPARE(outbox[0].endpoint, kPath);
        QCOMPARE(outbox[0].httpMethod, QStringLiteral("POST"));
        QCOMPARE(outbox[0].targetEntity, QStringLiteral("ExamMarksBulk"));
        // The reference is made from school and schedule together, so two schools with the same
        // schedule do not share an outbox entry.
        QCOMPARE(outbox[0].entityLocalId, ExamMarksOutbox::sheetReference(kTenant, kSchedule));
        // The id returned to the caller is the idempotency key, so a repeated delivery of this
        // copy can be recognised by it.
        QCOMPARE(outbox[0].idempotencyKey, batch);
        QCOMPARE(outbox[0].status, QStringLiteral("queued"));
        // Compared as text, so key order and number format count as well: whole marks are written
        // as 100.0 and a missing mark as null. The raw string pieces are joined by the compiler
        // with nothing between them.
        QCOMPARE(
            outbox[0].payloadJson,
            QStringLiteral(R"({"exam_schedule_id":"MIDTERM_EXAMINATION_2026-GRADE_10-SECTION_A-MATHEMATICS",)"
                           R"("exam_title":"Midterm Examination 2026","subject_name":"Mathematics",)"
                           R"("class_name":"Grade 10","section_name":"Section A",)"
                           R"("timestamp":"2026-03-02T10:15:30.123","marks":[)"
                           R"({"student_local_id":"s1","student_name":"Student s1","roll_number":"1",)"
                           R"("max_marks":100.0,"marks_obtained":100.0,"grade":"A+"},)"
                           R"({"student_local_id":"s2","student_name":"Student s2","roll_number":"2",)"
                           R"("max_marks":100.0,"marks_obtained":72.5,"grade":"B"},)"
                           R"({"student_local_id":"s3","student_name":"Student s3","roll_number":"3",)"
                           R"("max_marks":100.0,"marks_obtained":null,"grade":"-"}]})"));
    }

    // A sheet without rows is a valid save: no marks are stored, yet the server is still sent an
    // empty list.
    void anEmptySheetStillQueuesItsWrite() {
        save({});
        QVERIFY(allMarks().isEmpty());
        const QList<SyncOutboxTableData> outbox = fixture().outbox();
        QCOMPARE(outbox.size(), 1);
        QVERIFY(outbox[0].payloadJson.endsWith(QStringLiteral(R"("marks":[]})")));
    }

    // Saving again updates each student's row; a row the server holds keeps its id and is pending
    // again as an update.
    void twoSavesKeepOneRowPerStudent() {
        const QString first = save({line("s1", "1", 40), line("s2", "2", 50)});
        const QList<ExamMarksTableData> before = marksOf(kTenant);
        // Imitates a delivery without running the push worker: the row of s1 gets a server id and
        // becomes synced, while s2 stays unsent.
        ExamMarksTableCompanion delivered;
        delivered.remoteId = std::optional<qint64>(77);
        delivered.syncStatus = QStringLiteral("synced");
        awaitTask(
            fixture().database.update(delivered, col::eq(QStringLiteral("local_id"), before[0].localId)));

        // The second save meets three cases at once: s1 is known to the server, s2 is stored but
        // was never delivered, and s3 is new.
        const QString second = save({line("s1", "1", 95), line("s2", "2", 55), line("s3", "3", 10)});

        QVERIFY(first != second);
        const QList<ExamMarksTableData> after = marksOf(kTenant);
        QCOMPARE(after.size(), 3);
        QCOMPARE(after[0].localId, before[0].localId);
        QCOMPARE(after[0].marksObtained, std::optional(95.0));
        QCOMPARE(after[0].grade, QStringLiteral("A+"));
        QCOMPARE(after[0].remoteId, std::optional<qint64>(77));
        QCOMPARE(after[0].syncStatus, QStringLiteral("pending_update"));
        QCOMPARE(after[1].localId, before[1].localId);
        // The server has no row for s2 yet, so a changed mark leaves it an insert. Turning it into
        // an update would point at nothing there.
        QCOMPARE(after[1].syncStatus, QStringLiteral("pending_insert"));
        // The first copy never left: the second replaces it.
        const QList<SyncOutboxTableData> outbox = fixture().outbox();
        QCOMPARE(outbox.size(), 1);
        QCOMPARE(outbox[0].idempotencyKey, second);
    }

    // Rows stored twice for one student (by an earlier version) read back oldest first, so the
    // latest mark is the one a reader keeps; a save updates that latest row.
    void readsPutTheLatestRowOfAStudentLast() {
        // The rows are inserted directly because a save keeps one row per student. With these
        // times the old row gets rowid 900 and the new one 800, so only sorting by updatedAt puts
        // "new" last.
        for (const auto& [id, mark, secs] : {std::tuple{"old", 10.0, 100}, std::tuple{"new", 20.0, 200}}) {
            auto row = ExamMarksTableCompanion::insert(
                QString::fromLatin1(id), kTenant, kSchedule, QStringLiteral("Mid"), QStringLiteral("Maths"),
                QStringLiteral("Grade 10"), QStringLiteral("Section A"), QStringLiteral("s1"),
                QStringLiteral("A"), QStringLiteral("1"));
            row.marksObtained = std::optional(mark);
            row.updatedAt = QDateTime::fromSecsSinceEpoch(secs);
            // The newer row is written first, so the store's own order would put it first.
            row.rowid = 1000 - secs;
            awaitTask(fixture().database.insert(row));
        }
        QList<ExamMarksTableData> rows = marksOf(kTenant);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].localId, QStringLiteral("new"));

        // The save must find the existing rows of s1 and change the later one. A third row, or a
        // change to the older one, would leave readers with the wrong mark.
        save({line("s1", "1", 33)});
        rows = marksOf(kTenant);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].localId, QStringLiteral("new"));
        QCOMPARE(rows[1].marksObtained, std::optional(33.0));
        QCOMPARE(rows[0].marksObtained, std::optional(10.0));
    }

    // One school's sheet is never read, nor overwritten, under another school.
    void schoolsKeepTheirOwnSheets() {
        // Student, roll number and schedule are the same in both saves, so the tenant alone keeps
        // the two sheets apart.
        save({line("s1", "1", 40)}, sheetOf(QStringLiteral("school-A")));
        QVERIFY(marksOf(QStringLiteral("school-B")).isEmpty());

        save({line("s1", "1", 90)}, sheetOf(QStringLiteral("school-B")));
        const QList<ExamMarksTableData> a = marksOf(QStringLiteral("school-A"));
        const QList<ExamMarksTableData> b = marksOf(QStringLiteral("school-B"));
        QCOMPARE(a.size(), 1);
        QCOMPARE(b.size(), 1);
        QCOMPARE(a[0].marksObtained, std::optional(40.0));
        QCOMPARE(b[0].marksObtained, std::optional(90.0));
        // Different local ids show that the second save made a row of its own and did not take
        // over the first school's.
        QVERIFY(a[0].localId != b[0].localId);
        // Saving marks under a school does not add its students to the local student list.
        const QList<StudentsTableData> none =
            awaitTask(service().getLocalStudents(QStringLiteral("school-B")));
        QVERIFY(none.isEmpty());
    }

    void aFailingOutboxInsertRollsTheRowsBack() {
        save({line("s1", "1", 40)});
        // The trigger makes the outbox insert fail inside a save. RAISE(ABORT) undoes just the
        // failing statement, so the marks disappear only if the service rolls back its whole
        // transaction. A TEMP trigger is seen by its own connection alone, so the save has to run
        // on this one.
        awaitTask(fixture().database.transaction([](DatabaseSession& session) {
            session.connection().execute(
                QStringLiteral("CREATE TEMP TRIGGER refuse_outbox BEFORE INSERT ON sync_outbox_table "
                               "BEGIN SELECT RAISE(ABORT, 'outbox refused'); END;"));
        }));
        // The failing save changes the stored s1 and adds s2, so both an update and an insert have
        // to be undone.
        QList<ExamStudentRow> rows{line("s1", "1", 90), line("s2", "2", 60)};
        const QString message =
            failureText<std::exception>([&] { awaitTask(service().saveBulkExamMarks(sheetOf(), rows)); });
        // Dropped before the checks, because a failed check leaves the test function at once and
        // would skip this step.
        awaitTask(fixture().database.transaction([](DatabaseSession& session) {
            session.connection().execute(QStringLiteral("DROP TRIGGER temp.refuse_outbox;"));
        }));
        QVERIFY2(message.contains(QStringLiteral("outbox refused")), qPrintable(message));
        const QList<ExamMarksTableData> stored = marksOf(kTenant);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].marksObtained, std::optional(40.0));
        // A new save replaces the sheet's unsent copy, so the first copy must survive the refused
        // save along with its marks.
        QCOMPARE(fixture().outbox().size(), 1);
    }

    // --- delivery by the push worker ---

    void theSheetReachesTheServerOnceWithItsKey() {
        SyncFixture& f = fixture();
        f.backend.on("POST", kPath, FakeResponse::json(201, "{}"));
        const QString batch = save({line("s1", "1", 88)});
        // Read before the push, since a delivered row is removed from the outbox.
        const QString payload = f.outbox()[0].payloadJson;

        // The second pass must find nothing left to send, which the single recorded request
        // confirms.
        awaitTask(f.push.processOutbox(true));
        awaitTask(f.push.processOutbox(true));

        const QList<RecordedRequest> requests = f.backend.requestsTo("POST", kPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].header("Idempotency-Key"), batch);
        // The queued text is sent as it stands and not built again from the stored rows, which may
        // have changed since.
        QCOMPARE(QString::fromUtf8(requests[0].body), payload);
        QVERIFY(f.outbox().isEmpty());
        const QList<ExamMarksTableData> stored = marksOf(kTenant);
        QCOMPARE(stored[0].syncStatus, QStringLiteral("synced"));
        QVERIFY(stored[0].lastSyncedAt);
    }

    // A sheet goes only while the school it was saved under is signed in; otherwise it waits,
    // untried, with a note, and the pass goes on. An empty sheet names no row of its school, so it
    // goes by the school it was saved under too.
    void aSheetGoesOnlyUnderItsOwnSchool_data() {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("savedUnder");
        QTest::addColumn<QString>("signedIn"); // "": no school stored
        QTest::addColumn<QString>("note");     // "": sent
        // Two kinds of sheet by three sign-in states give six rows. The empty sheet matters
        // because there is no marks row from which its school could be looked up.
        for (const bool empty : {false, true}) {
            const char* kind = empty ? "empty sheet, " : "sheet, ";
            QTest::addRow("%sown school", kind) << empty << kTenant << kTenant << "";
            QTest::addRow("%sanother school", kind) << empty << "school-1" << kTenant << "another school";
            QTest::addRow("%sno school signed in", kind) << empty << kTenant << ""
                                                         << "no school is signed in";
        }
    }
    void aSheetGoesOnlyUnderItsOwnSchool() {
        QFETCH(bool, empty);
        QFETCH(QString, savedUnder);
        QFETCH(QString, signedIn);
        QFETCH(QString, note);
        SyncFixture& f = fixture();
        const QString batch =
            save(empty ? QList<ExamStudentRow>{} : QList{line("s1", "1", 70)}, sheetOf(savedUnder));
        // Queued after the sheet, so it is reached only if a held sheet does not stop the pass.
        f.queue(QStringLiteral("FeePayment"), QStringLiteral("/fees/payments/"), QStringLiteral("{}"));
        f.backend.on("POST", kPath, FakeResponse::json(201, "{}"));
        f.backend.on("POST", "/api/v1/fees/payments/", FakeResponse::json(201, "{}"));
        // Replaces the stored session and keeps the same tokens, so nothing but the tenant
        // differs. An empty tenant stands for no school.
        const auto signIn = [&f](const QString& tenant) {
            awaitTask(f.storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), tenant));
        };

        // The sign-in changes after the save, so the sheet has to remember its school and cannot
        // rely on the current session.
        signIn(signedIn);
        const PushResult result = awaitTask(f.push.processOutbox(true));

        QCOMPARE(f.backend.count("POST", "/api/v1/fees/payments/"), 1); // the pass went on
        QCOMPARE(f.backend.count("POST", kPath), note.isEmpty() ? 1 : 0);
        QCOMPARE(result.held, note.isEmpty() ? 0 : 1);
        if (!note.isEmpty()) {
            const QList<SyncOutboxTableData> waiting = f.outbox();
            QCOMPARE(waiting.size(), 1);
            QCOMPARE(waiting[0].status, QStringLiteral("queued"));
            // Waiting for the right school does not count as an attempt, so a sheet cannot use up
            // its retries by being held.
            QCOMPARE(waiting[0].retryCount, 0);
            QVERIFY2(waiting[0].lastError.value_or(QString()).contains(note),
                     qPrintable(*waiting[0].lastError));

            // Its school is back: it goes, once.
            signIn(savedUnder);
            // The first pass delivers the sheet, and the second shows that it does not go again.
            awaitTask(f.push.processOutbox(true));
            awaitTask(f.push.processOutbox(true));
        }
        signIn(kTenant);
        const QList<RecordedRequest> sent = f.backend.requestsTo("POST", kPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Idempotency-Key"), batch);
        // The request names the school the sheet was saved under, which the worker ensures by
        // sending only while that school is signed in.
        QCOMPARE(sent[0].header("X-Tenant-ID"), savedUnder);
        QVERIFY(f.outbox().isEmpty());
    }

    // A sheet sent once without an answer may be at the server. A newer save of it supersedes it:
    // it is never sent again, whatever the server makes of the newer one, and the newer one carries
    // the students only it held, so their marks are not lost with it. Another school's sheet of the
    // same schedule is a sheet of its own and goes too.
    void aNewerSaveSupersedesTheOlderCopies_data() {
        QTest::addColumn<int>("newerAnswer");
        QTest::newRow("newer recorded") << 201;
        QTest::newRow("newer refused") << 400;
    }
    void aNewerSaveSupersedesTheOlderCopies() {
        QFETCH(int, newerAnswer);
        SyncFixture& f = fixture();
        // s2 appears in this copy but not in the newer one, so its mark can reach the server only
        // if the newer copy takes it over.
        const QString older = save({line("s1", "1", 40), line("s2", "2", 50)});
        const QString otherSchool = save({line("s1", "1", 30)}, sheetOf(QStringLiteral("school-1")));
        // The request is recorded but gets no answer, so the worker cannot tell whether the server
        // stored the sheet.
        f.backend.on("POST", kPath, FakeResponse::dropped());
        awaitTask(f.push.processOutbox(true)); // the older copy is now in doubt
        // One request, not two: the sheet of school-1 is held while another school is signed in.
        QCOMPARE(f.backend.count("POST", kPath), 1);

        const QString newer = save({line("s1", "1", 45)});
        // The answer depends on the key, so only the newer copy can be refused. Any other sheet
        // gets 201, including the older copy if it were wrongly sent again.
        f.backend.on("POST", kPath, [newer, newerAnswer](const RecordedRequest& request) {
            return FakeResponse::json(request.header("Idempotency-Key") == newer ? newerAnswer : 201, "{}");
        });
        awaitTask(f.push.processOutbox(true));
        // Signs in as school-1, so the sheet held during the earlier passes can leave in the next
        // one.
        awaitTask(f.storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"),
                                           QStringLiteral("school-1")));
        awaitTask(f.push.processOutbox(true));

        QStringList sentKeys;
        QJsonObject newerMarks;
        for (const RecordedRequest& request : f.backend.requestsTo("POST", kPath)) {
            sentKeys << request.header("Idempotency-Key");
            if (sentKeys.constLast() != newer)
                continue;
            // Collects the marks of the newer copy by student, so the check below does not depend
            // on their order in the payload.
            for (const QJsonValue& mark : QJsonDocument::fromJson(request.body)["marks"].toArray())
                newerMarks.insert(mark["student_local_id"].toString(), mark["marks_obtained"]);
        }
        // The older key appears once, from the dropped attempt. A resend after the newer copy
        // could overwrite 45 with the outdated 40.
        QCOMPARE(sentKeys, (QStringList{older, newer, otherSchool}));
        // s1 has the newer mark of 45, and s2 has the 50 carried over from the older copy.
        QCOMPARE(newerMarks, (QJsonObject{{"s1", 45.0}, {"s2", 50.0}}));
        const QList<SyncOutboxTableData> left = f.outbox();
        // A recorded copy leaves the outbox. A refused one stays under its own key, and the older
        // copy does not come back in its place.
        QCOMPARE(left.size(), newerAnswer == 201 ? 0 : 1);
        if (!left.isEmpty())
            QCOMPARE(left[0].idempotencyKey, newer);
        // The row of s2 follows the newer copy too, although that save did not list the student:
        // it is synced only when the copy that carries its mark is recorded.
        for (const ExamMarksTableData& stored : marksOf(kTenant))
            QCOMPARE(stored.syncStatus,
                     newerAnswer == 201 ? QStringLiteral("synced") : QStringLiteral("pending_insert"));
    }
};

// Uses a QCoreApplication, which gives the awaited tasks an event loop without a display.
QTEST_GUILESS_MAIN(ExaminationServiceTest)
#include "tst_ExaminationService.moc"
