/*
 * Drives a SystemTrayController against a RecordingWindowManager, which logs window calls by name,
 * so tests compare whole call sequences instead of looking at a real window. Setup goes through
 * make(), and menu entries are then found by object name and triggered as a user would. Sync runs
 * in a coroutine handler, so its effects are awaited by polling, whereas window calls are compared
 * right after the trigger. The recorder is declared before the controller in each test, so it
 * outlives the pointer handed to setWindowManager().
 */
#include "app/window/SystemTrayController.h"
#include "core/window/WindowManager.h"
#include "support/AwaitTask.h"
#include "support/RecordingWindowManager.h"
#include "support/SessionFixture.h"

#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

class SystemTrayControllerTest : public QObject {
    Q_OBJECT

    static std::unique_ptr<SystemTrayController> make(RecordingWindowManager& wm, bool trayAvailable) {
        auto tray = std::make_unique<SystemTrayController>();
        tray->setWindowManager(&wm);
        // The probe is installed before initializeTray(), so the tests decide whether a tray
        // exists and don't depend on the desktop they run on.
        tray->setTrayAvailabilityProbe([trayAvailable] { return trayAvailable; });
        awaitTask(tray->initializeTray());
        return tray;
    }

    // Gives null when no action has that key. menuActions() relies on this to tell a real item
    // from an unknown key; the sync tests dereference the result directly.
    static QAction* item(SystemTrayController& tray, const QString& key) {
        for (QAction* action : tray.menu()->actions()) {
            if (action->objectName() == key)
                return action;
        }
        return nullptr;
    }

private Q_SLOTS:
    void menuHasItsKeyedItemsInOrder() {
        RecordingWindowManager wm;
        auto tray = make(wm, true);
        QStringList shape;
        // A set drops duplicates, so the size of 4 checked below proves that the four
        // non-separator items have distinct ids. Two items without the property would both read as
        // 0 and shrink it to 3.
        QSet<int> ids;
        for (QAction* action : tray->menu()->actions()) {
            if (action->isSeparator()) {
                shape << "-";
                QVERIFY(!action->isEnabled());
                continue;
            }
            shape << action->objectName() + "=" + action->text();
            ids.insert(action->property("itemId").toInt());
        }
        QCOMPARE(shape, QStringList({"show_window=Open ORVO Desktop", "sync_now=Sync Now with Cloud", "-",
                                     "minimize_tray=Hide to System Tray", "-", "exit_app=Exit Application"}));
        QCOMPARE(ids.size(), 4);
        QVERIFY(!tray->trayIcon()->icon().isNull());
        QVERIFY(tray->trayIcon()->toolTip().isEmpty());
    }

    void menuActions_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("open hidden window")
            << "show_window" << true << false << false << QStringList{"show", "restore", "focus"};
        QTest::newRow("open minimised window: no second show")
            << "show_window" << true << true << true << QStringList{"restore", "focus"};
        QTest::newRow("hide to tray") << "minimize_tray" << true << true << false << QStringList{"hide"};
        QTest::newRow("hide without a tray minimises")
            << "minimize_tray" << false << true << false << QStringList{"minimize"};
        QTest::newRow("exit while hidden") << "exit_app" << true << false << false << QStringList{"destroy"};
        QTest::newRow("unknown key") << "nothing" << true << true << false << QStringList{};
    }
    void menuActions() {
        QFETCH(QString, key);
        QFETCH(bool, trayAvailable);
        QFETCH(bool, visible);
        QFETCH(bool, minimized);
        QFETCH(QStringList, calls);
        RecordingWindowManager wm;
        // The window state is set before the controller exists, so whatever it reads, at setup or
        // at the click, is the row's state.
        wm.visible = visible;
        wm.minimized = minimized;
        auto tray = make(wm, trayAvailable);
        QCOMPARE(tray->isTrayShown(), trayAvailable);
        // The "nothing" row has no menu action to trigger, so its key goes straight to the click
        // handler, which must ignore it and leave the call list empty.
        if (QAction* action = item(*tray, key))
            action->trigger();
        else
            awaitTask(tray->onTrayMenuItemClick(key));
        QCOMPARE(wm.calls, calls);
    }

    void leftClickRestoresTheWindow() {
        RecordingWindowManager wm;
        wm.visible = false;
        auto tray = make(wm, true);
        emit tray->trayIcon()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(wm.calls, QStringList({"show", "restore", "focus"}));
        // Cleared so that the double click is judged alone: it must add no calls of its own.
        wm.calls.clear();
        emit tray->trayIcon()->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(wm.calls.isEmpty());
    }

    void syncNowRunsTheSynchronisation() {
        RecordingWindowManager wm;
        auto tray = make(wm, true);
        // Static, so the coroutine lambda can count without a capture; captures live in the lambda
        // object, not in the coroutine's frame, and could be gone when the body runs.
        static int runs = 0;
        runs = 0;
        tray->setSyncNowHandler([]() -> QCoro::Task<> {
            ++runs;
            co_return;
        });
        item(*tray, SystemTrayController::kSyncNow)->trigger();
        QTRY_COMPARE(runs, 1);
        QVERIFY(wm.calls.isEmpty());
    }

    // Signed out (the sign-in page after the server ended the session), "Sync Now with Cloud" starts
    // no pass: it says that one must sign in first.
    void syncNowWhileSignedOutSaysToSignIn_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }
    void syncNowWhileSignedOutSaysToSignIn() {
        QFETCH(bool, signedIn);
        // Declared before the controller, so the session state is in place during setup and is
        // torn down only after the controller is destroyed.
        SessionFixture session(signedIn ? std::optional(sessionFor(QStringLiteral("teacher")))
                                        : std::nullopt);
        RecordingWindowManager wm;
        auto tray = make(wm, true);
        static int runs = 0;
        // The static outlives a data row: the signed-in row leaves it at 1, which would fail the
        // signed-out row's check for 0.
        runs = 0;
        tray->setSyncNowHandler([]() -> QCoro::Task<> {
            ++runs;
            co_return;
        });
        // The spy must be connected before the trigger, or a message sent at once would be missed.
        QSignalSpy told(tray.get(), &SystemTrayController::told);

        item(*tray, SystemTrayController::kSyncNow)->trigger();

        if (signedIn) {
            QTRY_COMPARE(runs, 1);
            QCOMPARE(told.size(), 0);
        } else {
            // Waiting for the message first gives the later check for zero runs its meaning;
            // checked straight after the trigger, it could pass just because nothing had happened
            // yet.
            QTRY_COMPARE(told.size(), 1);
            QCOMPARE(told.at(0).at(0).toString(), SystemTrayController::signInToSyncText);
            QCOMPARE(runs, 0);
        }
    }
};

QTEST_MAIN(SystemTrayControllerTest)
#include "tst_SystemTrayController.moc"
