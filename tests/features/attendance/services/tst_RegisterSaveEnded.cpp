#include "core/di/ServiceLocator.h"
#include "core/storage/database/DatabaseSession.h"
#include "core/sync/SyncRows.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceOutbox.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/services/RegisterSave.h"
#include "support/BackendPaths.h"
#include "support/SyncFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <mutex>
#include <sqlite3.h>

using Json = nlohmann::ordered_json;

// The process is ended at each step of an online save of a register whose older copy waits here,
// and a fresh process opens the same store and runs its first pass: the server and this computer end
// with the same marks, the newest ones whenever the save was recorded here.
//
// The save runs in a child process: this test program started again with kChildEnv set to the
// point at which it ends. The server's side of the save is this process's fake backend.

namespace {
const QString& kOnlineSave = backend_path::kAttendanceStudentsBulk;
const QString kSchool = QStringLiteral("school-9");
const QDateTime kDay(QDate(2026, 3, 15), QTime(9, 30));
const char* const kChildEnv = "ORVO_ENDED_SAVE_AT";

// Where the child process ends.
namespace endat {
const QString recordingCommit = QStringLiteral("recording-commit"); // inside the commit that records it
const QString beforeApplied = QStringLiteral("before-applied");     // its request at the server, unapplied
const QString answerHeld = QStringLiteral("answer-held");           // applied, the answer not yet sent
const QString deliveryCommit = QStringLiteral("delivery-commit");   // inside the commit that settles it
const QString never = QStringLiteral("never");                      // the save ends by itself
} // namespace endat

QueuedRegister grade9A() {
    return {kSchool, QStringLiteral("Grade 9"), QStringLiteral("A"), QStringLiteral("2026-03-15")};
}

QList<AttendanceRowModel> registerMarking(const QString& firstStatus) {
    return {{QStringLiteral("1"), QStringLiteral("ADM-1"), QStringLiteral("Asha Rao"), firstStatus, {}, {}},
            {QStringLiteral("2"),
             QStringLiteral("ADM-2"),
             QStringLiteral("Ravi Das"),
             AttendanceStatus::present,
             {},
             {}}};
}

void registerRepositories(AppDatabase& database, DioClient& client) {
    ServiceLocator& locator = ServiceLocator::instance();
    locator.registerLazySingleton<AttendanceLocalRepository>(
        [&database] { return std::make_unique<AttendanceLocalRepository>(database); });
    locator.registerLazySingleton<AttendanceRemoteRepository>(
        [&client] { return std::make_unique<AttendanceRemoteRepository>(client); });
}

// The commit at which the child ends, counted from the start of the save.
std::atomic<int> g_commitsToKill{0};

int endInsideCommit(void*) {
    if (g_commitsToKill.load() > 0 && --g_commitsToKill == 0)
        std::raise(SIGKILL);
    return 0;
}

// The child: saves the register online ("LATE" for student 1) against the parent's backend, in the
// parent's store, and ends where kChildEnv says.
int runChild() {
    const QString at = qEnvironmentVariable(kChildEnv);
    QTemporaryDir tokens;
    FileSecureKeyValueStore store{tokens.path()};
    SecureStorageService storage{store};
    DioClient client{storage};
    client.updateBaseUrl(qEnvironmentVariable("ORVO_ENDED_SAVE_URL"));
    awaitTask(storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), kSchool));
    TestKeyStore keys;
    keys.key = qEnvironmentVariable("ORVO_ENDED_SAVE_KEY");
    std::unique_ptr<AppDatabase> database =
        makeTestDatabase(keys, qEnvironmentVariable("ORVO_ENDED_SAVE_STORE"));
    DatabaseSession* session = awaitTask(database->session());
    registerRepositories(*database, client);
    if (at == endat::recordingCommit)
        g_commitsToKill = 1;
    else if (at == endat::deliveryCommit)
        g_commitsToKill = 2;
    sqlite3_commit_hook(session->connection().handle(), endInsideCommit, nullptr);
    const RegisterSaveOutcome outcome =
        awaitTask(saveRegister(registerMarking(AttendanceStatus::late), kDay, grade9A()));
    return outcome == RegisterSaveOutcome::recorded ? 0 : 3;
}

// The server: each school's marks of the day, a key applied once and its repeat answered with the
// stored answer; it ends the child at the request when told to.
struct EndingServer {
    std::mutex mutex;
    QMap<QString, QString> marks; // student → status
    QSet<QString> keys;
    QString endAt;
    std::atomic<qint64> child{0};

    FakeResponse handle(const RecordedRequest& request) {
        const std::lock_guard lock(mutex);
        const QString key = request.header(QStringLiteral("Idempotency-Key"));
        const QByteArray answer = R"({"date":"2026-03-15","saved":2})";
        if (keys.contains(key))
            return FakeResponse::replayed(answer);
        if (endAt == endat::beforeApplied && child.load() > 0) {
            ::kill(static_cast<pid_t>(child.exchange(0)), SIGKILL);
            return FakeResponse::dropped();
        }
        keys.insert(key);
        const Json body = Json::parse(request.body.toStdString());
        for (const Json& record : body["records"])
            marks[QString::fromStdString(record["student"].get<std::string>())] =
                QString::fromStdString(record["status"].get<std::string>());
        if (endAt == endat::answerHeld && child.load() > 0) {
            ::kill(static_cast<pid_t>(child.exchange(0)), SIGKILL);
            return FakeResponse::dropped();
        }
        return FakeResponse::json(201, answer);
    }

    QString markOf(const QString& student) {
        const std::lock_guard lock(mutex);
        return marks.value(student);
    }
};
} // namespace

class RegisterSaveEndedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ServiceLocator::instance().reset(); }

    void theNewestRecordedMarksWinAfterTheProcessEnds_data() {
        QTest::addColumn<QString>("endAt");
        QTest::addColumn<QString>("ending"); // the marks the server and this computer end with
        QTest::addColumn<bool>("killed");
        // Ended before its commit, the save was never recorded here nor sent: the older copy goes.
        QTest::newRow("inside the recording commit") << endat::recordingCommit << "ABSENT" << true;
        QTest::newRow("request at the server, unapplied") << endat::beforeApplied << "LATE" << true;
        QTest::newRow("answer held at the server") << endat::answerHeld << "LATE" << true;
        QTest::newRow("inside the delivery commit") << endat::deliveryCommit << "LATE" << true;
        QTest::newRow("not ended") << endat::never << "LATE" << false;
    }
    void theNewestRecordedMarksWinAfterTheProcessEnds() {
        QFETCH(QString, endAt);
        QFETCH(QString, ending);
        QFETCH(bool, killed);
        auto server = std::make_shared<EndingServer>();
        server->endAt = endAt;
        QString storeKey;
        QString url;
        {
            // The older copy: saved while the server could not be reached.
            SyncFixture f;
            registerRepositories(f.database, f.client);
            f.backend.on("POST", kOnlineSave,
                         [server](const RecordedRequest& request) { return server->handle(request); });
            url = f.backend.url("/api/v1");
            f.makeServerUnreachable();
            QCOMPARE(awaitTask(saveRegister(registerMarking(AttendanceStatus::absent), kDay, grade9A())),
                     RegisterSaveOutcome::waiting);
            ServiceLocator::instance().reset();
            storeKey = *f.keys.key;
            f.ownedDatabase.reset(); // this process lets the store go, as a closed application does
            f.client.updateBaseUrl(url);

            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kChildEnv), endAt);
            environment.insert(QStringLiteral("ORVO_ENDED_SAVE_URL"), url);
            environment.insert(QStringLiteral("ORVO_ENDED_SAVE_KEY"), storeKey);
            environment.insert(QStringLiteral("ORVO_ENDED_SAVE_STORE"), f.dir.path());
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            server->child = child.processId();
            QVERIFY(child.waitForFinished(120000));
            QCOMPARE(child.exitStatus() == QProcess::CrashExit, killed);
            if (!killed)
                QCOMPARE(child.exitCode(), 0);
            server->child = 0;

            // A fresh store over the same file, as the next start opens it, and its first pass.
            TestKeyStore keys;
            keys.key = storeKey;
            std::unique_ptr<AppDatabase> restarted = makeTestDatabase(keys, f.dir.path());
            PushWorker push{*restarted, f.client, f.targets};
            awaitTask(push.processOutbox(true));

            QCOMPARE(server->markOf(QStringLiteral("1")), ending);
            QVERIFY(awaitTask(restarted->select<SyncOutboxTableData>(AppDatabase::allOutboxRowsQuery()))
                        .isEmpty());
            const std::optional<AttendanceTableData> stored = awaitTask(restarted->getAttendanceById(
                AttendanceOutbox::rowId(kSchool, QStringLiteral("1"), QStringLiteral("2026-03-15"))));
            QVERIFY(stored);
            QCOMPARE(stored->status.toUpper(), ending);
            QCOMPARE(stored->syncStatus, SyncRows::syncedStatus);
        }
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildEnv))
        return runChild();
    RegisterSaveEndedTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RegisterSaveEnded.moc"
