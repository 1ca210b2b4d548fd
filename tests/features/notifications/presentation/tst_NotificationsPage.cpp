/*
 * Drives the notifications page as a user would, against a fake backend, and checks what the page
 * shows and which requests it sends. PageFixture registers the repository in the shared service
 * locator and gives both feeds good answers; a test then replaces the answers it cares about,
 * builds the page, clicks, and waits for loadFinished, readStateSettled or publishFailed. The
 * cases follow loading and reloading, marking as read with its undo on failure, and publishing
 * through the dialog. The last ones check colours, pins and local times without a page. The spy
 * for a signal must exist before the click that leads to it.
 */
#include "core/di/ServiceLocator.h"
#include "core/utils/Clock.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/notifications/presentation/AnnouncementListModel.h"
#include "features/notifications/presentation/CreateAnnouncementDialog.h"
#include "features/notifications/presentation/NotificationListModel.h"
#include "features/notifications/presentation/NotificationRowDelegate.h"
#include "features/notifications/presentation/NotificationTexts.h"
#include "features/notifications/presentation/NotificationsPage.h"
#include "features/notifications/services/NotificationReads.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"
#include "support/LaterRequest.h"
#include "support/RouteAndElsewhere.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <ctime>
#include <memory>

namespace {
using backend_path::kNotifications;
const QString& kAnnouncements = backend_path::kNotificationsAnnouncements;
// The id n1 belongs to the first record of kInbox, so this is the path requested when row 0 is
// toggled.
const QString kMarkFirstRead = backend_path::kNotifications + QStringLiteral("n1/read/");
const QString& kReadAll = backend_path::kNotificationsReadAll;

// Three unread notifications and one read one.
const QByteArray kInbox =
    R"([{"id":"n1","title":"Fee due","message":"Pay by Friday","created_at":"2026-03-05T08:07:00Z"},
                              {"id":"n2","title":"Exam","message":"Room 4"},
                              {"id":"n3","title":"Trip","message":"Bring lunch"},
                              {"id":"n4","title":"Old","message":"Seen","is_read":true}])";
// The board comes as a "results" object while the inbox is a bare list, so a normal load covers
// both accepted shapes.
const QByteArray kBoard =
    R"({"results":[{"id":"a1","title":"Closed Monday","message":"Holiday","priority":"HIGH"}]})";

// Puts a repository bound to this fixture's client into the process-wide service locator. Declare
// the fixture before the page in a test: locals are destroyed in reverse order, so the page goes
// first, while the repository it reads through still exists.
struct PageFixture : BackendClient {
    explicit PageFixture(bool withRepository = true) {
        auto& locator = ServiceLocator::instance();
        // The locator outlives a single test, so whatever was registered earlier is dropped before
        // this fixture adds its own.
        locator.reset();
        if (withRepository)
            locator.registerLazySingleton<NotificationsRemoteRepository>(
                [this] { return std::make_unique<NotificationsRemoteRepository>(client); });
        // These are the default answers. Calling on() again for the same method and path replaces
        // them, before the first load or between two loads.
        backend.on("GET", kNotifications, FakeResponse::json(200, kInbox));
        backend.on("GET", kAnnouncements, FakeResponse::json(200, kBoard));
    }
    // The registered factory captures this fixture, and the repository uses its client. This body
    // runs before the base class is destroyed, so both are let go while the client is still alive.
    ~PageFixture() { ServiceLocator::instance().reset(); }

    // Returns a page whose first load has ended, whether it succeeded or failed, so a caller that
    // wants a failing first load must set its answers before this call.
    std::unique_ptr<NotificationsPage> loadedPage() {
        auto page = std::make_unique<NotificationsPage>(
            new NotificationReads(slIfRegistered<NotificationsRemoteRepository>()));
        page->resize(1024, 680);
        page->show();
        // The spy is created after show(), which relies on the load ending later, once wait() runs
        // the event loop.
        QSignalSpy finished(page.get(), &NotificationsPage::loadFinished);
        // QVERIFY returns without a value on failure and so cannot be used in a function that
        // returns a pointer. Stopping here also spares later checks from judging a half-loaded
        // page.
        if (!finished.wait(kLoadedMachineWaitMs))
            qFatal("the notifications page did not finish its first load");
        return page;
    }
};

// Presses the read toggle of a notification row as the user would.
void clickToggle(NotificationsPage& page, int row) {
    // The notifications list is on tab 1. It has to be the current tab, with pending layout events
    // handled, before its row positions mean anything.
    page.tabBar()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QListView* list = page.notificationList();
    const QRect rowRect = list->visualRect(list->model()->index(row, 0));
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // list. The delegate is asked where its toggle lies, which keeps this in step with the
    // drawing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      NotificationRowDelegate::toggleRect(rowRect).center());
}

// The click has to return while the dialog is open, so the dialog must not block in an event loop
// of its own. The result is null if no dialog appeared, and callers that depend on it check that.
CreateAnnouncementDialog* openCreateDialog(NotificationsPage& page) {
    QTest::mouseClick(page.newAnnouncementButton(), Qt::LeftButton);
    return page.findChild<CreateAnnouncementDialog*>();
}
} // namespace

class TestNotificationsPage : public QObject {
    Q_OBJECT

private slots:
    // The page lives on while the user is elsewhere in the shell and reads again at each visit:
    // with the server away meanwhile, both feeds keep their rows, marked as not current.
    void aVisitWhileTheServerIsAwayKeepsTheRows() {
        PageFixture f;
        RouteAndElsewhere visit(QStringLiteral("/notifications"));
        // The shell owns this page. A QPointer turns null if the page is deleted, which is how the
        // check after goElsewhere() shows that it lived on.
        QPointer<NotificationsPage> page = qobject_cast<NotificationsPage*>(visit.view.currentPage());
        QVERIFY(page);
        // Both feeds must have been read before the user leaves, or there would be no rows to keep
        // once the server is gone.
        QTRY_VERIFY(page->reads()->notifications()->isCurrent() &&
                    page->reads()->announcements()->isCurrent());

        visit.goElsewhere();
        QVERIFY(page && !page->isVisible());
        f.makeServerUnreachable();
        visit.comeBack();
        // The same object has to come back; a freshly built page would have lost the rows.
        QCOMPARE(visit.view.currentPage(), page.data());
        QTRY_COMPARE(page->reads()->notifications()->phase(), ReadStatus::Phase::Failed);
        QTRY_COMPARE(page->reads()->announcements()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(page->notifications()->rowCount(), 4);
        QCOMPARE(page->announcements()->rowCount(), 1);
        QVERIFY(!page->notificationsState()->isCurrent());
        QCOMPARE(page->notificationsState()->shownPage(), page->notificationsState()->rowsPage());
    }

    void initTestCase() {
        // Qt Test calls initTestCase before the first test, wherever it stands in the class. The
        // time tests below count on this UTC+5 zone, and tzset() makes the C library take up the
        // changed variable.
        qputenv("TZ", "Asia/Karachi");
        tzset();
    }

    void unreadBadgeAndMarkAll() {
        PageFixture f;
        f.backend.on("POST", kReadAll, FakeResponse::json(200, R"({"updated_count":3})"));
        auto page = f.loadedPage();
        QCOMPARE(page->notificationsState()->shownPage(), page->notificationsState()->rowsPage());
        // n1, n2 and n3 carry no read state and count as unread; n4 has is_read true. That makes
        // 3.
        QCOMPARE(page->unreadBadge()->text(), QStringLiteral("3"));
        QVERIFY(page->unreadBadge()->isVisibleTo(page.get()));
        QVERIFY(page->markAllButton()->isVisibleTo(page.get()));

        // The click only starts the request. The counts below hold once the server's answer has
        // been dealt with, which readStateSettled reports.
        QSignalSpy settled(page.get(), &NotificationsPage::readStateSettled);
        QTest::mouseClick(page->markAllButton(), Qt::LeftButton);
        QVERIFY(settled.wait(kLoadedMachineWaitMs));
        QCOMPARE(page->notifications()->unreadCount(), 0);
        QVERIFY(!page->unreadBadge()->isVisibleTo(page.get()));
        QVERIFY(!page->markAllButton()->isVisibleTo(page.get()));
        SnackBar* snack = SnackBar::current(page.get());
        QVERIFY(snack);
        QCOMPARE(snack->message(), QStringLiteral("All notifications marked as read."));
        QCOMPARE(snack->kind(), SnackBar::Kind::Success);
    }

    void markAllRefusedKeepsRows() {
        PageFixture f;
        f.backend.on("POST", kReadAll, FakeResponse::json(500, "{}"));
        auto page = f.loadedPage();
        QSignalSpy settled(page.get(), &NotificationsPage::readStateSettled);
        QTest::mouseClick(page->markAllButton(), Qt::LeftButton);
        QVERIFY(settled.wait(kLoadedMachineWaitMs));
        // After a refusal all three rows are unread again and the button is still there, so the
        // user can try once more.
        QCOMPARE(page->notifications()->unreadCount(), 3);
        QVERIFY(page->markAllButton()->isVisibleTo(page.get()));
        QCOMPARE(SnackBar::current(page.get())->kind(), SnackBar::Kind::Error);
    }

    // The row turns read at once; only a refusal or no answer turns it back.
    void markRead_data() {
        QTest::addColumn<int>("status"); // 0: the server cannot be reached
        QTest::addColumn<bool>("keptRead");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("204") << 204 << true;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("unreachable") << 0 << false;
    }
    void markRead() {
        QFETCH(int, status);
        QFETCH(bool, keptRead);
        PageFixture f;
        // In the row with status 0 this answer is never delivered, because the server is made
        // unreachable before the click.
        f.backend.on("POST", kMarkFirstRead, FakeResponse::json(status, status == 204 ? "" : "{}"));
        auto page = f.loadedPage();
        // This has to come after the load: without a server there would be no row to click.
        if (status == 0)
            f.makeServerUnreachable();
        QSignalSpy settled(page.get(), &NotificationsPage::readStateSettled);
        clickToggle(*page, 0);
        // Nothing has waited for the answer yet, so these three checks see the change made at
        // once: the flag, the status text and the badge, which goes from 3 to 2.
        QVERIFY(page->notifications()->at(0).isRead);
        QCOMPARE(page->notifications()->at(0).status, QStringLiteral("READ"));
        QCOMPARE(page->unreadBadge()->text(), QStringLiteral("2"));
        QVERIFY(settled.wait(kLoadedMachineWaitMs));
        // Now the answer is in. With 200 or 204 the row stays read and 2 are left unread; with
        // 404, 500 or no connection it turns back and the count is 3 again.
        QCOMPARE(page->notifications()->at(0).isRead, keptRead);
        QCOMPARE(page->notifications()->unreadCount(), keptRead ? 2 : 3);
        SnackBar* snack = SnackBar::current(page.get());
        // Success is silent, since the row already shows it. Only the undo is explained, with an
        // error message.
        QCOMPARE(snack != nullptr, !keptRead);
        if (snack)
            QCOMPARE(snack->kind(), SnackBar::Kind::Error);
    }

    void markUnreadStaysLocal() {
        PageFixture f;
        auto page = f.loadedPage();
        // The first load's own requests are removed, so anything found at the end can only stem
        // from the toggle.
        f.backend.clearRequests();
        // Row 3 is n4, the one notification already read. Turning it unread raises the count from
        // 3 to 4.
        clickToggle(*page, 3);
        QVERIFY(!page->notifications()->at(3).isRead);
        QCOMPARE(page->notifications()->at(3).status, QStringLiteral("UNREAD"));
        QCOMPARE(page->unreadBadge()->text(), QStringLiteral("4"));
        QVERIFY(SentBeforeALaterRequest(f.backend, f.client).isEmpty());
    }

    // A reload that fails keeps each feed's rows under the not-current notice; the unread count is
    // unknown, not the stale rows' figure, and Retry reads again.
    void failedReloadKeepsRowsNotCurrent_data() {
        QTest::addColumn<bool>("unreachable"); // else both feeds answer 500
        QTest::newRow("500") << false;
        QTest::newRow("server stopped") << true;
    }
    void failedReloadKeepsRowsNotCurrent() {
        QFETCH(bool, unreachable);
        PageFixture f;
        auto page = f.loadedPage();
        if (unreachable) {
            f.makeServerUnreachable();
        } else {
            // These replace the fixture's good answers after the first load, so the rows are
            // already there when the reload fails.
            f.backend.on("GET", kNotifications, FakeResponse::json(500, R"({"detail":"Server error"})"));
            f.backend.on("GET", kAnnouncements, FakeResponse::json(500, R"({"detail":"Server error"})"));
        }
        QSignalSpy finished(page.get(), &NotificationsPage::loadFinished);
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        // A server that answered 500 was reached, and is not said to be unreachable.
        const QString said = unreachable
                                 ? QStringLiteral("Unable to connect to live notifications service.")
                                 : QStringLiteral("The live notifications service answered with an error: ");
        for (ListStateView* state : {page->announcementsState(), page->notificationsState()}) {
            QCOMPARE(state->state(), ListStateView::State::Failed);
            // The state is Failed but the rows stay on show, because an earlier read succeeded.
            // Without earlier rows the failed page is shown instead.
            QCOMPARE(state->shownPage(), state->rowsPage());
            QVERIFY(!state->staleNotice()->isHidden());
            // Only the start is compared, because the message for an error answer goes on after
            // the colon.
            QVERIFY2(state->failureReason().startsWith(said), qPrintable(state->failureReason()));
        }
        QCOMPARE(page->notifications()->rowCount(), 4);
        QCOMPARE(page->announcements()->rowCount(), 1);
        // The kept rows would still add up to 3, but nobody knows whether that is true now, so a
        // dash is shown. Mark all is hidden along with it.
        QCOMPARE(page->unreadBadge()->text(), QStringLiteral("—"));
        QVERIFY(!page->markAllButton()->isVisibleTo(page.get()));

        // Undoes both kinds of failure: the client points at the running backend again, and good
        // answers replace the 500s. Order matters, as Retry below reads at once.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.backend.on("GET", kNotifications, FakeResponse::json(200, kInbox));
        f.backend.on("GET", kAnnouncements, FakeResponse::json(200, kBoard));
        // The Retry button sits in the notifications tab, which has to be current before the
        // button can be clicked like a user would.
        page->tabBar()->setCurrentIndex(1);
        QTest::mouseClick(page->notificationsState()->staleNotice()->findChild<QPushButton*>(),
                          Qt::LeftButton);
        // The spy from the failed reload is used again; wait() needs a new signal during the wait,
        // so the earlier one does not satisfy it.
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QVERIFY(page->notificationsState()->isCurrent());
        QVERIFY(page->notificationsState()->staleNotice()->isHidden());
        QCOMPARE(page->unreadBadge()->text(), QStringLiteral("3"));
    }

    // A feed whose first read failed shows the reason and Retry, never its empty text; the other
    // feed shows what it read.
    void failedFirstReadIsNoEmptyInbox() {
        PageFixture f;
        // Set before the page is built, so the very first read of this feed fails and there are no
        // rows to fall back on.
        f.backend.on("GET", kNotifications, FakeResponse::json(500, R"({"detail":"Server error"})"));
        auto page = f.loadedPage();
        ListStateView* inbox = page->notificationsState();
        QCOMPARE(inbox->state(), ListStateView::State::Failed);
        QCOMPARE(inbox->shownPage(), inbox->failedPage());
        QVERIFY2(inbox->failureReason().startsWith("The live notifications service answered with an error: "),
                 qPrintable(inbox->failureReason()));
        QCOMPARE(page->unreadBadge()->text(), QStringLiteral("—"));
        QVERIFY(!page->markAllButton()->isVisibleTo(page.get()));
        // The feeds succeed or fail separately: the announcements are shown as current while the
        // inbox has failed.
        QCOMPARE(page->announcementsState()->shownPage(), page->announcementsState()->rowsPage());
        QVERIFY(page->announcementsState()->isCurrent());

        f.backend.on("GET", kNotifications, FakeResponse::json(200, kInbox));
        page->tabBar()->setCurrentIndex(1);
        QSignalSpy finished(page.get(), &NotificationsPage::loadFinished);
        QTest::mouseClick(inbox->failedPage()->retryButton(), Qt::LeftButton);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(inbox->shownPage(), inbox->rowsPage());
        QCOMPARE(page->unreadBadge()->text(), QStringLiteral("3"));
    }

    // A missing service is no empty inbox: both tabs say it is not available here.
    void withoutRepositoryBothTabsFail() {
        // With false nothing is registered in the locator, and the page gets a NotificationReads
        // without a repository. The page is built by hand here and polled for its state, so the
        // test does not depend on a loadFinished signal.
        PageFixture f(false);
        auto page = std::make_unique<NotificationsPage>(new NotificationReads(nullptr));
        page->resize(1024, 680);
        page->show();
        for (ListStateView* state : {page->announcementsState(), page->notificationsState()}) {
            QTRY_COMPARE(state->shownPage(), static_cast<QWidget*>(state->failedPage()));
            QCOMPARE(state->failureReason(),
                     QStringLiteral("The live notifications service is not available on this computer."));
        }
        // No count was read: the badge says it is unknown, and there is nothing to mark read.
        QCOMPARE(page->unreadBadge()->text(), ListStateView::countText(std::nullopt));
        QVERIFY(!page->markAllButton()->isVisibleTo(page.get()));
    }

    void publish_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("status"); // 0: nothing may be sent
        QTest::addColumn<bool>("closes");
        // Three spaces are no title: the dialog must stay open and send nothing.
        QTest::newRow("blank title") << "   " << 0 << false;
        QTest::newRow("refused") << "Sports day" << 403 << false;
        QTest::newRow("accepted") << "Sports day" << 201 << true;
    }
    void publish() {
        QFETCH(QString, title);
        QFETCH(int, status);
        QFETCH(bool, closes);
        PageFixture f;
        // The answer always says URGENT and "Sports day", whatever was typed. What the dialog
        // really sent is therefore checked on the recorded request further down.
        f.backend.on(
            "POST", kAnnouncements,
            FakeResponse::json(status,
                               R"({"id":"a9","title":"Sports day","message":"Friday","priority":"URGENT"})"));
        auto page = f.loadedPage();
        // Drops the first load's reads, so the GET counts below cover only what publishing caused.
        f.backend.clearRequests();
        // The dialog may be deleted once it closes. The QPointer then turns null, which is why a
        // closed dialog is tested as "gone or finished".
        QPointer<CreateAnnouncementDialog> dialog = openCreateDialog(*page);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->titleField(), title);
        QTest::keyClicks(dialog->contentField(), "Friday");
        // Entry 2 of the box has to be URGENT, as the priority in the sent body confirms.
        dialog->priorityBox()->setCurrentIndex(2);
        // Both spies are set before the click, as either outcome may follow: publishFailed for a
        // refusal, or loadFinished for the reload after a success.
        QSignalSpy finished(page.get(), &NotificationsPage::loadFinished);
        QSignalSpy failed(dialog.data(), &CreateAnnouncementDialog::publishFailed);
        QTest::mouseClick(dialog->publishButton(), Qt::LeftButton);
        if (status == 0) {
            const SentBeforeALaterRequest sentSoFar(f.backend, f.client);
            QVERIFY(dialog && !dialog->isFinished());
            QVERIFY(sentSoFar.isEmpty());
            return;
        }
        // Checked straight after the click, before the answer can arrive. A disabled button keeps
        // a second click from posting the notice twice.
        QVERIFY(dialog->isSubmitting());
        QVERIFY(!dialog->publishButton()->isEnabled());
        if (!closes) {
            QVERIFY(failed.wait(kLoadedMachineWaitMs));
            QVERIFY(!dialog->isFinished());
            // A refusal must not cost the user the typed text, and the button works again so the
            // same notice can be resubmitted.
            QCOMPARE(dialog->titleField()->text(), title);
            QCOMPARE(dialog->contentField()->toPlainText(), QStringLiteral("Friday"));
            QVERIFY(dialog->errorLabel()->isVisibleTo(dialog));
            QVERIFY(dialog->publishButton()->isEnabled());
            // Nothing was posted, so the board is not read again.
            QCOMPARE(f.backend.count("GET", kAnnouncements), 0);
            return;
        }
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QVERIFY(!dialog || dialog->isFinished());
        const auto sent = nlohmann::ordered_json::parse(
            f.backend.requestsTo("POST", kAnnouncements).first().body.toStdString());
        QCOMPARE(QString::fromStdString(sent["priority"].get<std::string>()), QStringLiteral("URGENT"));
        // The test never picks an audience, so ALL is what the dialog sends by default.
        QCOMPARE(QString::fromStdString(sent["target_type"].get<std::string>()), QStringLiteral("ALL"));
        QCOMPARE(QString::fromStdString(sent["title"].get<std::string>()), QStringLiteral("Sports day"));
        QCOMPARE(page->announcements()->rowCount(), 1); // the reload's list, which replaced the inserted row
        // One publish leads to exactly one new read of the board.
        QCOMPARE(f.backend.count("GET", kAnnouncements), 1);
    }

    // The answer to a publish is lost after the server posted it: the error says it may be posted,
    // and publishing again goes with the same key, so the notice is posted once.
    void aRetryAfterALostAnswerPublishesOnce() {
        PageFixture f;
        // The handler captures this shared pointer by value, so the list stays alive for the
        // handler while the test can still read it at the end.
        const auto posted = std::make_shared<QStringList>();
        // Plays a server that records the notice and then loses its answer. A key seen for the
        // first time is stored and answered with 504; a known key gets 201. If the retry came with
        // a new key, it would be stored as a second notice and get 504 again, and the wait for the
        // reload would fail.
        f.backend.on("POST", kAnnouncements, [posted](const RecordedRequest& request) {
            const QString key = request.header("X-Idempotency-Key");
            if (posted->contains(key))
                return FakeResponse::json(201, R"({"id":"a9","title":"Sports day","message":"Friday"})");
            posted->append(key);
            return FakeResponse::json(504, "{}");
        });
        auto page = f.loadedPage();
        QPointer<CreateAnnouncementDialog> dialog = openCreateDialog(*page);
        QTest::keyClicks(dialog->titleField(), "Sports day");
        QTest::keyClicks(dialog->contentField(), "Friday");
        QSignalSpy failed(dialog.data(), &CreateAnnouncementDialog::publishFailed);
        QTest::mouseClick(dialog->publishButton(), Qt::LeftButton);
        QVERIFY(failed.wait(kLoadedMachineWaitMs));
        // A 504 does not say whether the notice was stored, so the error must leave that open and
        // not claim that publishing failed.
        QVERIFY2(dialog->errorLabel()->text().contains("may have been recorded"),
                 qPrintable(dialog->errorLabel()->text()));
        QSignalSpy finished(page.get(), &NotificationsPage::loadFinished);
        QTest::mouseClick(dialog->publishButton(), Qt::LeftButton);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QVERIFY(!dialog || dialog->isFinished());
        const QList<RecordedRequest> posts = f.backend.requestsTo("POST", kAnnouncements);
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[0].header("X-Idempotency-Key"), posts[1].header("X-Idempotency-Key"));
        // Two requests arrived but only one key was recorded, so the server holds a single notice.
        QCOMPARE(posted->size(), 1);
    }

    void typedTextSurvivesAClickOutside() {
        PageFixture f;
        auto page = f.loadedPage();
        QPointer<CreateAnnouncementDialog> dialog = openCreateDialog(*page);
        QTest::keyClicks(dialog->titleField(), "Draft");
        // The point is in the dialog widget's own coordinates, close to its top left corner. The
        // click lands on the dialog but away from its form, and must not throw the draft away.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(dialog && !dialog->isFinished());
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        // Cancel does close it, typed text or not. Closing may take a few event loop turns, and
        // the dialog may be deleted by then.
        QTRY_VERIFY(!dialog || dialog->isFinished());
    }

    void priorityChipsAndPins_data() {
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("pinned");
        // The colours are written as 0xAARRGGBB, so 0xFFFF8F00 is red FF, green 8F and blue 00.
        QTest::newRow("HIGH") << "HIGH" << QColor(0xFFFF8F00) << true;
        // Colour and pin treat case differently: "high" gets the same colour as "HIGH" but is not
        // pinned.
        QTest::newRow("high") << "high" << QColor(0xFFFF8F00) << false;
        QTest::newRow("URGENT") << "URGENT" << QColor(0xFFF44336) << true;
        QTest::newRow("ACADEMIC") << "ACADEMIC" << QColor(0xFF0F62FE) << false;
        QTest::newRow("other") << "NORMAL" << QColor(0xFF2563EB) << false;
    }
    void priorityChipsAndPins() {
        QFETCH(QString, priority);
        QFETCH(QColor, color);
        QFETCH(bool, pinned);
        QCOMPARE(NotificationTexts::priorityColor(priority), color);
        AnnouncementListModel model;
        SchoolAnnouncementModel announcement;
        announcement.priority = priority;
        model.setAnnouncements({announcement});
        QCOMPARE(model.index(0).data(AnnouncementListModel::PinnedRole).toBool(), pinned);
        // Only the priority was set, so this is the text shown when the announcement names nobody.
        QCOMPARE(model.index(0).data(AnnouncementListModel::IssuedByRole).toString(),
                 QStringLiteral("Issued by: Administration"));
    }

    // Server times carry "Z" or an offset; the page shows them in local time (here UTC+5).
    void timesInLocalTime() {
        // 22:00 UTC on 4 March is 03:00 on 5 March at UTC+5, so the local day is one later than
        // the one in the text. The publish date also goes before the creation date, which would
        // give January.
        const SchoolAnnouncementModel late = SchoolAnnouncementModel::fromJson(nlohmann::ordered_json::parse(
            R"({"publish_at":"2026-03-04T22:00:00Z","created_at":"2026-01-01T00:00:00Z"})"));
        QCOMPARE(NotificationTexts::announcementDate(late), QStringLiteral("05-Mar-2026"));
        // Without a publish date the creation date is used. Its offset matches the local zone, so
        // the day stays 5 March.
        const SchoolAnnouncementModel created = SchoolAnnouncementModel::fromJson(
            nlohmann::ordered_json::parse(R"({"created_at":"2026-03-05T08:00:00+05:00"})"));
        QCOMPARE(NotificationTexts::announcementDate(created), QStringLiteral("05-Mar-2026"));
        // With neither date the text is empty, and no made-up date appears.
        QCOMPARE(NotificationTexts::announcementDate(SchoolAnnouncementModel{}), QString());
    }

    // A time alone would read as today's: any other day is named.
    void notificationTimes_data() {
        QTest::addColumn<QByteArray>("createdAt");
        QTest::addColumn<QString>("shown");
        QTest::newRow("today") << QByteArray("2026-03-05T08:07:00Z") << "13:07";
        // 19:30 UTC on 4 March is 00:30 on 5 March local time. The UTC date is yesterday's, but
        // the user's day is today, and that is the one that counts.
        QTest::newRow("today early, local") << QByteArray("2026-03-04T19:30:00Z") << "00:30";
        QTest::newRow("yesterday") << QByteArray("2026-03-04T04:00:00Z") << "Yesterday 09:00";
        // The other side of midnight: 18:59 UTC plus five hours is 23:59 on 4 March, which is
        // still yesterday.
        QTest::newRow("yesterday late, local") << QByteArray("2026-03-04T18:59:00Z") << "Yesterday 23:59";
        QTest::newRow("older") << QByteArray("2026-02-27T04:00:00Z") << "27-Feb-2026 09:00";
        QTest::newRow("none") << QByteArray() << "";
    }
    void notificationTimes() {
        QFETCH(QByteArray, createdAt);
        QFETCH(QString, shown);
        // Fixes the present at 16:00 UTC, 21:00 local time on 5 March 2026. Without it, "today"
        // and "yesterday" would depend on the day the test runs.
        Clock::setSource([] { return QDateTime(QDate(2026, 3, 5), QTime(16, 0), Qt::UTC); });
        // A failing comparison returns early from the function, so the clock is put back by a
        // scope guard and not by a last line that might be skipped.
        const auto restore = qScopeGuard([] { Clock::setSource({}); });
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        // The row "none" leaves the key out altogether; an empty text would be a different input.
        if (!createdAt.isEmpty())
            json["created_at"] = createdAt.toStdString();
        QCOMPARE(NotificationTexts::notificationTime(InAppNotificationModel::fromJson(json)), shown);
    }
};

// The page and the dialog are widgets and need a full GUI application, so the main without a GUI
// will not do here.
QTEST_MAIN(TestNotificationsPage)
#include "tst_NotificationsPage.moc"
