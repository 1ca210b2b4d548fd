/*
 * Takes a form dialog through submissions whose outcome the test decides. Pressing confirm runs
 * the validator and then the submit function, whose coroutine waits on the gate's signal; emitting
 * an outcome resumes it to return true, return false or throw. In between, the test checks that
 * the dialog is busy and that its write is listed as pending. Afterwards it checks that a
 * confirmed form closes, while a refused or failed one stays open with its input and can be sent
 * again.
 */
#include "core/network/WriteInFlight.h"
#include "support/AwaitTask.h"
#include "ui/widgets/FormDialog.h"
#include "ui/widgets/SnackBar.h"

#include <QCoro/QCoroSignal>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <stdexcept>

// Holds a submission open until the test answers it.
class Gate final : public QObject {
    Q_OBJECT
signals:
    void answered(int outcome);
};

namespace {
enum Outcome { Confirmed = 1, Refused = 0, Thrown = -1 };

// Suspends at the first co_await, so the caller gets back an unfinished task. The pointer is taken
// by value, so the coroutine keeps its own copy across the suspension.
QCoro::Task<bool> submitThrough(QPointer<Gate> gate) {
    auto qCoroTask = qCoro(gate.data(), &Gate::answered);
    const int outcome = co_await std::move(qCoroTask);
    // The exception leaves through the task and surfaces where the dialog awaits it.
    if (outcome == Thrown)
        throw std::runtime_error("Connection refused");
    co_return outcome == Confirmed;
}

struct Form {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Gate gate;
    // A QPointer turns null when the dialog is deleted, which can happen once it has closed.
    QPointer<FormDialog> dialog;
    QLineEdit* name = nullptr;
    int submits = 0;

    Form() {
        window->resize(900, 700);
        window->show();
        name = new QLineEdit;
        dialog =
            new FormDialog(window.get(), QStringLiteral("New Period"), name, QStringLiteral("Save Period"));
        dialog->setValidator([this] { return !name->text().isEmpty(); });
        dialog->setSubmit([this] {
            // Counted before the gate is waited on, so a submission still in flight is included.
            ++submits;
            return submitThrough(&gate);
        });
        dialog->open();
    }
    void pressConfirm() { QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton); }
};
} // namespace

class FormDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void busyWhileSubmittingThenByOutcome_data() {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("snack");
        QTest::newRow("confirmed") << int(Confirmed) << true << QString();
        QTest::newRow("refused") << int(Refused) << false << QString();
        // A programmer's text never reaches the user.
        QTest::newRow("failed") << int(Thrown) << false
                                << QStringLiteral(
                                       "An unexpected application error occurred. Please try again.");
    }
    void busyWhileSubmittingThenByOutcome() {
        QFETCH(int, outcome);
        QFETCH(bool, closes);
        Form f;
        QSignalSpy failed(f.dialog.data(), &FormDialog::submitFailed);
        QTest::keyClicks(f.name, QStringLiteral("Period 1"));
        f.pressConfirm();
        QVERIFY(f.dialog->isSubmitting());
        QVERIFY(!f.dialog->confirmButton()->isEnabled());
        // A second press and Escape do nothing while the first submission runs.
        f.dialog->confirm();
        QTest::mouseClick(f.dialog->confirmButton(), Qt::LeftButton);
        QTest::keyClick(f.name, Qt::Key_Escape);
        QCOMPARE(f.submits, 1);
        QVERIFY(!f.dialog->isFinished());
        // Out until its outcome is shown: a school switch waits for it, naming the form.
        QCOMPARE(WriteInFlight::pending(), QStringList{QStringLiteral("\"New Period\"")});
        QVERIFY(WriteInFlight::isOwnedBy(f.dialog));

        // The emit resumes the waiting coroutine; processing events then lets any queued follow-up
        // work run before the checks.
        emit f.gate.answered(outcome);
        QCoreApplication::processEvents();
        QVERIFY(WriteInFlight::pending().isEmpty());
        // The null test comes first, as a confirmed dialog may already be deleted; a deleted
        // dialog counts as closed.
        QCOMPARE(!f.dialog || f.dialog->isFinished(), closes);
        // Both a refusal and an exception report submitFailed once.
        QCOMPARE(failed.size(), closes ? 0 : 1);
        if (!closes) {
            QVERIFY(f.dialog->confirmButton()->isEnabled());
            QCOMPARE(f.name->text(), QStringLiteral("Period 1"));
            QFETCH(QString, snack);
            SnackBar* bar = SnackBar::current(f.window.get());
            // No snack bar counts as an empty message, which is what the refused row expects.
            QCOMPARE(bar ? bar->message() : QString(), snack);
            f.pressConfirm();
            // The failed attempt must release the form: a second press starts submission number
            // two.
            QCOMPARE(f.submits, 2);
        }
    }

    void invalidInputOrCancelSendsNothing() {
        Form f;
        // The name is still empty, so the validator stops the press before the submit function is
        // reached.
        f.pressConfirm();
        QCOMPARE(f.submits, 0);
        QVERIFY(!f.dialog->isFinished());
        QTest::mouseClick(f.dialog, Qt::LeftButton, {}, QPoint(5, 5)); // outside the sheet
        QVERIFY(!f.dialog->isFinished());
        QTest::mouseClick(f.dialog->cancelButton(), Qt::LeftButton);
        QVERIFY(f.dialog->isFinished());
        QCOMPARE(f.submits, 0);
    }
};

QTEST_MAIN(FormDialogTest)
#include "tst_FormDialog.moc"
