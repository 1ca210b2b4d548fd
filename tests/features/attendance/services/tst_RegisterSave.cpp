#include "core/di/ServiceLocator.h"
#include "core/sync/OutboxVerification.h"
#include "core/sync/SendTurns.h"
#include "core/sync/SyncRows.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/services/RegisterSave.h"
#include "support/SyncFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <mutex>

using Json = nlohmann::ordered_json;

Q_DECLARE_METATYPE(RegisterSaveOutcome)

namespace {
const QString kOnlineSave = QStringLiteral("/api/v1/attendance/students/bulk/");
const QString kQueuedSave = QStringLiteral("/api/v1/attendance/bulk/");
const QString kSchool = QStringLiteral("school-9"); // the fixture's signed-in school
const QDateTime kDay(QDate(2026, 3, 15), QTime(9, 30));

// A server that keeps each school's marks of the day and applies a key once, answering its repeat
// with the stored answer. It can cut the next answers before applying their write.
struct RegisterServer {
    std::mutex mutex;
    QMap<QString, QMap<QString, QString>> marks; // school → student → status
    QSet<QString> keys;
    int cutBeforeApplying = 0;

    FakeResponse handle(const RecordedRequest& request) {
        const std::lock_guard lock(mutex);
        if (cutBeforeApplying > 0) {
            --cutBeforeApplying;
            return FakeResponse::dropped();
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
        return FakeResponse::json(201, answer);
    }

    QString markOf(const QString& school, const QString& student) {
        const std::lock_guard lock(mutex);
        return marks.value(school).value(student);
    }
};

QList<AttendanceRowModel> registerMarking(const QString& firstStatus) {
    return {{QStringLiteral("1"), QStringLiteral("ADM-1"), QStringLiteral("Asha Rao"), firstStatus, {}, {}},
            {QStringLiteral("2"),
             QStringLiteral("ADM-2"),
             QStringLiteral("Ravi Das"),
             AttendanceStatus::present,
             {},
             {}}};
}

QueuedRegister grade9A(const QString& school = kSchool) {
    return {school, QStringLiteral("Grade 9"), QStringLiteral("A"), QStringLiteral("2026-03-15")};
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

    // Synchronisation passes in turn: "O" ordinary, "R" after the network came back, "S" every
    // set-aside write sent again from the synchronisation centre and an ordinary pass.
    void runPasses(const QString& passes) {
        SyncFixture& f = fixture();
        for (const QChar pass : passes) {
            if (pass == QLatin1Char('S')) {
                for (const SyncOutboxTableData& row : f.outbox())
                    if (row.status == OutboxStatus::outcomeUnknown)
                        QVERIFY(awaitTask(OutboxVerification::sendAgain(f.database, row.id)));
            }
            awaitTask(f.push.processOutbox(pass != QLatin1Char('R')));
        }
    }

    qint64 pendingRows() {
        return awaitTask(fixture().database.select<AttendanceTableData>(Query{SyncRows::isPending(), {}, {}}))
            .size();
    }

private Q_SLOTS:
    void cleanup() { ServiceLocator::instance().reset(); }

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

    // A save made while an older copy of its register is on its way waits for that send to end, so
    // the server takes the later marks last.
    void aSaveWaitsForAnOlderCopyOnItsWay() {
        SyncFixture& f = fixture();
        serve(true);
        m_server->cutBeforeApplying = 1;
        QCOMPARE(save(AttendanceStatus::absent), RegisterSaveOutcome::inDoubt);
        const QString olderKey = f.outbox().constFirst().idempotencyKey;
        const int gate = f.backend.hold([olderKey](const RecordedRequest& request) {
            return request.header(QStringLiteral("Idempotency-Key")) == olderKey;
        });
        QSignalSpy waits(&SendTurns::shared(), &SendTurns::waiting);

        QCoro::Task<PushResult> pass = f.push.processOutbox(true);
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        QCoro::Task<RegisterSaveOutcome> later =
            saveRegister(registerMarking(AttendanceStatus::late), kDay, grade9A());
        // Racing, the later save would be applied while the older copy is held.
        QTRY_VERIFY(!waits.isEmpty() || m_server->markOf(kSchool, "1") == QStringLiteral("LATE"));
        f.backend.release(gate);

        QCOMPARE(awaitTask(std::move(pass)).delivered, 1);
        QCOMPARE(awaitTask(std::move(later)), RegisterSaveOutcome::recorded);
        QCOMPARE(m_server->markOf(kSchool, "1"), QStringLiteral("LATE"));
        QVERIFY(f.outbox().isEmpty());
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
