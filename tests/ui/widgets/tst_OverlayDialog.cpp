#include "support/AwaitTask.h"
#include "ui/widgets/OverlayDialog.h"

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
        QTEST(awaitTask(std::move(waiting), std::chrono::seconds(5)), "result");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w.dialog);
    }
};

QTEST_MAIN(OverlayDialogTest)
#include "tst_OverlayDialog.moc"
