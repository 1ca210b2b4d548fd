// A push worker's process killed at many points of its send and commit steps, then restarted: no
// row is lost, none is sent twice under different keys, no sensitive row is sent twice, and none is
// left "processing". The push runs in a child process (this program started with kChildFlag); the
// fake backend in this process kills it from inside its request handler or just after answering.

#include "app/FeatureOutboxTargets.h"
#include "core/network/DioClient.h"
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/storage/database/StoreKey.h"
#include "core/sync/PushWorker.h"
#include "support/AwaitTask.h"
#include "support/FakeBackend.h"
#include "support/StoreRows.h"
#include "support/TestAppDir.h"
#include "support/TestStore.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QTest>
#include <QUuid>
#include <atomic>
#include <csignal>
#include <thread>

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

namespace {
const char* const kChildFlag = "--push-child";
const char* const kKeyVariable = "ORVO_TEST_STORE_KEY";
// Kill points use request numbers 1, 2 and 3 in turn, so 12 trials need 24 counted requests and
// two rounds need 48. The 90 rows leave a margin for those delivered while a delayed kill is
// pending. A trial that ran out of rows before its request number would fail as not killed.
constexpr int kRows = 90;
// killPoint() cycles through 12 distinct points (request, side, delay). The sanitized tree, where
// every child process starts several times slower, visits each once instead of twice.
#ifndef ORVO_PUSH_KILL_ROUNDS
#define ORVO_PUSH_KILL_ROUNDS 2
#endif
// The remainders by 3, 4 and 6 in killPoint() repeat together after 12 trials, their least common
// multiple. Changing a modulus or the number of delays changes this count.
constexpr int kKillPoints = 12;
constexpr int kKills = kKillPoints * ORVO_PUSH_KILL_ROUNDS;

// Rows 0, 3, 6 and so on are sensitive: 30 of the 90. Seeding and the final checks both ask here,
// so a row's endpoint and the rule it is held to agree.
bool isSensitiveRow(int n) {
    return n % 3 == 0;
}

QString localIdOf(int n) {
    return QStringLiteral("row-%1").arg(n);
}

// The child: one push pass over the store in `folder` against `baseUrl`; 0 when it went through.
int runPushChild(const QString& folder, const QString& baseUrl) {
    QLoggingCategory::setFilterRules(QStringLiteral("app.*.info=false"));
    TestKeyStore keys;
    // The parent hands its generated key over in the environment, so that each child opens the
    // same store as the one before it.
    keys.key = qEnvironmentVariable(kKeyVariable);
    const std::unique_ptr<AppDatabase> database = makeTestDatabase(keys, folder);
    FileSecureKeyValueStore tokens(folder + QStringLiteral("/tokens"));
    SecureStorageService storage(tokens);
    DioClient client(storage);
    client.updateBaseUrl(baseUrl);
    const OutboxTargets targets = featureOutboxTargets();
    PushWorker push(*database, client, targets);
    const PushResult result = awaitTask(push.processOutbox(true), 60s);
    return result.stoppedOnError ? 1 : 0;
}

// Where the next child dies: on its `request`-th request, before the answer or `delay` after it.
struct KillPoint {
    int request = 1;
    bool beforeAnswer = true;
    std::chrono::microseconds delay{0};
};

// Trial 4 gives request 2, killed before the answer, its 3000us unused. Trial 5 gives request 3,
// killed 6000us after the answer is handed back.
KillPoint killPoint(int trial) {
    static const std::chrono::microseconds delays[] = {0us, 300us, 800us, 1500us, 3000us, 6000us};
    return {1 + trial % 3, trial % 4 == 0, delays[trial % 6]};
}

// The backend side: answers every write 201 and kills the child at its kill point.
class Killer final {
public:
    // Resetting m_seen makes request numbers start at 1 for each child. Without a point, nothing
    // is killed and the child runs to its end.
    void arm(qint64 pid, std::optional<KillPoint> point) {
        std::lock_guard lock(m_mutex);
        m_pid = pid;
        m_point = point;
        m_seen = 0;
        m_fired = false;
    }
    bool fired() {
        std::lock_guard lock(m_mutex);
        return m_fired;
    }
    // A std::thread destroyed while still joinable ends the program, so the delayed kills are
    // joined before the vector is cleared. runChild calls this after waiting for the child, when
    // no request should still be adding threads.
    void join() {
        for (std::thread& t : m_threads)
            t.join();
        m_threads.clear();
    }

    // Both endpoints come through here, so the count runs over receipts and students together, in
    // the order they arrive.
    FakeResponse answer(const RecordedRequest&) {
        std::lock_guard lock(m_mutex);
        ++m_seen;
        if (m_point && !m_fired && m_seen == m_point->request) {
            m_fired = true;
            const pid_t pid = static_cast<pid_t>(m_pid);
            // A kill before the answer happens inside the handler, so the child can never read the
            // 201. A delayed kill needs its own thread: sleeping here would hold back the very
            // answer that the child is meant to be working on when it dies.
            if (m_point->beforeAnswer)
                ::kill(pid, SIGKILL);
            else
                m_threads.emplace_back([pid, delay = m_point->delay] {
                    std::this_thread::sleep_for(delay);
                    ::kill(pid, SIGKILL);
                });
        }
        return FakeResponse::json(201, R"({"id": 9})");
    }

private:
    std::mutex m_mutex;
    qint64 m_pid = 0;
    std::optional<KillPoint> m_point;
    int m_seen = 0;
    bool m_fired = false;
    std::vector<std::thread> m_threads;
};
} // namespace

class PushKillTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedPushLosesAndRepeatsNothing() {
        TestAppDir dir;
        FakeBackend backend;
        Killer killer;
        backend.on("POST", "/api/v1/students/",
                   [&killer](const RecordedRequest& r) { return killer.answer(r); });
        backend.on("POST", "/api/v1/fees/receipts/",
                   [&killer](const RecordedRequest& r) { return killer.answer(r); });
        TestKeyStore keys;
        keys.key = generateStoreKey();
        QHash<QString, int> rowOfKey;
        {
            // The inner scope closes this process's store before the first child opens it.
            const std::unique_ptr<AppDatabase> database = makeTestDatabase(keys, dir.path());
            awaitTask(database->batch([&rowOfKey](Batch& batch) {
                for (int n = 0; n < kRows; ++n) {
                    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
                    rowOfKey.insert(key, n);
                    const bool sensitive = isSensitiveRow(n);
                    // Only student rows get a local record, waiting as pending_insert, so that the
                    // end of the test can see whether delivery marked it synced.
                    if (!sensitive) {
                        StudentsTableCompanion student = sampleStudent(localIdOf(n));
                        student.syncStatus = QStringLiteral("pending_insert");
                        batch.insert(student);
                    }
                    // The payload carries the row number, as in {"n":17}. A request can then be
                    // traced to its row without trusting its key, which is the thing under test.
                    batch.insert(SyncOutboxTableCompanion::insert(
                        sensitive ? QStringLiteral("/fees/receipts/") : QStringLiteral("/students/"),
                        localIdOf(n), key, QStringLiteral(R"({"n":%1})").arg(n),
                        sensitive ? QStringLiteral("FeeReceipt") : QStringLiteral("Student")));
                }
            }));
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kKeyVariable), *keys.key);
        const auto runChild = [&](std::optional<KillPoint> point) {
            QProcess child;
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(kChildFlag), dir.path(), backend.url("/api/v1")});
            if (!child.waitForStarted(10'000))
                qFatal("the push child did not start");
            killer.arm(child.processId(), point);
            const bool finished = child.waitForFinished(60'000);
            killer.join();
            if (!finished)
                qFatal("the push child did not finish");
            // A process ended by a signal has no meaningful exit code, so a crash is reported as
            // -1, which runPushChild never returns.
            return child.exitStatus() == QProcess::CrashExit ? -1 : child.exitCode();
        };

        for (int trial = 0; trial < kKills; ++trial) {
            const int exit = runChild(killPoint(trial));
            // Both conditions are needed: a child may finish before a delayed kill lands, and it
            // may crash on its own without the kill having fired.
            QVERIFY2(killer.fired() && exit == -1,
                     qPrintable(QStringLiteral("trial %1 was not killed").arg(trial)));
        }
        // This run has no kill point. It must recover what the last kill left behind and get
        // through the whole outbox without stopping on an error.
        QCOMPARE(runChild(std::nullopt), 0);

        // What the server received, per outbox row.
        QHash<int, QStringList> keysSent;
        for (const RecordedRequest& request : backend.requests()) {
            const json body = json::parse(request.body.toStdString());
            keysSent[body["n"].get<int>()].append(request.header(QStringLiteral("Idempotency-Key")));
        }
        const std::unique_ptr<AppDatabase> database = makeTestDatabase(keys, dir.path());
        QHash<int, SyncOutboxTableData> left;
        for (const SyncOutboxTableData& row :
             awaitTask(database->select<SyncOutboxTableData>(AppDatabase::allOutboxRowsQuery())))
            left.insert(rowOfKey.value(row.idempotencyKey), row);
        for (auto it = rowOfKey.cbegin(); it != rowOfKey.cend(); ++it) {
            const int n = it.value();
            const QString why = QStringLiteral("row %1").arg(n);
            const QStringList sent = keysSent.value(n);
            // Ordinary rows may arrive several times, but each time under their stored key. A row
            // never sent passes here with 0 equal to 0 and is caught below if it has left the
            // outbox.
            QVERIFY2(sent.count(it.key()) == sent.size(), qPrintable(why + " was sent under another key"));
            if (isSensitiveRow(n))
                QVERIFY2(sent.size() <= 1, qPrintable(why + ", a sensitive row, was sent twice"));
            if (!left.contains(n)) {
                QVERIFY2(!sent.isEmpty(), qPrintable(why + " left the outbox unsent"));
                if (!isSensitiveRow(n)) {
                    // Removing the outbox row and marking the student must survive a kill
                    // together: a row gone with its student still pending would be a half-finished
                    // commit.
                    const auto student = awaitTask(database->getStudentById(localIdOf(n)));
                    QVERIFY2(student && student->syncStatus == QLatin1String("synced"),
                             qPrintable(why + " was delivered but its student is not synced"));
                }
                continue;
            }
            // Only a sensitive row cut off mid-send may stay, set aside for a person to check.
            const SyncOutboxTableData& row = left.value(n);
            QVERIFY2(isSensitiveRow(n), qPrintable(why + " stayed " + row.status));
            QCOMPARE(row.status, OutboxStatus::outcomeUnknown);
        }
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The child is started with the flag, the folder and the base address, which with the program
    // name makes four arguments. Any other command line runs the tests.
    if (argc == 4 && qstrcmp(argv[1], kChildFlag) == 0)
        return runPushChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    PushKillTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PushKill.moc"
