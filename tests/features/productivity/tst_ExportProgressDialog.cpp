/*
 * Runs the export progress dialog around a task that the test holds in mid-flight, and checks what
 * the dialog shows and how it ends. heldTask stores the callback and token it receives in a
 * TaskProbe and then suspends. The test plays the exporter by calling that callback, and later
 * lets the task go on through release() or a cancelled token. Only then does it await the result
 * of runWithProgress. The tests use the probe straight after that call, so the task must have
 * started by the time it returns.
 */
#include "core/network/RequestOptions.h"
#include "features/productivity/presentation/ExportProgressDialog.h"
#include "support/AwaitTask.h"

#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

// Holds a running task until the test releases it (or, with `untilCancelled`, until the token is
// cancelled), and keeps the callback and token it was given.
class TaskProbe final : public QObject {
    Q_OBJECT
public:
    // Empty until heldTask has started; after that, calling it acts like a progress report from a
    // real export.
    ExportProgressCallback onProgress;
    std::shared_ptr<CancelToken> token;
    // Chooses which signal heldTask waits for. It is read before the task suspends, so set it
    // before runWithProgress.
    bool untilCancelled = false;
    // Read only after the task resumes, so it has to be set before the release.
    bool fail = false;
    void release() { emit released(); }

signals:
    void released();
};

namespace {

// Takes the callback and token by value, so the coroutine frame owns them across the suspension.
// The probe is a plain pointer and must outlive the task.
QCoro::Task<ExportResult> heldTask(ExportProgressCallback onProgress, std::shared_ptr<CancelToken> token,
                                   TaskProbe* probe) {
    probe->onProgress = onProgress;
    probe->token = token;
    if (probe->untilCancelled) {
        auto qCoroTask = qCoro(token.get(), &CancelToken::cancelled);
        co_await std::move(qCoroTask);
    } else {
        auto qCoroTask2 = qCoro(probe, &TaskProbe::released);
        co_await std::move(qCoroTask2);
    }
    // An exception leaving a coroutine is kept in its task and thrown again where that task is
    // awaited, which is how it reaches the dialog code.
    if (probe->fail)
        throw std::runtime_error("the report service went away");
    // failure() serves here as a plain carrier for a message: "done" marks a normal end and is no
    // error to these tests.
    co_return ExportResult::failure(token->isCancelled() ? "Export operation was cancelled by user."
                                                         : "done");
}

// The lambda is no coroutine itself; it passes the probe as an argument to heldTask. The running
// task therefore does not depend on captures that vanish with the lambda.
ExportProgressDialog::ExportTask taskOf(TaskProbe* probe) {
    return [probe](ExportProgressCallback onProgress, std::shared_ptr<CancelToken> token) {
        return heldTask(std::move(onProgress), std::move(token), probe);
    };
}

// The dialog is opened for the page, a child of the window, so a test can remove the page while
// the window stays.
struct Screen {
    QWidget window;
    // Declared after the window it is built on. The window deletes the page unless a test has done
    // so earlier.
    QWidget* page = new QWidget(&window);
    Screen() {
        window.resize(900, 700);
        page->resize(900, 700);
        window.show();
    }
    ExportProgressDialog* dialog() const {
        return qobject_cast<ExportProgressDialog*>(OverlayDialog::openDialog(page));
    }
    QString text(const char* name) const { return dialog()->findChild<QLabel*>(name)->text(); }
    QProgressBar* bar() const { return dialog()->findChild<QProgressBar*>("exportProgressBar"); }
    QLabel* percent() const { return dialog()->findChild<QLabel*>("exportProgressPercent"); }
};

} // namespace

class ExportProgressDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sends three reports in turn, each of which must fully replace what the one before it
    // displayed.
    void showsTheNewestEvent() {
        Screen screen;
        TaskProbe probe;
        QCoro::Task<ExportResult> run = ExportProgressDialog::runWithProgress(
            screen.page, taskOf(&probe), "Exporting Financial Data (Comma-Separated Values (CSV))");
        QVERIFY(screen.dialog());
        QCOMPARE(screen.text("dialogTitle"),
                 QString("Exporting Financial Data (Comma-Separated Values (CSV))"));
        QCOMPARE(screen.text("exportProgressMessage"), QString("Initializing export task..."));

        // The fraction 0.1 is not shown: while requesting, with no byte total, the bar stays busy
        // and the percentage hidden.
        probe.onProgress({ExportStatus::requesting, 0.1, 0, 0, "Requesting..."});
        QCOMPARE(screen.bar()->maximum(), 0); // indeterminate
        QVERIFY(screen.percent()->isHidden());
        QCOMPARE(screen.text("exportProgressMessage"), QString("Requesting..."));

        probe.onProgress({ExportStatus::downloading, 0.5, 512, 1024, "Downloading export: 0.5 KB / 1.0 KB"});
        QVERIFY(screen.bar()->maximum() > 0);
        // Compares the ratio and not the raw value, so the bar may use any scale.
        QCOMPARE(double(screen.bar()->value()) / screen.bar()->maximum(), 0.5);
        QVERIFY(!screen.percent()->isHidden());
        QCOMPARE(screen.percent()->text(), QString("50%"));

        // The fraction is still 0.5, yet a total of -1 turns the bar back to busy. The empty
        // message is replaced by a general text.
        probe.onProgress({ExportStatus::downloading, 0.5, 2048, -1, ""});
        QCOMPARE(screen.bar()->maximum(), 0);
        QVERIFY(screen.percent()->isHidden());
        QCOMPARE(screen.text("exportProgressMessage"), QString("Processing data export..."));

        // A QPointer turns null when the dialog is deleted, so the check after the release accepts
        // a deleted dialog as well as a finished one.
        QPointer<ExportProgressDialog> dialog = screen.dialog();
        probe.release();
        QCOMPARE(awaitTask(std::move(run)).errorMessage, std::optional<QString>("done"));
        QVERIFY(!dialog || dialog->isFinished());
        QVERIFY(!OverlayDialog::openDialog(screen.page));
    }

    // Neither input may close the dialog or cancel the token, since the export would otherwise go
    // on unseen or be lost by a stray click.
    void escapeAndOutsideClicksDoNotCloseIt() {
        Screen screen;
        TaskProbe probe;
        QCoro::Task<ExportResult> run =
            ExportProgressDialog::runWithProgress(screen.page, taskOf(&probe), "Export");
        ExportProgressDialog* dialog = screen.dialog();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!dialog->isFinished());
        QVERIFY(!probe.token->isCancelled());
        // The task still waits on a probe that lives on this stack, so it has to finish before the
        // test returns.
        probe.release();
        awaitTask(std::move(run));
    }

    void cancelClosesAtOnceAndOnlyOnce() {
        Screen screen;
        TaskProbe probe;
        probe.untilCancelled = true;
        QCoro::Task<ExportResult> run =
            ExportProgressDialog::runWithProgress(screen.page, taskOf(&probe), "Export");
        ExportProgressDialog* dialog = screen.dialog();
        int closings = 0;
        // The cancel click and the end of the cancelled task are both occasions to close the
        // dialog; the count shows that finished comes once in all.
        connect(dialog, &OverlayDialog::finished, this, [&closings] { ++closings; });
        auto* cancel = dialog->findChild<QPushButton*>("exportCancelButton");
        QCOMPARE(cancel->text(), QString("Cancel Export"));
        QTest::mouseClick(cancel, Qt::LeftButton);

        // No event loop has to run in between: the token is already cancelled, with its reason,
        // when the click returns.
        QVERIFY(probe.token->isCancelled());
        QCOMPARE(probe.token->reason(), QString("User cancelled export"));
        const ExportResult result = awaitTask(std::move(run));
        QCOMPARE(result.errorMessage, std::optional<QString>("Export operation was cancelled by user."));
        QCOMPARE(closings, 1);
        QVERIFY(screen.page->isVisible());
    }

    void taskErrorReachesTheCallerAndClosesTheDialog() {
        Screen screen;
        TaskProbe probe;
        probe.fail = true;
        QCoro::Task<ExportResult> run =
            ExportProgressDialog::runWithProgress(screen.page, taskOf(&probe), "Export");
        QPointer<ExportProgressDialog> dialog = screen.dialog();
        probe.release();
        // The error must pass through runWithProgress unchanged in type, while the dialog still
        // closes behind it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(std::move(run)));
        QVERIFY(!dialog || dialog->isFinished());
    }

    void pageLeavingBeforeTheEndStillGetsTheResult() {
        Screen screen;
        TaskProbe probe;
        QCoro::Task<ExportResult> run =
            ExportProgressDialog::runWithProgress(screen.page, taskOf(&probe), "Export");
        // Taken before the page is deleted, because looking up the dialog goes through the page.
        QPointer<ExportProgressDialog> dialog = screen.dialog();
        // From here on screen.page is a dangling pointer, so the helpers of Screen must not be
        // called again in this test.
        delete screen.page;
        probe.release();
        // The result belongs to the caller's task and not to the page, so it arrives even though
        // the page is gone.
        QCOMPARE(awaitTask(std::move(run)).errorMessage, std::optional<QString>("done"));
        QVERIFY(!dialog || dialog->isFinished());
    }
};

QTEST_MAIN(ExportProgressDialogTest)
#include "tst_ExportProgressDialog.moc"
