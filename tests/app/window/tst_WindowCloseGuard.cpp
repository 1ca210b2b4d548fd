#include "app/window/SystemTrayController.h"
#include "app/window/WindowCloseGuard.h"
#include "core/network/WriteInFlight.h"
#include "core/sync/WritesOnTheirWay.h"
#include "core/utils/UnsavedWork.h"
#include "support/AwaitTask.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/window/WidgetWindowManager.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
// A page holding edits saved nowhere, as far as anything that asks can tell.
class HeldEdits final : public QWidget, public UnsavedWork {
public:
    using QWidget::QWidget;
    bool modified = true;
    bool isModified() const override { return modified; }
    QString unsavedEdits() const override { return QStringLiteral("the marks of Grade 10 - Section A"); }
};

struct GuardedWindow {
    QWidget window;
    WindowCloseGuard* guard = new WindowCloseGuard(&window);
    HeldEdits* page = new HeldEdits(&window);

    GuardedWindow() {
        window.resize(1024, 680);
        window.show();
        [this] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
    }

    void answer(bool discard, const QString& action) {
        QTRY_VERIFY(ConfirmationDialog::current(&window));
        ConfirmationDialog* question = ConfirmationDialog::current(&window);
        QCOMPARE(question->title(), QStringLiteral("Discard unsaved changes?"));
        QCOMPARE(question->text(),
                 QStringLiteral("Not saved yet: the marks of Grade 10 - Section A. %1 discards them.")
                     .arg(action));
        QTest::mouseClick(discard ? question->yesButton() : question->noButton(), Qt::LeftButton);
    }
};
} // namespace

class WindowCloseGuardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // Closing the window over unsaved edits asks first: "Keep editing" leaves it open with them,
    // "Discard changes" closes it. Without edits it closes at once.
    void closingTheWindowAsksFirst_data() {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("discard");
        QTest::newRow("keep editing") << true << false;
        QTest::newRow("discard changes") << true << true;
        QTest::newRow("nothing unsaved") << false << false;
    }
    void closingTheWindowAsksFirst() {
        QFETCH(bool, modified);
        QFETCH(bool, discard);
        GuardedWindow w;
        w.page->modified = modified;
        QCOMPARE(w.window.close(), !modified);
        if (!modified) {
            QVERIFY(!w.window.isVisible());
            QVERIFY(!ConfirmationDialog::current(&w.window));
            return;
        }
        QVERIFY(w.window.isVisible());
        w.answer(discard, QStringLiteral("Closing the window"));
        QTRY_COMPARE(w.window.isVisible(), !discard);
        QVERIFY(!ConfirmationDialog::current(&w.window));
    }

    // The tray's Exit asks the same question in the window, shown again if it was hidden to the tray,
    // and ends the application only once the edits are discarded.
    void exitingFromTheTrayAsksFirst_data() {
        QTest::addColumn<bool>("discard");
        QTest::newRow("keep editing") << false;
        QTest::newRow("discard changes") << true;
    }
    void exitingFromTheTrayAsksFirst() {
        QFETCH(bool, discard);
        GuardedWindow w;
        WidgetWindowManager manager(&w.window);
        int quits = 0;
        manager.setQuitHandler([&quits] { ++quits; });
        SystemTrayController tray;
        tray.setWindowManager(&manager);
        tray.setTrayAvailabilityProbe([] { return true; });
        awaitTask(tray.initializeTray());
        w.window.hide();

        QCoro::Task<> exiting = tray.onTrayMenuItemClick(SystemTrayController::kExitApp);
        QTRY_VERIFY(w.window.isVisible());
        w.answer(discard, QStringLiteral("Exiting the application"));
        awaitTask(std::move(exiting));
        QCOMPARE(quits, discard ? 1 : 0);
        QCOMPARE(w.window.isVisible(), !discard);
    }

    // A close while a write waits for the server's answer (the register button says "Saving...")
    // says so and waits: the answer coming in closes the window; "Close anyway" closes it at once,
    // leaving the write to be settled at the next start; "Don't close" keeps it open. Either way the
    // question about unsaved edits comes after.
    void closingWhileAWriteIsOnItsWayWaitsForIt_data() {
        QTest::addColumn<QString>("ending"); // "answer", "close anyway", "don't close"
        QTest::newRow("the answer comes") << "answer";
        QTest::newRow("close anyway") << "close anyway";
        QTest::newRow("don't close") << "don't close";
    }
    void closingWhileAWriteIsOnItsWayWaitsForIt() {
        QFETCH(QString, ending);
        GuardedWindow w;
        w.page->modified = false;
        auto sending =
            std::make_unique<WriteInFlight>(QStringLiteral("the attendance register of 2 students"), w.page);
        WritesOnTheirWay::Sending copy = WritesOnTheirWay::shared().begin(7);

        QVERIFY(!w.window.close());
        QTRY_VERIFY(ConfirmationDialog::current(&w.window));
        ConfirmationDialog* question = ConfirmationDialog::current(&w.window);
        QCOMPARE(question->title(), QStringLiteral("Waiting for the server"));
        QVERIFY2(question->text().startsWith(QStringLiteral(
                     "Waiting for the server's answer to the attendance register of 2 students.")),
                 qPrintable(question->text()));
        QVERIFY(w.window.isVisible());
        if (ending == QLatin1String("answer")) {
            sending.reset();
            QVERIFY(w.window.isVisible()); // the queued copy's answer is still out
            copy.end();
        } else {
            QTest::mouseClick(ending == QLatin1String("close anyway") ? question->yesButton()
                                                                      : question->noButton(),
                              Qt::LeftButton);
        }
        QTRY_COMPARE(w.window.isVisible(), ending == QLatin1String("don't close"));
        QVERIFY(!ConfirmationDialog::current(&w.window));
    }
};

QTEST_MAIN(WindowCloseGuardTest)
#include "tst_WindowCloseGuard.moc"
