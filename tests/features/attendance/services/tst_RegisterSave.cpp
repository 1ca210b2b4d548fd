#include "core/di/ServiceLocator.h"
#include "core/errors/StateError.h"
#include "core/network/SchoolSwitchHold.h"
#include "core/sync/OutboxVerification.h"
#include "core/sync/SendTurns.h"
#include "core/sync/SyncRows.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceOutbox.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/services/RegisterSave.h"
#include "support/BackendPaths.h"
#include "support/SyncFixture.h"

#include <QTest>
#include <mutex>

using Json = nlohmann::ordered_json;

Q_DECLARE_METATYPE(RegisterSaveOutcome)

namespace {
const QString& kOnlineSave = backend_path::kAttendanceStudentsBulk;
const QString& kQueuedSave = backend_path::kAttendanceBulk;
const QString kSchool = QStringLiteral("school-9"); // the fixture's signed-in school
const QDateTime kDay(QDate(2026, 3, 15), QTime(9, 30));

// A server that keeps each school's marks of the day and applies a key once, answering its repeat
// with the stored answer. It can cut the next answers before applying their write, or refuse them.
struct RegisterServer {
    std::mutex mutex;
    QMap<QString, QMap<QString, QString>> marks; // school → student → status
    QSet<QString> keys;
    int cutBeforeApplying = 0;
    int cutAfterApplying = 0;
    int refusing = 0;

    FakeResponse handle(const RecordedRequest& request) {
        const std::lock_guard lock(mutex);
        if (cutBeforeApplying > 0) {
            --cutBeforeApplying;
            return FakeResponse::dropped();
        }
        if (refusing > 0) {
            --refusing;
            return FakeResponse::json(400, R"({"detail":"The register of this day is closed."})");
        }
        QString key = request.header(QStringLiteral("Idempotency-Key"));
        if (key.isEmpty())
            key = request.header(QStringLiteral("X-Idempotency-Key"));
        const QByteArray answer = R"({"date":"2026-03-15","saved":2})";
        if (keys.contains(key))
            return FakeResponse::replayed(answer);
        keys.insert(key);
        const Json body = Json::parse(request.body.toStdString());
        for (const Json& record : body["records"])
            marks[request.header(QStringLiteral("X-Tenant-ID"))]
                 [QString::fromStdString(record["student"].get<std::string>())] =
                     QString::fromStdString(record["status"].get<std::string>());
        if (cutAfterApplying > 0) {
            --cutAfterApplying;
            return FakeResponse::dropped();
        }
        return FakeResponse::json(201, answer);
    }

    QString markOf(const QString& school, const QString& student) {
        const std::lock_guard lock(mutex);
        return marks.value(school).value(student);
    }
};

// A register of two students, the first marked `firstStatus`; Grade 9 A holds students 1 and 2.
QList<AttendanceRowModel> registerMarking(const QString& firstStatus,
                                          const QStringList& students = {QStringLiteral("1"),
                                                                         QStringLiteral("2")}) {
    return {
        {students[0], QStringLiteral("ADM-") + students[0], QStringLiteral("Asha Rao"), firstStatus, {}, {}},
        {students[1],
         QStringLiteral("ADM-") + students[1],
         QStringLiteral("Ravi Das"),
         AttendanceStatus::present,
         {},
         {}}};
}

QueuedRegister grade9A(const QString& school = kSchool) {
    return {school, QStringLiteral("Grade 9"), QStringLiteral("A"), QStringLiteral("2026-03-15")};
}

// Another class of the same school and day, with students 3 and 4: its saves share the turn of
// Grade 9 A but never retire its copies.
QueuedRegister grade10B() {
    return {kSchool, QStringLiteral("Grade 10"), QStringLiteral("B"), QStringLiteral("2026-03-15")};
}
const QStringList kGrade10B{QStringLiteral("3"), QStringLiteral("4")};

// The requests whose body carries `status`.
int requestsCarrying(const FakeBackend& backend, const char* status) {
    int count = 0;
    for (const RecordedRequest& request : backend.requests())
        count += request.body.contains(status) ? 1 : 0;
    return count;
}

// The requests sent under the idempotency key `key`.
int requestsKeyed(const FakeBackend& backend, const QString& key) {
    int count = 0;
    for (const RecordedRequest& request : backend.requests())
        count += request.header(QStringLiteral("Idempotency-Key")) == key ? 1 : 0;
    return count;
}

// The schools the server's writes were sent under.
QSet<QString> schoolsWritten(const FakeBackend& backend) {
    QSet<QString> schools;
    for (const RecordedRequest& request : backend.requests()) {
        if (request.method == QLatin1String("POST"))
            schools << request.header(QStringLiteral("X-Tenant-ID")) + QLatin1Char('|') +
                           request.header(QStringLiteral("X-School-ID"));
    }
    return schools;
}
} // namespace

// A whole register saved through the server, and what its queued copies do afterwards.
class RegisterSaveTest : public SyncFixtureTest {
    Q_OBJECT

    std::shared_ptr<RegisterServer> m_server;

    void serve(bool online) {
        SyncFixture& f = fixture();
        m_server = std::make_shared<RegisterServer>();
        for (const QString& path : {kOnlineSave, kQueuedSave}) {
            std::shared_ptr<RegisterServer> server = m_server;
            f.backend.on("POST", path,
                         [server](const RecordedRequest& request) { return server->handle(request); });
        }
        ServiceLocator& locator = ServiceLocator::instance();
        AppDatabase* database = &f.database;
        locator.registerLazySingleton<AttendanceLocalRepository>(
            [database] { return std::make_unique<AttendanceLocalRepository>(*database); });
        if (!online)
            return;
        DioClient* client = &f.client;
        locator.registerLazySingleton<AttendanceRemoteRepository>(
            [client] { return std::make_unique<AttendanceRemoteRepository>(*client); });
    }

    RegisterSaveOutcome save(const QString& firstStatus, const QueuedRegister& taken = grade9A()) {
        return awaitTask(saveRegister(registerMarking(firstStatus), kDay, taken));
    }

    // An older copy of the register in doubt: its save was cut before the server applied it. Hands
    // back the copy's key, none when the save ended otherwise.
    QString queueAnOlderCopyInDoubt() {
        serve(true);
        m_server->cutBeforeApplying = 1;
        const RegisterSaveOutcome outcome = save(AttendanceStatus::absent);
        const QList<SyncOutboxTableData> outbox = fixture().outbox();
        if (outcome != RegisterSaveOutcome::inDoubt || outbox.size() != 1)
            return {};
        return outbox.constFirst().idempotencyKey;
    }

    // Synchronisation passes in turn: "O" ordinary, "R" after the network came back, "S" every
    // set-aside write sent again from the synchronisation centre and an ordinary pass, "A" the
    // oldest set-aside write alone sent again and an ordinary pass.
    void runPasses(const QString& passes) {
        SyncFixture& f = fixture();
        for (const QChar pass : passes) {
            if (pass == QLatin1Char('S') || pass == QLatin1Char('A')) {
                // Sending a copy again may have queued a newer one in its place.
                bool first = true;
                for (const SyncOutboxTableData& row : f.outbox()) {
                    if (row.status != OutboxStatus::outcomeUnknown)
                        continue;
                    const OutboxVerification::SendAgain sent =
                        awaitTask(OutboxVerification::sendAgain(f.database, f.targets, row.id));
                    QVERIFY(!first || sent != OutboxVerification::SendAgain::notSetAside);
                    first = false;
                    if (pass == QLatin1Char('A'))
                        break;
                }
            }
            awaitTask(f.push.processOutbox(pass != QLatin1Char('R')));
        }
    }

    void signIn(const QString& school) {
        awaitTask(fixture().storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), school));
    }

    // Makes every `event` ("DELETE", "INSERT", "UPDATE") on `table` fail, as a store that refuses
    // a write would, until `refuse` is called with false.
    void refuseWrites(const QString& table, const QString& event, bool refuse) {
        const QString trigger = QStringLiteral("refuse_%1_%2").arg(table, event.toLower());
        const QString sql =
            refuse ? QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 BEFORE %2 ON %3 BEGIN SELECT "
                                    "RAISE(ABORT, 'disk refused the write'); END;")
                         .arg(trigger, event, table)
                   : QStringLiteral("DROP TRIGGER IF EXISTS temp.%1;").arg(trigger);
        awaitTask(fixture().database.transaction(
            [&sql](DatabaseSession& session) { session.connection().execute(sql); }));
    }
    void refuseOutboxRemovals(bool refuse) {
        refuseWrites(QStringLiteral("sync_outbox_table"), "DELETE", refuse);
    }
    // The marks that a recorded save makes older copies.
    void refuseRecordedMarks(bool refuse) {
        refuseWrites(QStringLiteral("sync_outbox_recorded_table"), "INSERT", refuse);
    }

    AttendanceTableData storedMarkOf(const QString& student) {
        return *awaitTask(fixture().database.getAttendanceById(
            AttendanceOutbox::rowId(kSchool, student, QStringLiteral("2026-03-15"))));
    }

    qint64 pendingRows() {
        return awaitTask(fixture().database.select<AttendanceTableData>(Query{SyncRows::isPending(), {}, {}}))
            .size();
    }

private Q_SLOTS:
    void cleanup() {
        ServiceLocator::instance().reset();
        signIn(kSchool);
        refuseOutboxRemovals(false);
        refuseRecordedMarks(false);
        refuseWrites(QStringLiteral("attendance_table"), "UPDATE", false);
    }

    // A first save in doubt (its answer cut before the server applied it) and a later save the
    // server records: whatever passes follow, the day keeps the later marks and no copy waits.
    void aRecordedSaveRetiresAnOlderCopyInDoubt_data() {
        QTest::addColumn<bool>("laterReachesServer"); // false: queued while unreachable
        QTest::addColumn<QString>("passes");
        QTest::newRow("recorded online, ordinary passes") << true << "OO";
        QTest::newRow("recorded online, reconnection and send again") << true << "RSO";
        QTest::newRow("queued, delivered on reconnection, send again") << false << "RSO";
        QTest::newRow("queued, ordinary passes") << false << "OO";
    }
    void aRecordedSaveRetiresAnOlderCopyInDoubt() {
        QFETCH(bool, laterReachesServer);
        QFETCH(QString, passes);
        SyncFixture& f = fixture();
        serve(true);
        m_server->cutBeforeApplying = 1;
        QCOMPARE(save(AttendanceStatus::absent), RegisterSaveOutcome::inDoubt);
        QCOMPARE(f.outbox().size(), 1);

        if (laterReachesServer) {
            QCOMPARE(save(AttendanceStatus::late), RegisterSaveOutcome::recorded);
            QVERIFY(f.outbox().isEmpty());
        } else {
            f.makeServerUnreachable();
            QCOMPARE(save(AttendanceStatus::late), RegisterSaveOutcome::waiting);
            f.client.updateBaseUrl(f.backend.url("/api/v1"));
            QCOMPARE(f.outbox().size(), 2); // a copy that went once is never replaced
        }
        runPasses(passes);

        QCOMPARE(m_server->markOf(kSchool, "1"), QStringLiteral("LATE"));
        QVERIFY(f.outbox().isEmpty());
        QCOMPARE(pendingRows(), 0);
        // The row kept here holds what the server recorded.
        QCOMPARE(awaitTask(f.database.getAttendanceById(QStringLiteral("att-school-9:1-2026-03-15")))->status,
                 QStringLiteral("late"));
    }

    // A newer save supersedes an older copy in doubt as soon as it is recorded here: the older copy is
    // never sent again, even when the server then refuses the newer one.
    void aRefusedSaveStillSupersedesAnOlderCopy() {
        SyncFixture& f = fixture();
        const QString olderKey = queueAnOlderCopyInDoubt();
        QVERIFY(!olderKey.isEmpty());
        m_server->refusing = 1;
        bool refused = false;
        try {
            save(AttendanceStatus::late);
        } catch (const std::exception&) {
            refused = true;
        }
        QVERIFY(refused);

        runPasses(QStringLiteral("ORSO"));

        QCOMPARE(requestsKeyed(f.backend, olderKey), 1); // the attempt cut before it was applied
        QCOMPARE(m_server->markOf(kSchool, "1"), QString());
        QVERIFY(f.outbox().isEmpty());
    }

    // A save made while an older copy of its register is on its way waits for that send to end, so
    // the server takes the later marks last.
    void aSaveWaitsForAnOlderCopyOnItsWay() {
        SyncFixture& f = fixture();
        const QString olderKey = queueAnOlderCopyInDoubt();
        QVERIFY(!olderKey.isEmpty());
        const int gate = f.backend.hold([olderKey](const RecordedRequest& request) {
            return request.header(QStringLiteral("Idempotency-Key")) == olderKey;
        });

        QCoro::Task<PushResult> pass = f.push.processOutbox(true);
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        QCoro::Task<RegisterSaveOutcome> later =
            saveRegister(registerMarking(AttendanceStatus::late), kDay, grade9A());
        // The later save is suspended in its turn, not merely told to wait, and none of its
        // requests has left while the older copy is held.
        QTRY_COMPARE(SendTurns::shared().waitingFor(grade9A().sendTurn()), 1);
        QCOMPARE(f.backend.count("POST", kOnlineSave), 2); // the first attempt and the held copy
        f.backend.release(gate);

        QCOMPARE(awaitTask(std::move(pass)).delivered, 1);
        QCOMPARE(awaitTask(std::move(later)), RegisterSaveOutcome::recorded);
        QCOMPARE(m_server->markOf(kSchool, "1"), QStringLiteral("LATE"));
        // The server took the older copy's replay before the later save.
        QStringList keys;
        for (const RecordedRequest& request : f.backend.requestsTo("POST", kOnlineSave))
            keys << request.header(QStringLiteral("Idempotency-Key"));
        QCOMPARE(keys.size(), 3);
        QCOMPARE(keys[1], olderKey);
        QVERIFY(keys[2] != olderKey);
        QVERIFY(f.outbox().isEmpty());
    }

    // A pass that waited for its turn while a save of the same register ran sends nothing that save
    // retired meanwhile.
    void aPassSendsNoCopyASaveRetiredWhileItWaited() {
        SyncFixture& f = fixture();
        const QString olderKey = queueAnOlderCopyInDoubt();
        QVERIFY(!olderKey.isEmpty());
        const int gate =
            f.backend.hold([](const RecordedRequest& request) { return request.body.contains("LATE"); });
        QCoro::Task<RegisterSaveOutcome> later =
            saveRegister(registerMarking(AttendanceStatus::late), kDay, grade9A());
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);

        QCoro::Task<PushResult> pass = f.push.processOutbox(true);
        QTRY_COMPARE(SendTurns::shared().waitingFor(grade9A().sendTurn()), 1);
        f.backend.release(gate);

        QCOMPARE(awaitTask(std::move(later)), RegisterSaveOutcome::recorded);
        QCOMPARE(awaitTask(std::move(pass)).delivered, 0);
        QCOMPARE(requestsKeyed(f.backend, olderKey), 1); // the attempt cut before it was applied
        QCOMPARE(m_server->markOf(kSchool, "1"), QStringLiteral("LATE"));
        QVERIFY(f.outbox().isEmpty());
    }

    // A school switch that lands after a queued register's school was checked, while it waits for its
    // turn, keeps it here: no write leaves under another school, and it goes once its school is
    // signed in again.
    void aSwitchWhileAQueuedRegisterWaitsHoldsIt() {
        SyncFixture& f = fixture();
        serve(true);
        f.makeServerUnreachable();
        QCOMPARE(save(AttendanceStatus::absent), RegisterSaveOutcome::waiting);
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        const int gate =
            f.backend.hold([](const RecordedRequest& request) { return request.body.contains("LEAVE"); });
        QCoro::Task<RegisterSaveOutcome> other =
            saveRegister(registerMarking(AttendanceStatus::leave, kGrade10B), kDay, grade10B());
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        QCoro::Task<PushResult> pass = f.push.processOutbox(true);
        QTRY_COMPARE(SendTurns::shared().waitingFor(grade9A().sendTurn()), 1);

        signIn(QStringLiteral("school-1"));
        f.backend.release(gate);

        QCOMPARE(awaitTask(std::move(other)), RegisterSaveOutcome::recorded); // it left before the switch
        QCOMPARE(awaitTask(std::move(pass)).held, 1);
        QCOMPARE(requestsCarrying(f.backend, "ABSENT"), 0);
        const SyncOutboxTableData held = f.outbox().constFirst();
        QCOMPARE(held.status, OutboxStatus::queued);
        QCOMPARE(held.retryCount, 0);
        QVERIFY2(held.lastError.value_or(QString()).contains("another school"), qPrintable(*held.lastError));

        signIn(kSchool);
        QCOMPARE(awaitTask(f.push.processOutbox(true)).delivered, 1);
        QCOMPARE(m_server->markOf(kSchool, "1"), QStringLiteral("ABSENT"));
        QCOMPARE(schoolsWritten(f.backend), QSet<QString>{QStringLiteral("school-9|school-9")});
        QVERIFY(f.outbox().isEmpty());
    }

    // A save that waits for its turn while the school switches is not sent under the new school: it
    // waits here for its own, and goes once that school is signed in again.
    void aSwitchWhileASaveWaitsKeepsItForItsSchool() {
        SyncFixture& f = fixture();
        serve(true);
        f.makeServerUnreachable();
        QCOMPARE(
            awaitTask(saveRegister(registerMarking(AttendanceStatus::leave, kGrade10B), kDay, grade10B())),
            RegisterSaveOutcome::waiting);
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        const int gate =
            f.backend.hold([](const RecordedRequest& request) { return request.body.contains("LEAVE"); });
        QCoro::Task<PushResult> pass = f.push.processOutbox(true);
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        QCoro::Task<RegisterSaveOutcome> later =
            saveRegister(registerMarking(AttendanceStatus::late), kDay, grade9A());
        QTRY_COMPARE(SendTurns::shared().waitingFor(grade9A().sendTurn()), 1);

        signIn(QStringLiteral("school-1"));
        f.backend.release(gate);

        QCOMPARE(awaitTask(std::move(pass)).delivered, 1); // it left before the switch
        QCOMPARE(awaitTask(std::move(later)), RegisterSaveOutcome::waitingForSchool);
        QCOMPARE(requestsCarrying(f.backend, "LATE"), 0);
        QCOMPARE(awaitTask(f.push.processOutbox(true)).held, 1);

        signIn(kSchool);
        QCOMPARE(awaitTask(f.push.processOutbox(true)).delivered, 1);
        QCOMPARE(m_server->markOf(kSchool, "1"), QStringLiteral("LATE"));
        QCOMPARE(schoolsWritten(f.backend), QSet<QString>{QStringLiteral("school-9|school-9")});
        QVERIFY(f.outbox().isEmpty());
    }

    // The server recorded a save, but this computer cannot settle it (a full disk refuses the
    // removal of copies): the save says so, its copy stays here as the newest, and no older copy is
    // sent whatever passes follow; all settle once the store writes again.
    void aSaveThisComputerCannotSettleKeepsItsCopyNewest_data() {
        QTest::addColumn<QString>("passes");
        QTest::newRow("ordinary passes") << "OO";
        QTest::newRow("reconnection and send again") << "RSO";
    }
    void aSaveThisComputerCannotSettleKeepsItsCopyNewest() {
        QFETCH(QString, passes);
        SyncFixture& f = fixture();
        const QString olderKey = queueAnOlderCopyInDoubt();
        QVERIFY(!olderKey.isEmpty());
        refuseOutboxRemovals(true);

        QCOMPARE(save(AttendanceStatus::late), RegisterSaveOutcome::recordedUnsettled);
        // The rows kept here took the marks when the save was recorded, before it left.
        QCOMPARE(storedMarkOf("1").status, AttendanceStatus::late);
        runPasses(passes);

        QCOMPARE(requestsKeyed(f.backend, olderKey), 1); // the attempt cut before it was applied
        QCOMPARE(m_server->markOf(kSchool, "1"), QStringLiteral("LATE"));
        QCOMPARE(f.outbox().size(), 2);
        refuseOutboxRemovals(false);
        runPasses(QStringLiteral("O"));
        QCOMPARE(requestsKeyed(f.backend, olderKey), 1);
        QCOMPARE(m_server->markOf(kSchool, "1"), QStringLiteral("LATE"));
        QVERIFY(f.outbox().isEmpty());
        QCOMPARE(storedMarkOf("1").status, AttendanceStatus::late);
        QCOMPARE(pendingRows(), 0);
    }

    // An older copy in doubt that the server never applied, and a newer copy it applied whose answer
    // was lost: whatever passes and "Send again" follow, the older never goes before the newer, so
    // the server keeps the newer marks, and so does this computer. Also when the store refuses the
    // mark while the newer copy's delivery is written.
    void anOlderCopyNeverGoesBeforeANewerOne_data() {
        QTest::addColumn<QString>("passes");
        QTest::addColumn<bool>("refuseMarkOnce");
        QTest::newRow("ordinary passes") << "OO" << false;
        QTest::newRow("reconnection, send again the older") << "RAO" << false;
        QTest::newRow("reconnection, send again both") << "RSO" << false;
        QTest::newRow("delivery's mark refused once") << "OO" << true;
    }
    void anOlderCopyNeverGoesBeforeANewerOne() {
        QFETCH(QString, passes);
        QFETCH(bool, refuseMarkOnce);
        SyncFixture& f = fixture();
        const QString olderKey = queueAnOlderCopyInDoubt();
        QVERIFY(!olderKey.isEmpty());
        m_server->cutAfterApplying = 1;
        QCOMPARE(save(AttendanceStatus::late), RegisterSaveOutcome::inDoubt);
        QCOMPARE(m_server->markOf(kSchool, "1"), QStringLiteral("LATE"));
        QCOMPARE(f.outbox().size(), 2);

        if (refuseMarkOnce) {
            refuseRecordedMarks(true);
            runPasses(QStringLiteral("O"));
            QCOMPARE(f.outbox().size(), 1); // the older copy is retired; the newer waits to be settled
            refuseRecordedMarks(false);
        }
        runPasses(passes);

        QCOMPARE(requestsKeyed(f.backend, olderKey), 1); // the attempt cut before it was applied
        QCOMPARE(m_server->markOf(kSchool, "1"), QStringLiteral("LATE"));
        QVERIFY(f.outbox().isEmpty());
        QCOMPARE(pendingRows(), 0);
        QCOMPARE(storedMarkOf("1").status, AttendanceStatus::late);
    }

    // A store that cannot record the register refuses the save before anything leaves, saying why:
    // an online save never goes without its copy here, which a later start would need to settle it.
    void aSaveTheStoreCannotRecordIsNeverSent_data() {
        QTest::addColumn<QString>("refusedTable");
        QTest::addColumn<bool>("olderInDoubt"); // false: the older copy waits, never sent
        QTest::newRow("its copy refused") << "sync_outbox_table" << false;
        // The mark that keeps the older copy from being sent is part of the recording.
        QTest::newRow("its mark over an older copy refused") << "sync_outbox_recorded_table" << true;
    }
    void aSaveTheStoreCannotRecordIsNeverSent() {
        QFETCH(QString, refusedTable);
        QFETCH(bool, olderInDoubt);
        SyncFixture& f = fixture();
        if (olderInDoubt) {
            QVERIFY(!queueAnOlderCopyInDoubt().isEmpty());
        } else {
            serve(true);
            f.makeServerUnreachable();
            QCOMPARE(save(AttendanceStatus::absent), RegisterSaveOutcome::waiting);
            f.client.updateBaseUrl(f.backend.url("/api/v1"));
        }
        const int sentBefore = f.backend.count("POST", kOnlineSave);
        refuseWrites(refusedTable, "INSERT", true);
        QString told;
        try {
            save(AttendanceStatus::late);
        } catch (const StateError& error) {
            told = QString::fromUtf8(error.what());
        }
        refuseWrites(refusedTable, "INSERT", false);
        QVERIFY2(told.contains("could not be kept on this computer, so nothing was sent"), qPrintable(told));
        QCOMPARE(f.backend.count("POST", kOnlineSave), sentBefore);
        QCOMPARE(storedMarkOf("1").status, AttendanceStatus::absent);
        QCOMPARE(f.outbox().size(), 1);
    }

    // A register save held back by the school check says what held it, not that the server could not
    // be reached: another school signed in, or a switch under way (which is no change of school yet).
    // Either way it waits here, unsent, for its school.
    void aSaveHeldForItsSchoolSaysSo_data() {
        QTest::addColumn<bool>("switching");
        QTest::addColumn<RegisterSaveOutcome>("outcome");
        QTest::addColumn<QString>("told");
        QTest::newRow("another school signed in")
            << false << RegisterSaveOutcome::waitingForSchool
            << "The active school changed before the register of 2 students was sent, so nothing was sent.";
        QTest::newRow("a switch under way")
            << true << RegisterSaveOutcome::waitingForSwitch
            << "The active school was being switched when the register of 2 students would have been sent, "
               "so nothing was sent.";
    }
    void aSaveHeldForItsSchoolSaysSo() {
        QFETCH(bool, switching);
        QFETCH(RegisterSaveOutcome, outcome);
        QFETCH(QString, told);
        SyncFixture& f = fixture();
        serve(true);
        std::optional<SchoolSwitchHold> hold;
        if (switching)
            hold.emplace();
        else
            signIn(QStringLiteral("school-1"));
        QCOMPARE(save(AttendanceStatus::absent), outcome);
        QCOMPARE(f.backend.count("POST", kOnlineSave), 0);
        QCOMPARE(f.outbox().size(), 1);
        const SaveOutcome words = registerSaveTold(outcome, 2);
        QCOMPARE(words.tone, SaveOutcome::Tone::warning);
        QVERIFY2(words.text.startsWith(told), qPrintable(words.text));
    }

    // A register queued by an earlier release names itself by its key and no school. Saved again and
    // recorded, the register retires that copy too: the server keeps the later marks, and so do the
    // rows kept here.
    void anEarlierReleasesRegisterIsRetired_data() {
        QTest::addColumn<bool>("laterReachesServer"); // false: queued while unreachable
        QTest::addColumn<QString>("passes");
        QTest::newRow("recorded online") << true << "OO";
        QTest::newRow("queued, delivered on reconnection") << false << "RSO";
    }
    void anEarlierReleasesRegisterIsRetired() {
        QFETCH(bool, laterReachesServer);
        QFETCH(QString, passes);
        SyncFixture& f = fixture();
        serve(true);
        for (const QString& student : {QStringLiteral("1"), QStringLiteral("2")}) {
            auto row = AttendanceTableCompanion::insert(AttendanceOutbox::legacyRowId(student, "2026-03-15"),
                                                        kSchool, student, kDay, AttendanceStatus::absent);
            row.syncStatus = QStringLiteral("pending_insert");
            awaitTask(f.database.insert(row));
        }
        const QString olderKey = QStringLiteral("att-bulk-2026-03-15-1773561600123");
        const qint64 older =
            f.queue(AttendanceOutbox::bulkTarget, QStringLiteral("/attendance/bulk/"),
                    QStringLiteral(
                        R"({"date":"2026-03-15","records":[{"student":"1","status":"ABSENT","remarks":""},)"
                        R"({"student":"2","status":"ABSENT","remarks":""}]})"),
                    olderKey, olderKey);

        if (laterReachesServer) {
            QCOMPARE(save(AttendanceStatus::late), RegisterSaveOutcome::recorded);
        } else {
            // Its attempt went unanswered: a reconnection sets it aside.
            SyncOutboxTableCompanion sentOnce;
            sentOnce.retryCount = qint64{1};
            awaitTask(f.database.updateOutboxRow(older, sentOnce));
            f.makeServerUnreachable();
            QCOMPARE(save(AttendanceStatus::late), RegisterSaveOutcome::waiting);
            f.client.updateBaseUrl(f.backend.url("/api/v1"));
        }
        runPasses(passes);

        QCOMPARE(requestsKeyed(f.backend, olderKey), 0);
        QCOMPARE(m_server->markOf(kSchool, "1"), QStringLiteral("LATE"));
        QVERIFY(f.outbox().isEmpty());
        QCOMPARE(pendingRows(), 0);
        const AttendanceTableData kept =
            *awaitTask(f.database.getAttendanceById(AttendanceOutbox::legacyRowId("1", "2026-03-15")));
        QCOMPARE(kept.status, AttendanceStatus::late);
    }

    // Two schools whose students share ids: each school's offline save keeps its own rows, and each
    // register goes to its own school only.
    void schoolsSharingStudentIdsKeepTheirOwnRegisters() {
        SyncFixture& f = fixture();
        serve(false);
        const QString schoolA = QStringLiteral("school-1");
        const QString schoolB = QStringLiteral("school-2");
        QCOMPARE(save(AttendanceStatus::absent, grade9A(schoolA)), RegisterSaveOutcome::storedLocally);
        QCOMPARE(save(AttendanceStatus::late, grade9A(schoolB)), RegisterSaveOutcome::storedLocally);

        const auto marksOf = [&f](const QString& school) {
            QStringList marks;
            for (const AttendanceTableData& row : awaitTask(f.database.select<AttendanceTableData>(
                     Query{col::eq(QStringLiteral("tenant_id"), school),
                           {{QStringLiteral("student_local_id")}},
                           {}})))
                marks << row.studentLocalId + QLatin1Char(':') + row.status + QLatin1Char(':') +
                             row.syncStatus;
            return marks;
        };
        QCOMPARE(marksOf(schoolA), (QStringList{"1:absent:pending_insert", "2:present:pending_insert"}));
        QCOMPARE(marksOf(schoolB), (QStringList{"1:late:pending_insert", "2:present:pending_insert"}));

        for (const QString& signedIn : {schoolB, schoolA}) {
            awaitTask(f.storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), signedIn));
            awaitTask(f.push.processOutbox(true));
        }
        awaitTask(f.storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), kSchool));

        QCOMPARE(f.backend.count("POST", kQueuedSave), 2);
        QCOMPARE(m_server->markOf(schoolA, "1"), QStringLiteral("ABSENT"));
        QCOMPARE(m_server->markOf(schoolB, "1"), QStringLiteral("LATE"));
        QVERIFY(f.outbox().isEmpty());
        QCOMPARE(marksOf(schoolA), (QStringList{"1:absent:synced", "2:present:synced"}));
        QCOMPARE(marksOf(schoolB), (QStringList{"1:late:synced", "2:present:synced"}));
    }
};

QTEST_GUILESS_MAIN(RegisterSaveTest)
#include "tst_RegisterSave.moc"
