/*
 * Exercises the update prompt from the backend's answer to the user's choice, with real widgets
 * and a real modal dialog. A test usually sets the answer, starts the prompt without awaiting it,
 * acts on the dialog that appears and only then awaits the task, which cannot finish while the
 * dialog is open. Opened addresses and notices go to lists in the fixture through process-wide
 * hooks, so no browser starts and the texts can be compared. Other tests show the dialog directly,
 * show the feed notice, or put the default snack bar back.
 */
#include "core/platform/UrlOpener.h"
#include "core/updater/AppUpdateService.h"
#include "features/updater/presentation/AppUpdateDialog.h"
#include "features/updater/presentation/AppUpdatePrompt.h"
#include "features/updater/presentation/UpdateFeedNotice.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "ui/widgets/SnackBar.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {

struct Notice {
    QString text;
    AppUpdatePrompt::NoticeKind kind;
};

// Holds what a prompt needs: the service on the test client, a visible page as parent, and records
// of what was opened and said. The page is a unique_ptr so that a test can destroy it while a
// prompt is still running.
struct PromptFixture : BackendClient {
    AppUpdateService service{client};
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
    QList<QUrl> opened;
    QList<Notice> notices;

    PromptFixture() {
        page->resize(800, 600);
        page->show();
        // Returning true reports the address as opened, so the prompt takes its success path.
        UrlOpener::setHandler([this](const QUrl& url) {
            opened << url;
            return true;
        });
        // Only the text and the kind are kept; the parent widget and the duration are ignored.
        AppUpdatePrompt::setNoticePresenter([this](QWidget*, const QString& text,
                                                   AppUpdatePrompt::NoticeKind kind,
                                                   std::chrono::milliseconds) {
            notices << Notice{text, kind};
        });
    }
    // Both hooks are static and capture this fixture, so they are cleared before it goes.
    // Otherwise a later prompt would call into a destroyed object.
    ~PromptFixture() {
        UrlOpener::setHandler({});
        AppUpdatePrompt::setNoticePresenter({});
    }

    // Sets the answer to the update check; a second call makes later checks see the new release.
    // The values are pasted into the JSON without escaping, so they must hold no quotes or
    // backslashes.
    void offer(const QByteArray& version, const QByteArray& url = "https://cdn.test/setup.exe",
               bool mandatory = false) {
        backend.on("GET", "/api/v1/desktop/update-check/",
                   FakeResponse::json(200, R"({"has_update": true, "latest_version": ")" + version +
                                               R"(", "download_url": ")" + url + R"(", "is_mandatory": )" +
                                               (mandatory ? "true" : "false") + "}"));
    }
    // An empty string stands for no notice so far, which lets silent checks be compared directly.
    // lastKind has no such fallback and needs at least one notice.
    QString snack() const { return notices.isEmpty() ? QString() : notices.last().text; }
    AppUpdatePrompt::NoticeKind lastKind() const { return notices.last().kind; }
};

// The modal update dialog once it is up; null after five seconds without one.
AppUpdateDialog* waitForDialog() {
    // A modal widget of another type casts to null and the wait goes on, so only the update dialog
    // ends it early.
    AppUpdateDialog* dialog = nullptr;
    const auto shown = [&dialog] {
        dialog = qobject_cast<AppUpdateDialog*>(QApplication::activeModalWidget());
        return dialog != nullptr;
    };
    return QTest::qWaitFor(shown, kLoadedMachineWaitMs) ? dialog : nullptr;
}

QString badgeOf(AppUpdateDialog* dialog) {
    return dialog->findChild<QLabel*>(QStringLiteral("versionBadge"))->text();
}

} // namespace

class TestAppUpdatePrompt : public QObject {
    Q_OBJECT

private slots:
    void noUpdate();
    void laterPostponesForAutomaticChecks();
    void updateNowOpensHttpsAddress();
    void updateNowRefusesOtherAddresses();
    void mandatoryDialogHasNoWayOutButItsButtons();
    void goneContextShowsNothing();
    void dialogGoneWithItsParentCountsAsDismissed();
    void feedNoticeNamesOnlyHttpsAddresses();
    void snackBarShowsNoticesByDefault();
};

// Runs the same answer through an automatic check, which stays silent, and a manual one, which
// reports its progress and its result.
void TestAppUpdatePrompt::noUpdate() {
    PromptFixture f;
    f.backend.on("GET", "/api/v1/desktop/update-check/", FakeResponse::json(200, R"({"has_update": false})"));
    awaitTask(AppUpdatePrompt::promptUpdateIfAvailable(f.service, f.page.get(), false));
    QCOMPARE(f.snack(), QString());

    auto task = AppUpdatePrompt::promptUpdateIfAvailable(f.service, f.page.get(), true);
    // The task is not awaited yet: the progress notice is due as soon as the check starts, before
    // the answer is in.
    QCOMPARE(f.snack(), QStringLiteral("Checking for updates from Vantora cloud..."));
    awaitTask(std::move(task));
    QCOMPARE(f.snack(), QStringLiteral("You are on the latest version (Vantora ERP v1.2.3)."));
    QCOMPARE(f.lastKind(), AppUpdatePrompt::NoticeKind::success);
    // Two notices in total, progress and result, both from the manual check; the automatic one
    // added none.
    QCOMPARE(f.notices.size(), 2);
    QVERIFY(!QApplication::activeModalWidget());
}

// Follows one postponed version through four checks. 1.3.0 is postponed, then skipped
// automatically, then offered again by hand, and 1.3.1 is offered in spite of the postponement.
void TestAppUpdatePrompt::laterPostponesForAutomaticChecks() {
    PromptFixture f;
    f.offer("1.3.0");
    auto first = AppUpdatePrompt::promptUpdateIfAvailable(f.service, f.page.get(), false);
    AppUpdateDialog* dialog = waitForDialog();
    QCOMPARE(badgeOf(dialog), QStringLiteral("v1.3.0"));
    QTest::mouseClick(dialog->laterButton(), Qt::LeftButton);
    awaitTask(std::move(first));
    QCOMPARE(f.service.postponedVersion(), std::optional<QString>("1.3.0"));
    QCOMPARE(f.snack(), QString()); // automatic checks say nothing

    // The same release is not offered again automatically.
    awaitTask(AppUpdatePrompt::promptUpdateIfAvailable(f.service, f.page.get(), false));
    // The await above has already returned without anyone touching a dialog, so none was holding
    // the prompt open.
    QVERIFY(!QApplication::activeModalWidget());

    // A manual check offers it all the same; the close button also means "Later".
    auto manual = AppUpdatePrompt::promptUpdateIfAvailable(f.service, f.page.get(), true);
    dialog = waitForDialog();
    QVERIFY(dialog->closeButton());
    QCOMPARE(dialog->closeButton()->toolTip(), QStringLiteral("Close"));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    awaitTask(std::move(manual));
    // A manual check confirms the postponement with a notice, unlike the automatic one at the
    // start.
    QCOMPARE(f.snack(), QStringLiteral("Update postponed. You can update anytime from Settings or About."));

    // A newer release is offered automatically; Escape dismisses without postponing it.
    f.offer("1.3.1");
    auto newer = AppUpdatePrompt::promptUpdateIfAvailable(f.service, f.page.get(), false);
    dialog = waitForDialog();
    QCOMPARE(badgeOf(dialog), QStringLiteral("v1.3.1"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    awaitTask(std::move(newer));
    // Still 1.3.0 and not 1.3.1, so Escape left the stored version as it was and the newer release
    // stays open to automatic offers.
    QCOMPARE(f.service.postponedVersion(), std::optional<QString>("1.3.0"));
    QVERIFY(f.opened.isEmpty());
}

void TestAppUpdatePrompt::updateNowOpensHttpsAddress() {
    PromptFixture f;
    f.offer("1.4.0", "https://cdn.test/Setup-1.4.0.exe");
    auto task = AppUpdatePrompt::promptUpdateIfAvailable(f.service, f.page.get(), false);
    AppUpdateDialog* dialog = waitForDialog();
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("versionLine"))
                ->text()
                .contains(QLatin1String("Target: v1.4.0")));
    // The offered answer carries no release notes, so the dialog falls back to this general text.
    QCOMPARE(
        dialog->findChild<QLabel*>(QStringLiteral("releaseNotes"))->text(),
        QStringLiteral("General performance improvements, live cloud sync, and stability enhancements."));
    QTest::mouseClick(dialog->updateNowButton(), Qt::LeftButton);
    awaitTask(std::move(task));
    // Comparing the whole list also shows that the address was opened just once.
    QCOMPARE(f.opened, QList<QUrl>{QUrl("https://cdn.test/Setup-1.4.0.exe")});
    QCOMPARE(f.snack(), QStringLiteral("Opening update download: https://cdn.test/Setup-1.4.0.exe"));
    QCOMPARE(f.lastKind(), AppUpdatePrompt::NoticeKind::accent);
}

// Same steps as the https test, with only the scheme changed. The dialog still appears; the
// address is refused after the click, with an error notice and nothing opened.
void TestAppUpdatePrompt::updateNowRefusesOtherAddresses() {
    PromptFixture f;
    f.offer("1.4.0", "http://cdn.test/Setup.exe");
    auto task = AppUpdatePrompt::promptUpdateIfAvailable(f.service, f.page.get(), false);
    QTest::mouseClick(waitForDialog()->updateNowButton(), Qt::LeftButton);
    awaitTask(std::move(task));
    QVERIFY(f.opened.isEmpty());
    QCOMPARE(f.lastKind(), AppUpdatePrompt::NoticeKind::error);
    QVERIFY(f.snack().contains(QLatin1String("https")));
}

void TestAppUpdatePrompt::mandatoryDialogHasNoWayOutButItsButtons() {
    PromptFixture f;
    f.offer("2.0.0", "https://cdn.test/Setup.exe", true);
    auto task = AppUpdatePrompt::promptUpdateIfAvailable(f.service, f.page.get(), false);
    AppUpdateDialog* dialog = waitForDialog();
    // The button does not exist at all in a mandatory dialog, so the getter gives null.
    QVERIFY(!dialog->closeButton());
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Escape closes an optional dialog, but here it must leave the dialog open for the click that
    // follows.
    QVERIFY(dialog->isVisible());
    QTest::mouseClick(dialog->laterButton(), Qt::LeftButton);
    awaitTask(std::move(task));
    // "Later" works even for a mandatory release and records its version like any other.
    QCOMPARE(f.service.postponedVersion(), std::optional<QString>("2.0.0"));
}

void TestAppUpdatePrompt::goneContextShowsNothing() {
    PromptFixture f;
    // The answer is held back for 300 ms, so the page can be destroyed while the request is still
    // under way.
    f.backend.on(
        "GET", "/api/v1/desktop/update-check/",
        FakeResponse{
            200, R"({"has_update": true, "latest_version": "1.3.0"})", "application/json", {}, 300ms});
    auto task = AppUpdatePrompt::promptUpdateIfAvailable(f.service, f.page.get(), true);
    // The prompt has already been given this widget, so it must notice that the page is gone
    // before it uses it as a parent for a dialog or a notice.
    f.page.reset();
    awaitTask(std::move(task));
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(f.notices.size(), 1); // only the progress notice, shown before the page went
}

// Shows the dialog without the service, to test how its task ends when no button is pressed.
void TestAppUpdatePrompt::dialogGoneWithItsParentCountsAsDismissed() {
    PromptFixture f;
    AppUpdateInfo info;
    info.hasUpdate = true;
    info.latestVersion = QStringLiteral("1.3.0");
    auto shown = AppUpdateDialog::show(f.page.get(), info);
    // Waits until the dialog exists as a child of the page, so that destroying the page really
    // takes an open dialog with it.
    QTRY_VERIFY(f.page->findChild<AppUpdateDialog*>());
    f.page.reset();
    // The task must still complete, with a choice that postpones nothing, instead of waiting for a
    // click that can no longer come.
    QCOMPARE(awaitTask(std::move(shown)), AppUpdateChoice::dismissed);
}

void TestAppUpdatePrompt::feedNoticeNamesOnlyHttpsAddresses() {
    // One address is http and the other https, so a single box shows both outcomes: the notes
    // address is named and the download address left out. QPointer turns null once the box is
    // destroyed, which the last check relies on.
    QPointer<QMessageBox> box = showUpdateFeedNotice(FeedRelease{
        "1.5.0", "Spring", QUrl("http://mirror.test/setup.exe"), QUrl("https://host.test/notes")});
    QVERIFY(box->isVisible());
    // The feed notice must not block the rest of the application, unlike the update dialog.
    QVERIFY(!box->isModal());
    QVERIFY(box->text().contains(QLatin1String("1.5.0")));
    QVERIFY(box->text().contains(QLatin1String("https://host.test/notes")));
    QVERIFY(!box->text().contains(QLatin1String("http://mirror.test")));
    box->close();
    // Closing is expected to destroy the box as well; the check is retried because the deletion
    // may wait for the event loop.
    QTRY_VERIFY(!box);
}

void TestAppUpdatePrompt::snackBarShowsNoticesByDefault() {
    PromptFixture f;
    // Takes out the recorder that the fixture has just installed, which brings back the built-in
    // presenter. Notices then go to a snack bar on the page and no longer reach f.notices.
    AppUpdatePrompt::setNoticePresenter({});
    f.backend.on("GET", "/api/v1/desktop/update-check/", FakeResponse::json(200, R"({"has_update": false})"));
    awaitTask(AppUpdatePrompt::promptUpdateIfAvailable(f.service, f.page.get(), true));
    const SnackBar* bar = SnackBar::current(f.page.get());
    QVERIFY(bar);
    QCOMPARE(bar->message(), QStringLiteral("You are on the latest version (Vantora ERP v1.2.3)."));
    QCOMPARE(bar->kind(), SnackBar::Kind::Success);
}

// Widgets need a full QApplication, so this test uses the main macro that creates one.
QTEST_MAIN(TestAppUpdatePrompt)
#include "tst_AppUpdatePrompt.moc"
