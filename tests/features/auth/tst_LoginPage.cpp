/*
 * Drives the login page and its overlay dialogs with simulated clicks and keys, then reads back
 * widgets, signals, the in-memory store and the network client. A small harness shows the page in
 * a window; a click on the page opens a dialog, which the test looks up again through the page as
 * anchor. A server address travels from store or dialog to the client and the page, so the tests
 * compare those places with each other. Where work finishes asynchronously, a test either retries
 * a check with the event loop running or awaits the dialog's task; the other checks demand an
 * immediate effect.
 */
#include "core/di/ServiceLocator.h"
#include "core/network/ApiConstants.h"
#include "core/network/DioClient.h"
#include "core/storage/SecureStorageService.h"
#include "features/auth/data/ServerPresets.h"
#include "features/auth/presentation/LoginInfoDialogs.h"
#include "features/auth/presentation/LoginPage.h"
#include "features/auth/presentation/ServerSettingsDialog.h"
#include "support/AwaitTask.h"
#include "support/FakeBackend.h"
#include "support/MemoryStorageServices.h"
#include "ui/widgets/OverlayDialog.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackBar.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class LoginPageTest : public QObject {
    Q_OBJECT

    MemorySecureStore* m_store = nullptr;

    // The page is a child of the window, which deletes it, so the raw pointer needs no clean-up
    // and is valid as long as the harness. No layout manages the page, hence the explicit resize
    // to the window's 1280 by 800. The constructor waits for the window to be exposed but drops
    // the result, so a test carries on even when that wait times out.
    struct Harness {
        QWidget window;
        LoginPage* page = nullptr;
        Harness() {
            window.resize(1280, 800);
            page = new LoginPage(&window);
            page->resize(window.size());
            window.show();
            static_cast<void>(QTest::qWaitForWindowExposed(&window));
        }
    };

    // The null result has two meanings: no dialog is open over the anchor, or the open one is not
    // a T. Tests that use the default type therefore treat null as "no server dialog", while those
    // for the other dialogs ask for the OverlayDialog base class and check the object name.
    template <typename T = ServerSettingsDialog> static T* openDialog(QWidget* anchor) {
        return qobject_cast<T*>(OverlayDialog::openDialog(anchor));
    }

private Q_SLOTS:
    // QtTest calls this slot before each test function and before each row of a data-driven one.
    // Addresses changed by an earlier test are put back first, then a new set of memory storage
    // services is registered. The store pointer is not owned and is taken anew here, so it must
    // not be kept from one test to the next.
    void init() {
        ApiConstants::resetToDefaults();
        m_store = &registerMemoryStorageServices();
    }

    // An empty error column means that the label has to be hidden as well as empty. The rows show
    // that the two fields are treated differently: three spaces count as a missing user name, but
    // the same three spaces are a valid password.
    void validation_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("usernameError");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<QString>("sentUsername"); // empty: nothing sent
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Please enter your username or email"
                                    << "Please enter your password"
                                    << "";
        QTest::newRow("blank user name") << "   "
                                         << "secret"
                                         << "Please enter your username or email"
                                         << ""
                                         << "";
        QTest::newRow("trimmed user, blank password kept") << "  ayesha  "
                                                           << "   "
                                                           << ""
                                                           << ""
                                                           << "ayesha";
    }
    // In the last row "  ayesha  " must leave the page as "ayesha", while the password arrives as
    // the three spaces typed. Visibility is asked relative to the page, which tells whether the
    // label itself was hidden, whatever the state of the window on screen.
    void validation() {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, usernameError);
        QFETCH(QString, passwordError);
        QFETCH(QString, sentUsername);
        Harness h;
        QSignalSpy sent(h.page, &LoginPage::loginSubmitted);
        h.page->usernameField()->setText(username);
        h.page->passwordField()->setText(password);
        QTest::mouseClick(h.page->signInButton(), Qt::LeftButton);
        QCOMPARE(h.page->usernameError()->isVisibleTo(h.page), !usernameError.isEmpty());
        QCOMPARE(h.page->usernameError()->text(), usernameError);
        QCOMPARE(h.page->passwordError()->isVisibleTo(h.page), !passwordError.isEmpty());
        QCOMPARE(h.page->passwordError()->text(), passwordError);
        if (sentUsername.isEmpty()) {
            QCOMPARE(sent.count(), 0);
        } else {
            QCOMPARE(sent.count(), 1);
            QCOMPARE(sent.first().at(0).toString(), sentUsername);
            QCOMPARE(sent.first().at(1).toString(), password);
        }
    }

    // The expected signal count runs through the whole test: 0 after Return with an empty
    // password, 1 after keypad Enter in the password field, 2 after Return in the user-name field,
    // and still 2 after the attempts made while loading. Each step builds on the text left by the
    // one before.
    void enterKeys() {
        Harness h;
        QSignalSpy sent(h.page, &LoginPage::loginSubmitted);
        h.page->usernameField()->setFocus();
        QTest::keyClicks(h.page->usernameField(), "ayesha");
        // The user-name field's "next": to the password, no validation shown.
        QTest::keyClick(h.page->usernameField(), Qt::Key_Return);
        QVERIFY(h.page->passwordField()->hasFocus());
        // The error label may not have been created yet, so null is accepted as "not shown".
        QVERIFY(!h.page->passwordError() || !h.page->passwordError()->isVisibleTo(h.page));
        QCOMPARE(sent.count(), 0);
        QTest::keyClicks(h.page->passwordField(), "pw");
        // Qt reports the Enter key of the number pad as Key_Enter and the main one as Key_Return.
        // Both have to submit, so the test uses each of them.
        QTest::keyClick(h.page->passwordField(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(sent.count(), 1);
        // With the password filled the user-name field submits too.
        h.page->usernameField()->setFocus();
        QTest::keyClick(h.page->usernameField(), Qt::Key_Return);
        QCOMPARE(sent.count(), 2);

        // Loading has to block the submit path itself and not just the button: Return, keypad
        // Enter and a direct submit() call are tried in turn, and none may raise the count above
        // 2. The button loses its text meanwhile and gets "Sign In" back afterwards.
        h.page->setLoading(true);
        QVERIFY(!h.page->signInButton()->isEnabled());
        QVERIFY(h.page->signInButton()->text().isEmpty());
        QTest::keyClick(h.page->passwordField(), Qt::Key_Return);
        QTest::keyClick(h.page->usernameField(), Qt::Key_Enter, Qt::KeypadModifier);
        h.page->submit();
        QCOMPARE(sent.count(), 2);
        h.page->setLoading(false);
        QCOMPARE(h.page->signInButton()->text(), QStringLiteral("Sign In"));
    }

    // The clear action is visible only while the user-name field holds text, whether that text was
    // set or removed by code. Triggering the actions directly spares the test from finding their
    // icons inside the line edits.
    void fieldButtons() {
        Harness h;
        QVERIFY(!h.page->clearUsernameAction()->isVisible());
        h.page->usernameField()->setText("ayesha");
        QVERIFY(h.page->clearUsernameAction()->isVisible());
        h.page->clearUsernameAction()->trigger();
        QVERIFY(h.page->usernameField()->text().isEmpty());
        QVERIFY(!h.page->clearUsernameAction()->isVisible());

        QCOMPARE(h.page->passwordField()->echoMode(), QLineEdit::Password);
        h.page->togglePasswordAction()->trigger();
        QVERIFY(!h.page->obscurePassword());
        QCOMPARE(h.page->passwordField()->echoMode(), QLineEdit::Normal);
    }

    // Before the first message the box may be missing or merely hidden, so it is looked up again
    // once a message is set. Clearing with nullopt has to hide that same box: the test goes on
    // using the pointer, which would dangle if the box were deleted.
    void errorBoxFollowsTheState() {
        Harness h;
        const auto* before = h.page->findChild<QFrame*>("loginErrorBox");
        QVERIFY(!before || !before->isVisibleTo(h.page));
        h.page->setErrorMessage(QStringLiteral("Invalid credentials"));
        auto* box = h.page->findChild<QFrame*>("loginErrorBox");
        QVERIFY(box && box->isVisibleTo(h.page));
        QCOMPARE(h.page->findChild<QLabel*>("loginErrorText")->text(), QStringLiteral("Invalid credentials"));
        h.page->setErrorMessage(std::nullopt);
        QVERIFY(!box->isVisibleTo(h.page));
    }

    // The first frame holds only what it shows; the error box, the field errors and the spinner
    // come once it is painted, hidden, under the parts they belong to.
    void hiddenPartsComeAfterTheFirstFrame() {
        // The window is built by hand because Harness shows it in its constructor, and the absence
        // of the parts has to be checked before anything is painted.
        QWidget window;
        window.resize(1280, 800);
        auto* page = new LoginPage(&window);
        page->resize(window.size());
        QVERIFY(!page->findChild<QFrame*>("loginErrorBox"));
        QVERIFY(!page->usernameError());
        QVERIFY(!page->findChild<ProgressRing*>());
        window.show();
        // The retry keeps the event loop running until the parts exist. From then on the checks
        // need no waiting, so the error box and the spinner must be there as soon as the user-name
        // error is.
        QTRY_VERIFY_WITH_TIMEOUT(page->usernameError(), kLoadedMachineWaitMs);
        const auto* box = page->findChild<QFrame*>("loginErrorBox");
        QVERIFY(box && !box->isVisibleTo(page));
        QVERIFY(!page->usernameError()->isVisibleTo(page));
        QVERIFY(page->findChild<ProgressRing*>());
        const QLayout* card = page->usernameField()->parentWidget()->layout();
        // Directly below means the next index in the card's layout: with the field at index 4, its
        // error label has to be at 5.
        const auto below = [card](const QWidget* upper, const QWidget* lower) {
            return card->indexOf(lower) == card->indexOf(upper) + 1;
        };
        QVERIFY(below(page->usernameField(), page->usernameError()));
        QVERIFY(below(page->passwordField(), page->passwordError()));
        // Here only the order counts, chip, error box, user-name field, and other items may lie
        // between them. A box outside this layout would have index -1 and fail the first
        // comparison.
        QVERIFY(card->indexOf(page->serverChip()) < card->indexOf(box));
        QVERIFY(card->indexOf(box) < card->indexOf(page->usernameField()));
    }

    void serverChip_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("preset");
        QTest::newRow("failover") << serverPresets().at(1).url << "Server: Cloud Failover" << true;
        QTest::newRow("primary") << serverPresets().at(0).url << "Server: Cloud Primary" << true;
        QTest::newRow("school's own server") << "https://school.example.org/api/v1"
                                             << "Server: school.example.org" << false;
        QTest::newRow("school's own server with port") << "http://10.0.0.7:8000/api/v1"
                                                       << "Server: 10.0.0.7:8000" << false;
    }
    // The label is read from the tool tip of the text widget, whereas the chip around it has a
    // fixed tool tip of its own. The "preset" property tells the two kinds of server apart.
    void serverChip() {
        QFETCH(QString, url);
        QFETCH(QString, label);
        QFETCH(bool, preset);
        Harness h;
        h.page->setCurrentServerUrl(url);
        QCOMPARE(h.page->findChild<QLabel*>("serverChipText")->toolTip(), label);
        QCOMPARE(h.page->serverChip()->property("preset").toBool(), preset);
        QCOMPARE(h.page->serverChip()->toolTip(),
                 QStringLiteral("Click to test connection or switch backend server"));
    }

    void storedAddressReachesPageAndClient() {
        m_store->values.insert("orvo_server_url", "https://school.example.org/");
        Harness h;
        QTRY_COMPARE(h.page->currentServerUrl(), QStringLiteral("https://school.example.org/api/v1"));
        QCOMPARE(sl<DioClient>().baseUrl(), QStringLiteral("https://school.example.org/api/v1/"));
    }

    // Selecting a preset changes the dialog's own state only. After Cancel the page must show its
    // former address and the store must have no entry at all, not even the old address. The dialog
    // has to be gone as soon as the click returns, since nothing retries that check.
    void serverDialogCancelChangesNothing() {
        Harness h;
        const QString before = h.page->currentServerUrl();
        QTest::mouseClick(h.page->serverChip(), Qt::LeftButton);
        ServerSettingsDialog* dialog = openDialog(h.page);
        QVERIFY(dialog);
        QCOMPARE(dialog->selectedServerUrl(), before);
        dialog->selectPreset(1);
        QCOMPARE(dialog->presetCards().at(1)->property("selected").toBool(), true);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QVERIFY(!openDialog(h.page));
        QCOMPARE(h.page->currentServerUrl(), before);
        QVERIFY(!m_store->values.contains("orvo_server_url"));
    }

    // Applying runs as a task, so closing is awaited with a retry, and the results are compared
    // once the dialog is gone. Store and page hold the preset address unchanged; the client holds
    // it with a trailing slash.
    void serverDialogAppliesAndStores() {
        Harness h;
        QTest::mouseClick(h.page->serverSettingsButton(), Qt::LeftButton);
        ServerSettingsDialog* dialog = openDialog(h.page);
        QVERIFY(dialog);
        QTest::mouseClick(dialog->presetCards().at(1), Qt::LeftButton);
        const QString failover = serverPresets().at(1).url;
        QCOMPARE(dialog->selectedServerUrl(), failover);
        QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
        QTRY_VERIFY(!openDialog(h.page));
        QCOMPARE(m_store->values.value("orvo_server_url"), failover);
        QCOMPARE(sl<DioClient>().baseUrl(), failover + "/");
        QCOMPARE(h.page->currentServerUrl(), failover);
        QCOMPARE(h.page->serverDisplayLabel(), QStringLiteral("Cloud Failover"));
        SnackBar* bar = SnackBar::current(h.page);
        QVERIFY(bar);
        QCOMPARE(bar->message(), QStringLiteral("Server configuration updated successfully."));
    }

    // An address that matches no preset leaves all cards unselected, yet it can still be applied.
    // Awaiting applyAndConnect() directly, in place of a click on the button, guarantees that the
    // write is over when the store is read.
    void applyWithANonPresetAddressStoresItSanitised() {
        Harness h;
        h.page->setCurrentServerUrl("https://school.example.org/");
        QTest::mouseClick(h.page->serverChip(), Qt::LeftButton);
        ServerSettingsDialog* dialog = openDialog(h.page);
        for (QFrame* card : dialog->presetCards())
            QVERIFY(!card->property("selected").toBool());
        awaitTask(dialog->applyAndConnect());
        QCOMPARE(m_store->values.value("orvo_server_url"),
                 QStringLiteral("https://school.example.org/api/v1"));
    }

    // A failed write leaves a split state: the client already uses the new address, while the page
    // still shows the old one and no success message appears. The dialog must be the same object
    // as before, not a reopened one. Closing it, even with Cancel, brings the page in line with
    // the client.
    void failedStoreKeepsTheDialogOpen() {
        Harness h;
        m_store->failWrites = true;
        QTest::mouseClick(h.page->serverChip(), Qt::LeftButton);
        ServerSettingsDialog* dialog = openDialog(h.page);
        dialog->selectPreset(1);
        const QString before = h.page->currentServerUrl();
        awaitTask(dialog->applyAndConnect());
        QCOMPARE(openDialog(h.page), dialog);
        QCOMPARE(h.page->currentServerUrl(), before);
        QCOMPARE(sl<DioClient>().baseUrl(), serverPresets().at(1).url + "/"); // applied for this run
        QVERIFY(!SnackBar::current(h.page));

        // Once the dialog is closed the chip names the address the client uses.
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!openDialog(h.page));
        QTRY_COMPARE(h.page->currentServerUrl(), serverPresets().at(1).url);
        QCOMPARE(h.page->serverDisplayLabel(), QStringLiteral("Cloud Failover"));
    }

    // The fake backend is declared before the harness and so outlives the page that talks to it.
    // Its address with "/api/v1" makes the dialog ask "/api/v1/health/".
    void testingThenSelectingClearsTheResult() {
        FakeBackend backend;
        backend.on("GET", "/api/v1/health/", FakeResponse::json(204, ""));
        Harness h;
        h.page->setCurrentServerUrl(backend.url("/api/v1"));
        QTest::mouseClick(h.page->serverChip(), Qt::LeftButton);
        ServerSettingsDialog* dialog = openDialog(h.page);
        QTest::mouseClick(dialog->testButton(), Qt::LeftButton);
        // These checks come right after the click, before the event loop can deliver the answer,
        // so the testing state has to be set within the click itself.
        QVERIFY(dialog->isTesting());
        QVERIFY(!dialog->testButton()->isEnabled());
        QCOMPARE(dialog->testButton()->text(), QStringLiteral("Testing..."));
        QTRY_VERIFY(!dialog->isTesting());
        // A 204 is a success code in HTTP, but the connection test does not accept it. The
        // optional holds false, which differs from the empty state before a test or after a
        // selection.
        QCOMPARE(dialog->pingSuccess(), std::optional<bool>(false));
        QCOMPARE(dialog->pingMessage(), std::optional<QString>("HTTP 204 responded"));
        QVERIFY(dialog->findChild<QFrame*>("pingResult")->isVisibleTo(dialog));
        dialog->selectPreset(0);
        QVERIFY(!dialog->pingMessage());
        QVERIFY(!dialog->findChild<QFrame*>("pingResult")->isVisibleTo(dialog));
        // Nothing of the test touched the page or the store.
        QCOMPARE(h.page->currentServerUrl(), backend.url("/api/v1"));
        QVERIFY(!m_store->values.contains("orvo_server_url"));
    }

    // The sample button replaces the text of the field: "typed" disappears, and a second click
    // does not append the number again. After closing, the dialog has to be looked up anew,
    // because the old pointer no longer stands for the open one.
    void trackDialogSampleNumber() {
        Harness h;
        QTest::mouseClick(h.page->trackApplicationButton(), Qt::LeftButton);
        OverlayDialog* dialog = openDialog<OverlayDialog>(h.page);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("TrackApplicationDialog"));
        auto* field = dialog->findChild<QLineEdit*>("applicationNumberField");
        field->setText("typed");
        auto* sample = dialog->findChild<QPushButton*>("sampleNumberButton");
        sample->click();
        sample->click();
        QCOMPARE(field->text(), QStringLiteral("VA-REG-2026-000001"));
        QCOMPARE(dialog->findChildren<QLabel*>("statusChip").size(), 5);
        dialog->findChild<QPushButton*>("closeButton")->click();
        QVERIFY(!openDialog<OverlayDialog>(h.page));
        // A new opening starts empty.
        QTest::mouseClick(h.page->trackApplicationButton(), Qt::LeftButton);
        dialog = openDialog<OverlayDialog>(h.page);
        QVERIFY(dialog->findChild<QLineEdit*>("applicationNumberField")->text().isEmpty());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!openDialog<OverlayDialog>(h.page));
    }

    // The dialog widget includes the backdrop, so a click 5 pixels from its top left corner misses
    // the panel in the middle.
    void registrationDialog() {
        Harness h;
        QTest::mouseClick(h.page->registerSchoolButton(), Qt::LeftButton);
        OverlayDialog* dialog = openDialog<OverlayDialog>(h.page);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("RegistrationInfoDialog"));
        QCOMPARE(dialog->findChildren<QWidget*>("registrationStep").size(), 6);
        // A click on the backdrop closes it.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!openDialog<OverlayDialog>(h.page));
    }
};

// Widgets need a full QApplication, which this macro creates. The generated moc file is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(LoginPageTest)
#include "tst_LoginPage.moc"
