/*
 * Asks a question through ConfirmationDialog::ask over a real, shown window, answers it as a user
 * or program would, and checks the bool its task yields. Each question goes in one order: start
 * the task, fetch the open dialog with current(), act on it, and only then await the task, because
 * an await placed first would have no answer to wait for.
 */
#include "support/AwaitTask.h"
#include "ui/widgets/ConfirmationDialog.h"

#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {

struct Window {
    // Held by pointer so that an answer can destroy the window while its question is still open.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    Window() {
        window->resize(900, 700);
        window->show();
    }
};

using Answer = std::function<void(Window&, ConfirmationDialog*)>;

const ConfirmationDialog::Question kVoid{.title = QStringLiteral("Void Payment Confirmation"),
                                         .text = QStringLiteral("Are you sure?"),
                                         .noLabel = QStringLiteral("Cancel"),
                                         .yesLabel = QStringLiteral("Confirm Void"),
                                         .destructive = true};

} // namespace

// Lets a test table carry an Answer as a column value; the macro has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Answer)

class ConfirmationDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyYesConfirms_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("yes") << Answer([](Window&, ConfirmationDialog* d) {
            QTest::mouseClick(d->yesButton(), Qt::LeftButton);
        }) << true;
        QTest::newRow("no") << Answer([](Window&, ConfirmationDialog* d) {
            QTest::mouseClick(d->noButton(), Qt::LeftButton);
        }) << false;
        QTest::newRow("Escape") << Answer([](Window&, ConfirmationDialog* d) {
            QTest::keyClick(d, Qt::Key_Escape);
        }) << false;
        QTest::newRow("click outside") << Answer([](Window&, ConfirmationDialog* d) {
            // Sent to the dialog widget itself, so the row relies on (5, 5) lying outside the
            // question's panel.
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5));
        }) << false;
        // The task must still finish, with false, once its window is gone; after this answer the
        // test's dialog pointer must not be used.
        QTest::newRow("window closed")
            << Answer([](Window& w, ConfirmationDialog*) { w.window.reset(); }) << false;
    }
    void onlyYesConfirms() {
        QFETCH(Answer, answer);
        Window w;
        QCoro::Task<bool> asking = ConfirmationDialog::ask(w.window.get(), kVoid);
        ConfirmationDialog* dialog = ConfirmationDialog::current(w.window.get());
        // Holds only if ask() opens the dialog before it first suspends, as nothing has run the
        // event loop yet.
        QVERIFY(dialog);
        answer(w, dialog);
        QTEST(awaitTask(std::move(asking)), "confirmed");
    }

    void showsTheQuestionsWordsAndStyle() {
        Window w;
        QCoro::Task<bool> asking = ConfirmationDialog::ask(w.window.get(), kVoid);
        ConfirmationDialog* dialog = ConfirmationDialog::current(w.window.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), kVoid.title);
        QCOMPARE(dialog->text(), kVoid.text);
        QCOMPARE(dialog->noButton()->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog->yesButton()->text(), QStringLiteral("Confirm Void"));
        QCOMPARE(dialog->yesButton()->property("variant").toString(), QStringLiteral("danger"));
        // Ends the first question, so that current() below finds the second one's dialog.
        dialog->reject();
        QVERIFY(!awaitTask(std::move(asking)));

        // Only the destructive flag differs, so the change from "danger" to "filled" comes from it
        // alone.
        ConfirmationDialog::Question plain = kVoid;
        plain.destructive = false;
        QCoro::Task<bool> second = ConfirmationDialog::ask(w.window.get(), plain);
        dialog = ConfirmationDialog::current(w.window.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->yesButton()->property("variant").toString(), QStringLiteral("filled"));
        dialog->accept();
        QVERIFY(awaitTask(std::move(second)));
    }
};

QTEST_MAIN(ConfirmationDialogTest)
#include "tst_ConfirmationDialog.moc"
