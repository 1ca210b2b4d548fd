#include "core/storage/database/StoreKey.h"
#include "support/AwaitTask.h"
#include "support/StoreRows.h"
#include "support/TestAppDir.h"
#include "support/TestStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <memory>
#include <vector>

// Copies of the application that open one store: this program started again as a child process
// writes beside the test's own store connection.
namespace {
constexpr char kFolder[] = "ORVO_SHARED_STORE_FOLDER";
constexpr char kKey[] = "ORVO_SHARED_STORE_KEY";
constexpr char kWriter[] = "ORVO_SHARED_STORE_WRITER";
constexpr int kWrites = 150;

// Each write reads before it writes, as a save does: a transaction whose snapshot another copy's
// commit overtook must still go through.
void writeStudents(AppDatabase& database, const QString& writer) {
    for (int i = 0; i < kWrites; ++i) {
        const StudentsTableCompanion student = sampleStudent(writer + QString::number(i));
        awaitTask(database.transaction([&student](DatabaseSession& session) {
            session.count<StudentsTableData>();
            session.insert(student);
        }));
    }
}

// The child: says it is ready, waits for "go", opens the store with its first write and writes.
int runWriter() {
    TestKeyStore keys;
    keys.key = qEnvironmentVariable(kKey);
    std::unique_ptr<AppDatabase> database = makeTestDatabase(keys, qEnvironmentVariable(kFolder));
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char line[16] = {};
    if (!std::fgets(line, sizeof line, stdin))
        return 2;
    try {
        writeStudents(*database, qEnvironmentVariable(kWriter));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
} // namespace

class StoreSharingTest : public QObject {
    Q_OBJECT

private:
    // Writers started on the store in `folder`, each ready to write at "go".
    static std::vector<std::unique_ptr<QProcess>> startWriters(const QString& folder, const QString& key,
                                                               int count) {
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int i = 0; i < count; ++i) {
            auto writer = std::make_unique<QProcess>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kFolder), folder);
            environment.insert(QString::fromLatin1(kKey), key);
            environment.insert(QString::fromLatin1(kWriter), QStringLiteral("child%1-").arg(i));
            writer->setProcessEnvironment(environment);
            writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer->start(QCoreApplication::applicationFilePath(), {});
            writers.push_back(std::move(writer));
        }
        for (auto& writer : writers)
            if (!QTest::qWaitFor([&writer] { return writer->canReadLine(); }, kLoadedMachineWaitMs) ||
                writer->readLine() != "ready\n")
                return {};
        return writers;
    }

    static void finish(std::vector<std::unique_ptr<QProcess>>& writers) {
        for (auto& writer : writers) {
            // Waited for in the event loop: the blocking wait can give up early on a loaded machine.
            QVERIFY(QTest::qWaitFor([&writer] { return writer->state() == QProcess::NotRunning; },
                                    2 * kLoadedMachineWaitMs));
            QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
            QCOMPARE(writer->exitCode(), 0);
        }
    }

private Q_SLOTS:
    // Two copies saving at once: each waits for the other's commit, and both succeed.
    void twoCopiesSavingAtOnceBothSucceed() {
        TestAppDir dir;
        TestKeyStore keys;
        keys.key = generateStoreKey();
        auto database = makeTestDatabase(keys, dir.path());
        awaitTask(database->getAllStudents()); // the store exists before the other copy opens it
        auto writers = startWriters(dir.path(), *keys.key, 1);
        QCOMPARE(writers.size(), std::size_t(1));

        writers.front()->write("go\n");
        QVERIFY(writers.front()->waitForBytesWritten(30000));
        writeStudents(*database, QStringLiteral("parent-"));
        finish(writers);
        QVERIFY(!QTest::currentTestFailed());

        QCOMPARE(awaitTask(database->count<StudentsTableData>()), 2 * kWrites);
    }

    // Copies that open a store none of them has made yet: one makes it while the others wait, and
    // every one of them opens it and writes.
    void copiesOpeningANewStoreTogetherAllOpenIt() {
        TestAppDir dir;
        TestKeyStore keys;
        keys.key = generateStoreKey();
        auto database = makeTestDatabase(keys, dir.path());
        auto writers = startWriters(dir.path(), *keys.key, 3);
        QCOMPARE(writers.size(), std::size_t(3));

        for (auto& writer : writers) {
            writer->write("go\n");
            QVERIFY(writer->waitForBytesWritten(30000));
        }
        writeStudents(*database, QStringLiteral("parent-"));
        finish(writers);
        QVERIFY(!QTest::currentTestFailed());

        QCOMPARE(awaitTask(database->count<StudentsTableData>()), 4 * kWrites);
        Connection* open = awaitTask(database->connection().open());
        QCOMPARE(open->queryInt64(QStringLiteral("PRAGMA user_version;")), AppDatabase::schemaVersion);
        // Whichever copy made the store, the others' work did not keep it on the rollback journal.
        QCOMPARE(open->queryText(QStringLiteral("PRAGMA journal_mode;")), QStringLiteral("wal"));
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kFolder))
        return runWriter();
    StoreSharingTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_StoreSharing.moc"
