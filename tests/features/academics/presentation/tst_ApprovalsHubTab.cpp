#include "ClassesPageTabFixture.h"
#include "features/academics/presentation/classes/RejectReasonDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace classestabs;

class ApprovalsHubTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rejectSendsTheReasonAsTypedAndReloads_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("body");
        QTest::newRow("building, empty reason") << "building" << kApi + "/buildings/b1/reject/"
                                                << ""
                                                << "{\"reason\": \"\"}";
        QTest::newRow("class, blanks kept") << "class" << kClasses + "b1/reject/"
                                            << " too early "
                                            << "{\"reason\": \" too early \"}";
        QTest::newRow("change request") << "change_request" << kApi + "/academics/change-requests/b1/reject/"
                                        << "No"
                                        << "{\"review_notes\": \"No\"}";
    }
    void rejectSendsTheReasonAsTypedAndReloads() {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QFETCH(QString, body);
        ClassesPageTabFixture f;
        f.backend.on("POST", path, FakeResponse::json(200, "{}"));
        auto page = f.open(ClassesPage::ApprovalsTab);
        const int reads = f.backend.count("GET", kPending);
        QPointer<RejectReasonDialog> dialog = new RejectReasonDialog(page.get(), kind, QStringLiteral("b1"));
        dialog->open();
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Reject ") + kind);
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Reject Request"));
        dialog->reasonField()->setFocus();
        QTest::keyClicks(dialog->reasonField(), reason);
        dialog->confirm();
        QTRY_VERIFY(!dialog);
        QCOMPARE(f.backend.count("POST", path), 1);
        QCOMPARE(f.lastBody("POST", path), nlohmann::ordered_json::parse(body.toStdString()));
        QCOMPARE(snackText(page.get()), kind + QStringLiteral(" rejected."));
        QTRY_COMPARE(f.backend.count("GET", kPending), reads + 1);
    }

    void rejectCancelledSendsNothing() {
        ClassesPageTabFixture f;
        auto page = f.open(ClassesPage::ApprovalsTab);
        QPointer<RejectReasonDialog> dialog =
            new RejectReasonDialog(page.get(), QStringLiteral("room"), QStringLiteral("r1"));
        dialog->open();
        QTest::keyClicks(dialog->reasonField(), QStringLiteral("x"));
        dialog->cancelButton()->click();
        QTRY_VERIFY(!dialog);
        QTest::qWait(50);
        QCOMPARE(f.backend.count("POST", kApi + "/rooms/r1/reject/"), 0);
    }

    // A refused or unconfirmed rejection says so in red and keeps the dialog with its note.
    void failedRejectKeepsTheDialogAndItsNote_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 400 << "Failed to reject section: ";
        QTest::newRow("not confirmed") << 202 << "Failed to reject section: the server did not confirm it.";
    }
    void failedRejectKeepsTheDialogAndItsNote() {
        QFETCH(int, status);
        QFETCH(QString, message);
        ClassesPageTabFixture f;
        const QString path = kApi + "/academics/sections/s1/reject/";
        f.backend.on("POST", path, FakeResponse::json(status, "{\"detail\": \"Already decided\"}"));
        auto page = f.open(ClassesPage::ApprovalsTab);
        const int reads = f.backend.count("GET", kPending);
        QPointer<RejectReasonDialog> dialog =
            new RejectReasonDialog(page.get(), QStringLiteral("section"), QStringLiteral("s1"));
        dialog->open();
        QTest::keyClicks(dialog->reasonField(), QStringLiteral("Wrong room"));
        dialog->confirm();
        QTRY_VERIFY(snackIsError(dialog));
        QVERIFY(snackText(dialog).startsWith(message));
        QTRY_VERIFY(!dialog->isSubmitting());
        QVERIFY(dialog);
        QCOMPARE(dialog->reasonField()->toPlainText(), QStringLiteral("Wrong room"));
        QCOMPARE(f.backend.count("GET", kPending), reads);
    }
};

QTEST_MAIN(ApprovalsHubTabTest)
#include "tst_ApprovalsHubTab.moc"
