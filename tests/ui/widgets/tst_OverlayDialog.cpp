#include "support/AwaitTask.h"
#include "support/TextFit.h"
#include "ui/widgets/OverlayDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {
// A shown window with an open sheet holding one confirm button.
struct Window {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPointer<OverlayDialog> dialog;

    Window() {
        window->resize(900, 700);
        window->show();
        dialog = new OverlayDialog(window.get(), 400);
        auto* ok = new QPushButton(QStringLiteral("OK"), dialog->panel());
        ok->setObjectName(QStringLiteral("ok"));
        QObject::connect(ok, &QPushButton::clicked, dialog, &OverlayDialog::accept);
        dialog->panelLayout()->addWidget(ok);
        dialog->open();
    }
};
using CloseAction = std::function<void(Window&)>;
} // namespace

Q_DECLARE_METATYPE(CloseAction)

class OverlayDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resultReachesTheWaitingTask_data() {
        QTest::addColumn<CloseAction>("closeSheet");
        QTest::addColumn<int>("result");
        QTest::newRow("Escape") << CloseAction([](Window& w) { QTest::keyClick(w.dialog, Qt::Key_Escape); })
                                << 0;
        QTest::newRow("click outside the sheet")
            << CloseAction([](Window& w) { QTest::mouseClick(w.dialog, Qt::LeftButton, {}, QPoint(5, 5)); })
            << 0;
        QTest::newRow("confirm button") << CloseAction([](Window& w) {
            QTest::mouseClick(w.dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        }) << 1;
        // The window goes while the sheet is open: the task resumes as dismissed instead of
        // waiting forever on a dialog that no longer exists.
        QTest::newRow("destroyed with its window") << CloseAction([](Window& w) { w.window.reset(); }) << 0;
    }
    void resultReachesTheWaitingTask() {
        QFETCH(CloseAction, closeSheet);
        Window w;
        QCoro::Task<int> waiting = OverlayDialog::waitFor(w.dialog);
        closeSheet(w);
        QTEST(awaitTask(std::move(waiting)), "result");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w.dialog);
    }

    // A text shown after the sheet opened gets room of its own: nothing shown before it is squeezed.
    void theSheetGrowsWithWhatItShows() {
        Window w;
        const QString note =
            QStringLiteral("Automatic replay is disabled to protect against duplicate charges. "
                           "Please verify payment status with the server before attempting "
                           "to submit again.");
        auto* first = new QLabel(note, w.dialog->panel());
        first->setWordWrap(true);
        w.dialog->panelLayout()->insertWidget(0, first);
        auto* later = new QLabel(note + QStringLiteral(" ") + note, w.dialog->panel());
        later->setWordWrap(true);
        later->hide();
        w.dialog->panelLayout()->insertWidget(1, later);
        QTRY_COMPARE(cutTexts(*w.dialog), QStringList());
        const int before = w.dialog->panel()->height();

        later->show();
        QTRY_VERIFY(w.dialog->panel()->height() > before);
        QTRY_COMPARE(cutTexts(*w.dialog), QStringList());
    }

    // The pressed button is disabled while its work runs: the keyboard stays on the sheet, never on
    // the page beneath, so Tab cycles the sheet and Escape still closes it.
    void theKeyboardStaysOnTheSheet() {
        auto window = std::make_unique<QWidget>();
        auto* pageField = new QLineEdit(window.get());
        window->resize(900, 700);
        window->show();
        QPointer<OverlayDialog> dialog = new OverlayDialog(window.get(), 400);
        auto* field = new QLineEdit(dialog->panel());
        auto* busy = new QPushButton(QStringLiteral("Verify"), dialog->panel());
        dialog->panelLayout()->addWidget(field);
        dialog->panelLayout()->addWidget(busy);
        dialog->open();

        QTest::mouseClick(busy, Qt::LeftButton);
        QCOMPARE(window->focusWidget(), busy);
        busy->setEnabled(false);
        QCOMPARE(window->focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(window->focusWidget(), field); // the only control left that takes the keyboard
        QVERIFY(window->focusWidget() != pageField);
        QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
        QVERIFY(!dialog || dialog->isFinished());
    }
};

QTEST_MAIN(OverlayDialogTest)
#include "tst_OverlayDialog.moc"
