#include "core/di/ServiceLocator.h"
#include "core/network/NetworkInfo.h"
#include "core/security/DeviceSecurityService.h"
#include "core/storage/database/DatabaseSession.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/SyncRows.h"
#include "features/examination/domain/services/ExaminationService.h"
#include "features/examination/services/MarksSheetSave.h"
#include "support/SyncFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

using Json = nlohmann::ordered_json;

// The process is ended at each step of a save of a marks sheet whose older copy waits here, and a
// fresh process opens the same store and runs its first pass: the server and this computer end with
// the same marks, the newest ones whenever the save was recorded here.
//
// The save runs in a child process: this test program started again with kChildEnv set to the
// point at which it ends. The server's side of the save is this process's fake backend.

namespace {
const QString kSchool = QStringLiteral("school-9");
const char* const kChildEnv = "ORVO_ENDED_SHEET_AT";

// Where the child process ends.
namespace endat {
const QString recordingCommit = QStringLiteral("recording-commit"); // inside the commit that records it
const QString beforeApplied = QStringLiteral("before-applied");     // its request at the server, unapplied
const QString answerHeld = QStringLiteral("answer-held");           // applied, the answer not yet sent
const QString deliveryCommit = QStringLiteral("delivery-commit");   // inside the commit that settles it
const QString never = QStringLiteral("never");                      // the save ends by itself
} // namespace endat

class ReachableNetwork final : public NetworkInfo {
public:
    NetworkStatus status() const override { return NetworkStatus::online; }
    QCoro::Task<bool> isConnected() override { co_return true; }
    QCoro::Task<bool> checkServerReachability() override { co_return true; }
};

ExamMarksSheet mathematics() {
    return {kSchool,
            QStringLiteral("MIDTERM_EXAMINATION_2026-GRADE_10-SECTION_A-MATHEMATICS"),
            QStringLiteral("Midterm Examination 2026"),
            QStringLiteral("Mathematics"),
            QStringLiteral("Grade 10"),
            QStringLiteral("A")};
}

QList<ExamStudentRow> sheetMarking(double first) {
    QList<ExamStudentRow> rows;
    for (const auto& [id, mark] : {std::pair{"101", first}, std::pair{"102", 70.0}}) {
        ExamStudentRow row;
        row.studentLocalId = QString::fromLatin1(id);
        row.studentName = QStringLiteral("Student ") + row.studentLocalId;
        row.rollNumber = QStringLiteral("R-") + row.studentLocalId;
        row.marksObtained = mark;
        rows.append(row);
    }
    return rows;
}

// The transaction that writes the outbox in the way `operation` says, after `g_commitsLetPass` such
// transactions have committed, ends the child inside its commit.
std::atomic<int> g_endOperation{0};
std::atomic<int> g_commitsLetPass{0};
std::atomic<bool> g_armed{false};

void armOnWrite(void*, int operation, const char*, const char* table, sqlite3_int64) {
    if (operation == g_endOperation.load() && std::strcmp(table, "sync_outbox_table") == 0)
        g_armed = true;
}

int endInsideCommit(void*) {
    if (!g_armed.exchange(false))
        return 0;
    if (g_commitsLetPass.fetch_sub(1) <= 0)
        std::raise(SIGKILL);
    return 0;
}

// The child: saves the sheet (80 for the first student) through the store and a sync engine against
// the parent's backend, in the parent's store, and ends where kChildEnv says.
int runChild() {
    const QString at = qEnvironmentVariable(kChildEnv);
    QTemporaryDir tokens;
    FileSecureKeyValueStore store{tokens.path()};
    SecureStorageService storage{store};
    DioClient client{storage};
    client.updateBaseUrl(qEnvironmentVariable("ORVO_ENDED_SHEET_URL"));
    awaitTask(storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), kSchool));
    TestKeyStore keys;
    keys.key = qEnvironmentVariable("ORVO_ENDED_SHEET_KEY");
    std::unique_ptr<AppDatabase> database =
        makeTestDatabase(keys, qEnvironmentVariable("ORVO_ENDED_SHEET_STORE"));
    DatabaseSession* session = awaitTask(database->session());
    ConflictResolver resolver;
    const OutboxTargets targets = featureOutboxTargets();
    PushWorker push{*database, client, targets};
    PullWorker pull{*database, client, resolver};
    ReachableNetwork network;
    QTemporaryDir wipe;
    DeviceSecurityService device{client, storage, [](int) {}, wipe.path()};
    ServiceLocator::instance().registerLazySingleton<SyncEngine>(
        [&] { return std::make_unique<SyncEngine>(network, push, pull, *database, device); });
    ExaminationService examination{*database};
    if (at == endat::recordingCommit)
        g_endOperation = SQLITE_INSERT;
    else if (at == endat::deliveryCommit) {
        // The recording removes the older copy, which never left; the delivery removes this one.
        g_endOperation = SQLITE_DELETE;
        g_commitsLetPass = 1;
    }
    sqlite3_update_hook(session->connection().handle(), armOnWrite, nullptr);
    sqlite3_commit_hook(session->connection().handle(), endInsideCommit, nullptr);
    const SaveOutcome outcome = awaitTask(saveMarksSheet(&examination, mathematics(), sheetMarking(80.0)));
    ServiceLocator::instance().reset();
    return outcome.tone == SaveOutcome::Tone::success ? 0 : 3;
}

// The server: each student's mark of the sheet, a key applied once and its repeat answered with the
// stored answer; it ends the child at the request when told to.
struct EndingServer {
    std::mutex mutex;
    QMap<QString, double> marks; // student → mark
    QSet<QString> keys;
    QString endAt;
    std::atomic<qint64> child{0};

    FakeResponse handle(const RecordedRequest& request) {
        const std::lock_guard lock(mutex);
        const QString key = request.header(QStringLiteral("Idempotency-Key"));
        const QByteArray answer = R"({"saved":2})";
        if (keys.contains(key))
            return FakeResponse::replayed(answer);
        if (endAt == endat::beforeApplied && child.load() > 0) {
            ::kill(static_cast<pid_t>(child.exchange(0)), SIGKILL);
            return FakeResponse::dropped();
        }
        keys.insert(key);
        const Json body = Json::parse(request.body.toStdString());
        for (const Json& mark : body["marks"])
            marks[QString::fromStdString(mark["student_local_id"].get<std::string>())] =
                mark["marks_obtained"].get<double>();
        if (endAt == endat::answerHeld && child.load() > 0) {
            ::kill(static_cast<pid_t>(child.exchange(0)), SIGKILL);
            return FakeResponse::dropped();
        }
        return FakeResponse::json(201, answer);
    }

    std::optional<double> markOf(const QString& student) {
        const std::lock_guard lock(mutex);
        const auto found = marks.constFind(student);
        return found == marks.cend() ? std::nullopt : std::optional<double>(*found);
    }
};
} // namespace

class MarksSheetSaveEndedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ServiceLocator::instance().reset(); }

    void theNewestRecordedMarksWinAfterTheProcessEnds_data() {
        QTest::addColumn<QString>("endAt");
        QTest::addColumn<double>("ending"); // the mark the server and this computer end with
        QTest::addColumn<bool>("killed");
        // Ended before its commit, the save was never recorded here nor sent: the older copy goes.
        QTest::newRow("inside the recording commit") << endat::recordingCommit << 40.0 << true;
        QTest::newRow("request at the server, unapplied") << endat::beforeApplied << 80.0 << true;
        QTest::newRow("answer held at the server") << endat::answerHeld << 80.0 << true;
        QTest::newRow("inside the delivery commit") << endat::deliveryCommit << 80.0 << true;
        QTest::newRow("not ended") << endat::never << 80.0 << false;
    }
    void theNewestRecordedMarksWinAfterTheProcessEnds() {
        QFETCH(QString, endAt);
        QFETCH(double, ending);
        QFETCH(bool, killed);
        auto server = std::make_shared<EndingServer>();
        server->endAt = endAt;
        SyncFixture f;
        f.backend.on("POST", ExaminationService::bulkEndpoint,
                     [server](const RecordedRequest& request) { return server->handle(request); });
        f.backend.on("GET", "/api/v1/desktop/device-status/",
                     FakeResponse::json(200, R"({"status":"active"})"));
        for (const char* path : {"/api/v1/attendance/", "/api/v1/fees/receipts/", "/api/v1/students/"})
            f.backend.on("GET", path, FakeResponse::json(200, "[]"));
        const QString url = f.backend.url("/api/v1");
        {
            // The older copy: saved with no pass to send it, as while the server could not be reached.
            ExaminationService examination{f.database};
            awaitTask(saveMarksSheet(&examination, mathematics(), sheetMarking(40.0)));
        }
        const QString storeKey = *f.keys.key;
        f.ownedDatabase.reset(); // this process lets the store go, as a closed application does

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildEnv), endAt);
        environment.insert(QStringLiteral("ORVO_ENDED_SHEET_URL"), url);
        environment.insert(QStringLiteral("ORVO_ENDED_SHEET_KEY"), storeKey);
        environment.insert(QStringLiteral("ORVO_ENDED_SHEET_STORE"), f.dir.path());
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

        QCOMPARE(server->markOf(QStringLiteral("101")), std::optional(ending));
        QVERIFY(
            awaitTask(restarted->select<SyncOutboxTableData>(AppDatabase::allOutboxRowsQuery())).isEmpty());
        const QList<ExamMarksTableData> stored = awaitTask(restarted->select<ExamMarksTableData>(
            Query{col::eq(QStringLiteral("student_local_id"), QStringLiteral("101")), {}, {}}));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.constFirst().marksObtained, std::optional(ending));
        QCOMPARE(stored.constFirst().syncStatus, SyncRows::syncedStatus);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildEnv))
        return runChild();
    MarksSheetSaveEndedTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MarksSheetSaveEnded.moc"
