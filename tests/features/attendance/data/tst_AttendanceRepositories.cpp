/*
 * Checks how attendance registers are sent to the server and how they are kept on the computer,
 * against the fake backend and the database of SyncFixture. A register built by registerOf goes
 * one of two ways: the remote tests hand it to markBulkAttendance and inspect the recorded
 * request, while the offline tests store it through saveOffline, which leaves attendance rows and
 * a queued outbox write. The fixture's push worker then takes that outbox write to the backend,
 * and the tests follow the change in the outbox and in the rows' sync status. A test sets the
 * backend's answer before the call that needs it and reads tables and recorded requests
 * afterwards.
 */
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/domain/AttendanceRegister.h"
#include "support/BackendPaths.h"
#include "support/JsonCompare.h"
#include "support/LateAnswer.h"
#include "support/SyncFixture.h"

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {
// An online save and the delivery of a queued one go to different paths, so a count of requests to
// one does not include the other.
const QString& kMarks = backend_path::kAttendanceStudents;
const QString& kOnlineSave = backend_path::kAttendanceStudentsBulk;
const QString& kQueuedSave = backend_path::kAttendanceBulk;
const QString kTenant = QStringLiteral("school-9"); // the fixture's signed-in school
// The time of day matters: the rows store the full moment, 09:30 included, while the request's
// date and the row ids use the day alone, 2026-03-15.
const QDateTime kDay(QDate(2026, 3, 15), QTime(9, 30));

// Ids and admission numbers count from 1. Student 1 takes firstStatus, the others are present, and
// student 2 carries the one remark; registerOf(2, late) is therefore student 1 late without a
// remark and student 2 present with "sick". The first two lines differ on purpose in the checks
// below, so a mix-up of rows shows.
QList<AttendanceRowModel> registerOf(int count, const QString& firstStatus = AttendanceStatus::present) {
    QList<AttendanceRowModel> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({QString::number(i), QStringLiteral("ADM-%1").arg(i), QStringLiteral("Student %1").arg(i),
                     i == 1 ? firstStatus : AttendanceStatus::present,
                     i == 2 ? QStringLiteral("sick") : QString()});
    return rows;
}

// Saves `rows` offline as the register does, under `key`, for the school `tenant`; as the register of
// `taken` when given.
void saveOffline(AttendanceLocalRepository& local, const QList<AttendanceRowModel>& rows, const QString& key,
                 const QDateTime& day = kDay, const QString& tenant = kTenant,
                 std::optional<QueuedRegister> taken = std::nullopt) {
    // The date in the payload and the date in the rows both come from day, so the queued request
    // and the stored rows describe the same register.
    const QString date = AttendanceBulk::dateKey(day);
    const QString payload =
        QString::fromStdString(AttendanceBulk::body(date, AttendanceBulk::records(rows)).dump());
    // Without a register named here, the queue has nothing to recognise an earlier copy by: two
    // saves of one day then leave two outbox rows. With it, a queued copy of the same register is
    // replaced.
    RegisterQueueOptions options;
    options.taken = std::move(taken);
    // A failure inside the task leaves this helper as an exception, which
    // aDuplicateKeyWritesNothing relies on.
    awaitTask(local.recordBulkOfflineAttendance(key, AttendanceBulk::offlineRows(rows, day, tenant), payload,
                                                std::move(options)));
}

// The day is the date key of kDay written out, so this register belongs with saves made for kDay.
const QueuedRegister kGrade5B{kTenant, QStringLiteral("5"), QStringLiteral("B"),
                              QStringLiteral("2026-03-15")};

// Ordering by rowid returns the rows as they were first inserted, which lets the tests address
// them by position; without an order SQLite promises none. A row updated in place keeps its
// position.
QList<AttendanceTableData> attendanceRows(SyncFixture& f) {
    return awaitTask(f.database.select<AttendanceTableData>(Query{{}, {{QStringLiteral("rowid")}}, {}}));
}
} // namespace

// The two helpers build a new repository on each call, over the client or the database of the
// fixture, so what must last between two calls has to be in the fixture itself.
class AttendanceRepositoriesTest : public SyncFixtureTest {
    Q_OBJECT

    std::unique_ptr<AttendanceRemoteRepository> remote() {
        return std::make_unique<AttendanceRemoteRepository>(fixture().client);
    }
    AttendanceLocalRepository local() { return AttendanceLocalRepository(fixture().database); }

private Q_SLOTS:
    // A numeric id becomes text, a status is upper-cased, and a missing or null status reads as
    // PRESENT. A null student or remark becomes an empty string, and a status outside the usual
    // ones is passed on, as half_day becomes HALF_DAY.
    void itemModel_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("remarks");
        QTest::newRow("numeric id, lower-case status")
            << QByteArray(R"({"student":12,"status":"absent"})") << "12"
            << "ABSENT"
            << "";
        QTest::newRow("no status") << QByteArray(R"({"student":"s-1","remarks":"bus late"})") << "s-1"
                                   << "PRESENT"
                                   << "bus late";
        QTest::newRow("nulls") << QByteArray(R"({"student":null,"status":null,"remarks":null})") << ""
                               << "PRESENT"
                               << "";
        QTest::newRow("unknown status kept")
            << QByteArray(R"({"student":3,"status":"half_day","student_name":"x"})") << "3"
            << "HALF_DAY"
            << "";
    }
    void itemModel() {
        QFETCH(QByteArray, item);
        QFETCH(QString, student);
        QFETCH(QString, status);
        QFETCH(QString, remarks);
        const auto model = StudentAttendanceItemModel::fromJson(Json::parse(item.toStdString()));
        QCOMPARE(model, (StudentAttendanceItemModel{student, status, remarks}));
    }

    // The marks read sends the date alone; an answer that is no list of marks is a failure, never an
    // empty day.
    void answerShapes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: the read fails
        QTest::newRow("results") << 200 << QByteArray(R"({"results":[{"student":12,"status":"absent"}]})")
                                 << 1;
        // The bare number is no mark and is skipped without failing the read, so three elements
        // give a count of 2.
        QTest::newRow("bare array with a number")
            << 200 << QByteArray(R"([{"student":1},7,{"student":2}])") << 2;
        // An empty list is a good answer with nothing in it, which is why it expects 0 and not the
        // -1 of a failed read.
        QTest::newRow("empty day") << 200 << QByteArray("[]") << 0;
        QTest::newRow("500") << 500 << QByteArray(R"({"detail":"boom"})") << -1;
        QTest::newRow("object without results") << 200 << QByteArray(R"({"detail":"ok"})") << -1;
        QTest::newRow("results not a list") << 200 << QByteArray(R"({"results":{"student":1}})") << -1;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << -1;
    }
    void answerShapes() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        SyncFixture& f = fixture();
        f.backend.on("GET", kMarks, FakeResponse::json(status, body));
        auto repository = remote();
        if (count < 0) {
            // The failing rows differ in kind, from an error status to a body that does not parse,
            // so the check asks for the common base of their exceptions.
            QVERIFY_THROWS_EXCEPTION(
                std::exception, awaitTask(repository->fetchStudentAttendance(QStringLiteral("2026-03-15"))));
        } else {
            QCOMPARE(awaitTask(repository->fetchStudentAttendance(QStringLiteral("2026-03-15"))).size(),
                     count);
        }
        // Checked after good and failed reads alike: a failed read is sent once too, not repeated,
        // and the query holds the date and nothing else.
        const auto sent = f.backend.requestsTo("GET", kMarks);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].query, (QList<QPair<QString, QString>>{{"date", "2026-03-15"}}));
    }

    void bulkSave_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("result"); // -1: the call fails
        // The same body serves four of the rows, so there the status alone makes the difference:
        // 200 and 201 count as recorded, 202 does not, and 400 throws. Only a success whose body
        // cannot be read turns a 201 into "not recorded".
        const QByteArray detail = R"({"detail":"Invalid status"})";
        QTest::newRow("201") << 201 << detail << 1;
        QTest::newRow("200") << 200 << detail << 1;
        QTest::newRow("202") << 202 << detail << 0;
        QTest::newRow("201 that cannot be read") << 201 << QByteArray("<html>saved</html>") << 0;
        QTest::newRow("400") << 400 << detail << -1;
    }
    void bulkSave() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(int, result);
        SyncFixture& f = fixture();
        f.backend.on("POST", kOnlineSave, FakeResponse::json(status, answer));
        auto repository = remote();
        const Json records = AttendanceBulk::records(registerOf(2, AttendanceStatus::late));
        if (result < 0) {
            QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(repository->markBulkAttendance(
                                                       QStringLiteral("2026-03-15"), records)));
        } else {
            // The column holds 1 for true and 0 for false; the -1 of a failing call has been dealt
            // with above.
            QCOMPARE(awaitTask(repository->markBulkAttendance(QStringLiteral("2026-03-15"), records)),
                     result == 1);
        }
        const auto sent = f.backend.requestsTo("POST", kOnlineSave);
        QCOMPARE(sent.size(), 1);
        // Compared as bytes, so the order of the members counts as well. The statuses go out in
        // upper case, and a student without a remark sends an empty string, not null.
        QCOMPARE(sent[0].body, QByteArray(R"({"date":"2026-03-15","records":[)"
                                          R"({"student":"1","status":"LATE","remarks":""},)"
                                          R"({"student":"2","status":"PRESENT","remarks":"sick"}]})"));
        // The call was given no key, so the test can only check that the repository put one on the
        // request.
        QVERIFY(!sent[0].header("X-Idempotency-Key").isEmpty());
    }

    void offlineSaveWritesEveryRowAndOneQueuedWrite() {
        SyncFixture& f = fixture();
        AttendanceLocalRepository repository = local();
        const QList<AttendanceRowModel> rows = registerOf(30, AttendanceStatus::absent);
        // The key joins a fixed prefix, the day and the moment in milliseconds, and takes the
        // moment as given; keeping moments apart is left to keyMoment.
        const QString key = AttendanceBulk::offlineKey(QStringLiteral("2026-03-15"), 1773561600123);
        QCOMPARE(key, QStringLiteral("att-bulk-2026-03-15-1773561600123"));

        saveOffline(repository, rows, key);

        const QList<AttendanceTableData> stored = attendanceRows(f);
        QCOMPARE(stored.size(), 30);
        for (int i = 0; i < stored.size(); ++i) {
            const AttendanceTableData& row = stored[i];
            // The id is made of school, student and day, for example att-school-9:1-2026-03-15. A
            // second save of the same student and day thus meets the same row, and two schools
            // with equal student ids do not collide.
            QCOMPARE(row.localId, QStringLiteral("att-school-9:%1-2026-03-15").arg(i + 1));
            QCOMPARE(row.tenantId, kTenant);
            QCOMPARE(row.studentLocalId, QString::number(i + 1));
            QCOMPARE(row.attendanceDate, kDay);
            // Rows keep the lower-case status of the register, while the payload checked further
            // down carries it in upper case.
            QCOMPARE(row.status, i == 0 ? QStringLiteral("absent") : QStringLiteral("present"));
            // A student without a remark gets an optional that holds an empty string, not an empty
            // optional.
            QCOMPARE(row.remarks, std::optional<QString>(i == 1 ? QStringLiteral("sick") : QString()));
            // The row waits for its first delivery: it has no server id and no sync time until the
            // queued write has gone.
            QCOMPARE(row.syncStatus, QStringLiteral("pending_insert"));
            QCOMPARE(row.remoteId, std::nullopt);
            QCOMPARE(row.lastSyncedAt, std::nullopt);
            QVERIFY(!row.isDeleted);
            QVERIFY(row.updatedAt.isValid());
        }
        const QList<SyncOutboxTableData> outbox = f.outbox();
        QCOMPARE(outbox.size(), 1);
        const SyncOutboxTableData& queued = outbox[0];
        QCOMPARE(queued.endpoint, QStringLiteral("/attendance/bulk/"));
        QCOMPARE(queued.httpMethod, QStringLiteral("POST"));
        QCOMPARE(queued.status, QStringLiteral("queued"));
        QCOMPARE(queued.targetEntity, QStringLiteral("AttendanceBulk"));
        // This save named no register, so the key also stands as the entity id of the queued
        // write. A save that names one puts a reference to the register there instead.
        QCOMPARE(queued.idempotencyKey, key);
        QCOMPARE(queued.entityLocalId, key);
        QCOMPARE(queued.retryCount, 0);
        QCOMPARE(queued.lastError, std::nullopt);
        const Json payload = Json::parse(queued.payloadJson.toStdString());
        // ordered_json keeps the members in the order they were written, so begin() shows that the
        // date comes first.
        QCOMPARE(payload.begin().key(), std::string("date"));
        QCOMPARE(payload["date"], Json("2026-03-15"));
        QCOMPARE(payload["records"].size(), std::size_t(30));
        QCOMPARE(payload["records"][0].dump(),
                 std::string(R"({"student":"1","status":"ABSENT","remarks":""})"));
    }

    // Two saves within one millisecond (two schools' registers saved back to back) never share a
    // key, which the outbox takes only once.
    void savesWithinOneMillisecondGetTheirOwnKeys() {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The result may lie beyond now, because an earlier call in this process may already have
        // taken that millisecond; hence >= and not equality. Asked again with the same now,
        // keyMoment goes one further, so a first answer of 1000 is followed by 1001.
        const qint64 first = AttendanceBulk::keyMoment(now);
        QVERIFY(first >= now);
        QCOMPARE(AttendanceBulk::keyMoment(now), first + 1);
    }

    void theSameDayTwiceUpdatesRowsInPlace() {
        SyncFixture& f = fixture();
        AttendanceLocalRepository repository = local();
        saveOffline(repository, registerOf(3), QStringLiteral("key-1"));
        const QDateTime firstWrite = attendanceRows(f)[0].updatedAt;
        QList<AttendanceRowModel> changed = registerOf(3);
        changed[2].status = AttendanceStatus::leave;
        // An hour later is still the same day, so the ids match and the three rows are updated;
        // their attendanceDate moves to 10:30 with the second save.
        saveOffline(repository, changed, QStringLiteral("key-2"), kDay.addSecs(3600));

        const QList<AttendanceTableData> stored = attendanceRows(f);
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored[2].localId, QStringLiteral("att-school-9:3-2026-03-15"));
        QCOMPARE(stored[2].status, QStringLiteral("leave"));
        QCOMPARE(stored[2].attendanceDate, kDay.addSecs(3600));
        QCOMPARE(stored[0].updatedAt, firstWrite); // not given by the change-set: kept
        const QList<SyncOutboxTableData> outbox = f.outbox();
        // Both writes stay queued, since neither save said which register it was of.
        QCOMPARE(outbox.size(), 2);
        QCOMPARE(outbox[0].idempotencyKey, QStringLiteral("key-1"));
        QCOMPARE(outbox[1].idempotencyKey, QStringLiteral("key-2"));
    }

    void aDuplicateKeyWritesNothing() {
        SyncFixture& f = fixture();
        AttendanceLocalRepository repository = local();
        saveOffline(repository, registerOf(2), QStringLiteral("key-1"));
        QList<AttendanceRowModel> changed = registerOf(4, AttendanceStatus::absent);

        // The second save brings four absent students under a key the outbox already holds. The
        // refusal has to undo the rows as well, so the table still has the two rows of the first
        // save with their old status.
        QVERIFY_THROWS_EXCEPTION(std::exception, saveOffline(repository, changed, QStringLiteral("key-1")));

        const QList<AttendanceTableData> stored = attendanceRows(f);
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[0].status, QStringLiteral("present"));
        QCOMPARE(f.outbox().size(), 1);
    }

    // The queued register goes once, with its stored key, and marks only the rows it carried.
    void aQueuedRegisterIsDeliveredOnce() {
        SyncFixture& f = fixture();
        AttendanceLocalRepository repository = local();
        saveOffline(repository, registerOf(2), QStringLiteral("att-bulk-2026-03-15-1"));
        // A row of the same student on the next day, which the queued register does not carry. It
        // shows that a delivery marks its own rows and not everything the student has.
        awaitTask(f.database.insert(
            AttendanceTableCompanion::insert(QStringLiteral("att-1-2026-03-16"), kTenant, QStringLiteral("1"),
                                             kDay.addDays(1), QStringLiteral("late"))));
        f.backend.on("POST", kQueuedSave, FakeResponse::json(201, "{}"));

        const PushResult result = awaitTask(f.push.processOutbox(true));
        // A second pass over the emptied outbox; the single request counted below shows that it
        // sent nothing.
        awaitTask(f.push.processOutbox(true));

        QCOMPARE(result.delivered, 1);
        const auto sent = f.backend.requestsTo("POST", kQueuedSave);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Idempotency-Key"), QStringLiteral("att-bulk-2026-03-15-1"));
        QCOMPARE(sent[0].header("X-Tenant-ID"), kTenant);
        QVERIFY(f.outbox().isEmpty());
        QStringList statuses;
        for (const AttendanceTableData& row : attendanceRows(f))
            statuses << row.syncStatus;
        QCOMPARE(statuses, (QStringList{"synced", "synced", "pending_insert"}));
    }

    // After the network returns, a register saved offline and never sent goes once, and so does one
    // whose earlier attempt may have landed: a register replaces its day whole, and it goes again
    // under its own key, which the server recognises. Set aside, it would leave the server with
    // older marks than this computer's.
    void aReconnectionPassSendsRegistersUnderTheirKeys() {
        SyncFixture& f = fixture();
        AttendanceLocalRepository repository = local();
        // The two registers are of different days, so they do not share rows.
        saveOffline(repository, registerOf(2), QStringLiteral("attempted"), kDay.addDays(-1));
        saveOffline(repository, registerOf(2), QStringLiteral("fresh"));
        // The client gives up before the delayed answer arrives, which leaves the first register
        // attempted without an outcome. The pass stops at that error, before it reaches the second
        // one.
        f.client.setTimeouts(quickTimeouts());
        FakeResponse unanswered = FakeResponse::json(201, "{}");
        unanswered.delay = kPastTheQuickTimeout;
        f.backend.on("POST", kQueuedSave, unanswered);
        QVERIFY(awaitTask(f.push.processOutbox(true)).stoppedOnError);
        f.client.setTimeouts({});
        // Forgets the request that timed out, so the keys collected below are those of the second
        // pass alone.
        f.backend.clearRequests();
        f.backend.on("POST", kQueuedSave, FakeResponse::json(201, "{}"));

        const PushResult result = awaitTask(f.push.processOutbox(false));

        QCOMPARE(result.setAside, 0);
        QCOMPARE(result.delivered, 2);
        QStringList keys;
        for (const RecordedRequest& sent : f.backend.requestsTo("POST", kQueuedSave))
            keys << sent.header("Idempotency-Key");
        // Delivery follows the order of the queue, oldest first.
        QCOMPARE(keys, (QStringList{QStringLiteral("attempted"), QStringLiteral("fresh")}));
        QVERIFY(f.outbox().isEmpty());
    }

    // A later save of a register takes the place of its copy only while that copy was never sent: one
    // in flight, or set aside after an interrupted send, may have reached the server and stays.
    void aLaterSaveReplacesOnlyACopyNeverSent_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("queued") << OutboxStatus::queued << true;
        QTest::newRow("in flight") << OutboxStatus::processing << false;
        QTest::newRow("set aside after an interrupted send") << OutboxStatus::outcomeUnknown << false;
    }
    void aLaterSaveReplacesOnlyACopyNeverSent() {
        QFETCH(QString, status);
        QFETCH(bool, replaced);
        SyncFixture& f = fixture();
        AttendanceLocalRepository repository = local();
        saveOffline(repository, registerOf(2), QStringLiteral("first"), kDay, kTenant, kGrade5B);
        // Both saves name the same register and the retry count does not change, so the status set
        // here is what decides whether the first copy is replaced.
        f.setOutboxStatus(f.outbox().constFirst().id, status); // its retry count stays 0

        saveOffline(repository, registerOf(2, AttendanceStatus::late), QStringLiteral("second"), kDay,
                    kTenant, kGrade5B);

        QStringList keys;
        for (const SyncOutboxTableData& row : f.outbox())
            keys << row.idempotencyKey;
        QCOMPARE(keys, replaced ? QStringList{"second"} : (QStringList{"first", "second"}));
    }

    // Rows stored before a row's id named its school keep working: a register of their school still
    // finds them, a later save of that school updates them in place, and another school's save of the
    // same student and day leaves them alone.
    void rowsStoredWithoutTheirSchoolInTheIdKeepWorking() {
        SyncFixture& f = fixture();
        AttendanceLocalRepository repository = local();
        const QString otherSchool = QStringLiteral("school-1");
        // These ids lack the school, as older rows did: student 1 belongs to the signed-in school
        // and student 2 to another one.
        for (const auto& [id, school] :
             {std::pair{"att-1-2026-03-15", kTenant}, {"att-2-2026-03-15", otherSchool}}) {
            // Position 4 of the id is the character after "att-", so the student id comes out as 1
            // or 2.
            auto older = AttendanceTableCompanion::insert(
                QString::fromLatin1(id), school, QString(QLatin1Char(id[4])), kDay, QStringLiteral("absent"));
            older.syncStatus = QStringLiteral("pending_insert");
            awaitTask(f.database.insert(older));
        }
        saveOffline(repository, registerOf(2, AttendanceStatus::late), QStringLiteral("k"), kDay, kTenant,
                    kGrade5B);

        QStringList stored;
        for (const AttendanceTableData& row : attendanceRows(f))
            stored << row.localId + QLatin1Char(' ') + row.tenantId + QLatin1Char(' ') + row.status;
        // Student 1 keeps the older id and turns from absent to late. The older row of student 2
        // is of school-1 and stays absent, so this school's student 2 gets a new row whose id
        // names the school.
        QCOMPARE(stored, (QStringList{"att-1-2026-03-15 school-9 late", "att-2-2026-03-15 school-1 absent",
                                      "att-school-9:2-2026-03-15 school-9 present"}));

        f.backend.on("POST", kQueuedSave, FakeResponse::json(201, "{}"));
        QCOMPARE(awaitTask(f.push.processOutbox(true)).delivered, 1);
        QStringList statuses;
        for (const AttendanceTableData& row : attendanceRows(f))
            statuses << row.syncStatus;
        // The delivery marks both rows of the signed-in school, the one with the older id
        // included, and leaves school-1's row waiting.
        QCOMPARE(statuses, (QStringList{"synced", "pending_insert", "synced"}));
    }

    // A register goes only under the school that saved it; otherwise it waits, queued with a
    // note and never attempted, while the rows after it go.
    void anotherSchoolsRegisterWaits_data() {
        QTest::addColumn<QString>("rowsTenant");
        QTest::addColumn<QString>("signedIn"); // "": no school stored
        QTest::addColumn<bool>("rowsExist");
        QTest::addColumn<QString>("note"); // "": sent
        QTest::newRow("same school") << kTenant << kTenant << true << "";
        QTest::newRow("another school") << "school-1" << kTenant << true << "another school";
        QTest::newRow("no school signed in") << kTenant << "" << true << "no school is signed in";
        // The school is the one that saved the register, whatever became of its rows.
        QTest::newRow("rows gone") << kTenant << kTenant << false << "";
    }
    void anotherSchoolsRegisterWaits() {
        QFETCH(QString, rowsTenant);
        QFETCH(QString, signedIn);
        QFETCH(bool, rowsExist);
        QFETCH(QString, note);
        SyncFixture& f = fixture();
        AttendanceLocalRepository repository = local();
        saveOffline(repository, registerOf(2), QStringLiteral("first"), kDay, rowsTenant);
        // An empty condition matches the whole table, so no attendance row is left to tell the
        // school from.
        if (!rowsExist)
            awaitTask(f.database.deleteWhere<AttendanceTableData>({}));
        // Queued behind the register, this write shows whether the pass goes on past a register
        // that is held back.
        const qint64 marks = f.queue(QStringLiteral("ExamMarksBulk"));
        awaitTask(f.storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), signedIn));
        f.backend.on("POST", kQueuedSave, FakeResponse::json(201, "{}"));
        f.backend.on("POST", "/api/v1/exams/bulk/", FakeResponse::json(201, "{}"));

        const PushResult result = awaitTask(f.push.processOutbox(true));

        // Put back before the first check, because a failing check returns at once and would skip
        // it.
        awaitTask(f.storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), kTenant));
        QVERIFY(!f.outboxRow(marks)); // the pass went on
        QCOMPARE(f.backend.count("POST", kQueuedSave), note.isEmpty() ? 1 : 0);
        QCOMPARE(result.held, note.isEmpty() ? 0 : 1);
        if (note.isEmpty())
            return;
        const QList<SyncOutboxTableData> outbox = f.outbox();
        QCOMPARE(outbox.size(), 1);
        QCOMPARE(outbox[0].status, QStringLiteral("queued"));
        QCOMPARE(outbox[0].retryCount, 0);
        QVERIFY2(outbox[0].lastError.value_or(QString()).contains(note), qPrintable(*outbox[0].lastError));
    }
};

// No widget is made in these tests, so the main function without a GUI is enough. The moc file is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(AttendanceRepositoriesTest)
#include "tst_AttendanceRepositories.moc"
