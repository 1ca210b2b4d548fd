#include "app/window/SystemTrayController.h"
#include "app/window/WindowCloseGuard.h"
#include "core/utils/UnsavedWork.h"
#include "support/AwaitTask.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/window/WidgetWindowManager.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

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
};

QTEST_MAIN(WindowCloseGuardTest)
#include "tst_WindowCloseGuard.moc"
