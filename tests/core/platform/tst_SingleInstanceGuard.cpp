#include "core/platform/SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <cstdio>
#include <memory>

// Starts of the application as separate processes: this program started again as a child process
// runs the guard the way main() does.
namespace {
constexpr char kFolder[] = "ORVO_GUARD_FOLDER";
constexpr char kServer[] = "ORVO_GUARD_SERVER";
// A child's exit codes: it ended as a later start whose request the running copy answered, or not.
constexpr int kForwarded = 0;
constexpr int kUnanswered = 1;

// The child: the running copy says "first" and stays until it is ended; a later start asks the
// running copy forward and ends.
int runStart() {
    SingleInstanceGuard guard(qEnvironmentVariable(kFolder), qEnvironmentVariable(kServer));
    if (!guard.claim())
        return guard.askRunningCopyForward() ? kForwarded : kUnanswered;
    std::fputs("first\n", stdout);
    std::fflush(stdout);
    return QCoreApplication::exec();
}
} // namespace

class SingleInstanceGuardTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_server;

    std::unique_ptr<QProcess> start() const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kFolder), m_dir.path() + QStringLiteral("/data"));
        environment.insert(QString::fromLatin1(kServer), m_server);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(), {});
        return process;
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path() + QStringLiteral("/data")).removeRecursively();
        m_server = QStringLiteral("orvo-test-") + QUuid::createUuid().toString(QUuid::Id128);
    }

    // A second start finds this copy running: it asks for the window, this copy is told, and the
    // second start ends.
    void aSecondStartBringsTheRunningCopyForwardAndEnds() {
        SingleInstanceGuard running(m_dir.path() + QStringLiteral("/data"), m_server);
        QVERIFY(running.claim());
        QSignalSpy forward(&running, &SingleInstanceGuard::forwardRequested);

        auto second = start();
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, kLoadedMachineWaitMs);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), kForwarded);
        QCOMPARE(forward.size(), 1);
        QVERIFY(second->readAllStandardOutput().isEmpty()); // it never ran as the first
    }

    // The lock of a copy that was killed is taken over by the next start, which then answers later
    // starts; while the first copy ran, a start in this process was the later one.
    void aLockLeftByAKilledCopyIsTakenOver() {
        auto first = start();
        QTRY_VERIFY_WITH_TIMEOUT(first->canReadLine(), kLoadedMachineWaitMs);
        QCOMPARE(first->readLine(), QByteArray("first\n"));
        {
            SingleInstanceGuard later(m_dir.path() + QStringLiteral("/data"), m_server);
            QVERIFY(!later.claim());
            QVERIFY(later.askRunningCopyForward());
        }
        first->kill();
        QVERIFY(first->waitForFinished(30000));

        SingleInstanceGuard next(m_dir.path() + QStringLiteral("/data"), m_server);
        QVERIFY(next.claim());
        QSignalSpy forward(&next, &SingleInstanceGuard::forwardRequested);
        auto third = start();
        QTRY_COMPARE_WITH_TIMEOUT(third->state(), QProcess::NotRunning, kLoadedMachineWaitMs);
        QCOMPARE(third->exitCode(), kForwarded);
        QCOMPARE(forward.size(), 1);
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kFolder))
        return runStart();
    SingleInstanceGuardTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SingleInstanceGuard.moc"
