#include "support/TextFit.h"
#include "ui/widgets/PageHeading.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page whose heading carries a long title, a subtitle and three actions, above a body that
// takes the rest of the height, as the pages lay it out.
struct Page {
    QWidget window;
    PageHeading* heading;
    QList<QPushButton*> actions;
    QWidget* body = new QWidget;

    explicit Page(const QString& title = QStringLiteral("Examination Marks Entry & Auto-Grading"))
        : heading(new PageHeading(title)) {
        heading->setSubtitle(QStringLiteral("Rapid keyboard-driven offline marks recording with instant GPA "
                                            "calculations for every class and section"));
        for (const QString& text : {QStringLiteral("Print Award List"), QStringLiteral("Mark All Present"),
                                    QStringLiteral("Save Marks (Ctrl+S)")}) {
            actions << new QPushButton(text);
            heading->addAction(actions.last());
        }
        auto* column = new QVBoxLayout(&window);
        column->addWidget(heading);
        column->addWidget(body, 1);
        window.resize(1400, 500);
        window.show();
    }

    // The title, the 12 px gap, then the actions 10 px apart.
    int titleAndActionsWidth() const {
        int width = heading->titleLabel()->sizeHint().width() + 12 - 10;
        for (const QPushButton* action : actions)
            width += action->sizeHint().width() + 10;
        return width;
    }

    void resizeTo(int width) {
        window.resize(width, 500);
        QCoreApplication::processEvents();
    }
};

bool overlap(const QWidget* a, const QWidget* b) {
    return QRect(a->mapToGlobal(QPoint(0, 0)), a->size())
        .intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
}

} // namespace

class TestPageHeading : public QObject {
    Q_OBJECT

private slots:
    // Wide enough, the actions share the title's row; narrower, they move under the texts, and
    // narrower than their own row they wrap there. At every width the title and each action show
    // whole, nothing overlaps and the body starts under the whole heading.
    void actionsMoveUnderTheTitleWhenTheRowIsTooNarrow_data() {
        QTest::addColumn<int>("slack");
        QTest::addColumn<bool>("below");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("room to spare") << 200 << false << false;
        QTest::newRow("one pixel short") << -1 << true << false;
        // A short title lets the window narrow below the actions' row.
        QTest::newRow("narrower than the actions' row") << 0 << true << true;
    }
    void actionsMoveUnderTheTitleWhenTheRowIsTooNarrow() {
        QFETCH(int, slack);
        QFETCH(bool, below);
        QFETCH(bool, wrapped);
        Page page(wrapped ? QStringLiteral("Marks")
                          : QStringLiteral("Examination Marks Entry & Auto-Grading"));
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        const int margins =
            page.window.layout()->contentsMargins().left() + page.window.layout()->contentsMargins().right();
        const int width = wrapped ? page.actions.first()->sizeHint().width() * 2 + margins
                                  : page.titleAndActionsWidth() + margins + slack;
        page.resizeTo(width);

        QTRY_COMPARE(page.heading->actionsBelow(), below);
        QLabel* title = page.heading->titleLabel();
        const int titleBottom = title->mapTo(&page.window, QPoint(0, title->height())).y();
        for (QPushButton* action : page.actions) {
            QVERIFY(!overlap(action, title));
            QVERIFY(!overlap(action, page.heading->subtitleLabel()));
            QVERIFY(!overlap(action, page.body));
            const int top = action->mapTo(&page.window, QPoint(0, 0)).y();
            QCOMPARE(top >= titleBottom, below);
        }
        const bool twoRows = page.actions.first()->mapTo(&page.window, QPoint(0, 0)).y() !=
                             page.actions.last()->mapTo(&page.window, QPoint(0, 0)).y();
        QCOMPARE(twoRows, wrapped);
        for (int i = 1; i < page.actions.size(); ++i)
            QVERIFY(!overlap(page.actions.at(i - 1), page.actions.at(i)));
        QVERIFY(page.body->y() >= page.heading->geometry().bottom());
        if (!wrapped) {
            const QStringList cut = cutTexts(page.window);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        }
    }

    // The heading follows a resize both ways, and an action that hides gives its room back.
    void aResizeAndAHiddenActionTakeTheActionsBack() {
        Page page;
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        const int margins =
            page.window.layout()->contentsMargins().left() + page.window.layout()->contentsMargins().right();
        page.resizeTo(page.titleAndActionsWidth() + margins - 40);
        QTRY_VERIFY(page.heading->actionsBelow());
        const int tall = page.heading->height();
        page.resizeTo(1400);
        QTRY_VERIFY(!page.heading->actionsBelow());
        QVERIFY(page.heading->height() < tall);
        page.resizeTo(page.titleAndActionsWidth() + margins - 40);
        QTRY_VERIFY(page.heading->actionsBelow());
        page.actions.first()->hide();
        QTRY_VERIFY(!page.heading->actionsBelow());
        QVERIFY(!overlap(page.actions.at(1), page.heading->titleLabel()));
    }
};

QTEST_MAIN(TestPageHeading)
#include "tst_PageHeading.moc"
