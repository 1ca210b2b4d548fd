#include "ui/widgets/FlowLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestFlowLayout : public QObject {
    Q_OBJECT

private slots:
    // A wrapping fact ("Class Teacher: Unassigned") stays on one line where its row has room, and
    // wraps inside the row where it has not, never past the row's end.
    void aWrappingLabelTakesOneLineWhereThereIsRoom_data() {
        QTest::addColumn<int>("rowWidth");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("wide row") << 600 << true;
        QTest::newRow("narrow row") << 90 << false;
    }
    void aWrappingLabelTakesOneLineWhereThereIsRoom() {
        QFETCH(int, rowWidth);
        QFETCH(bool, oneLine);
        QWidget row;
        auto* flow = new FlowLayout(&row, 16);
        auto* fact = new QLabel(QStringLiteral("Class Teacher: Unassigned"));
        fact->setWordWrap(true);
        flow->addWidget(fact);
        row.resize(rowWidth, flow->heightForWidth(rowWidth));
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        const int lineHeight = fact->fontMetrics().lineSpacing();
        QCOMPARE(fact->height() < 2 * lineHeight, oneLine);
        QVERIFY(fact->geometry().right() < rowWidth);
    }

    // What does not fit on a row starts the next; a right-aligned row ends at the right edge.
    void itemsWrapOntoTheNextRow() {
        QWidget row;
        auto* flow = new FlowLayout(&row, 10, Qt::AlignRight);
        auto* first = new QPushButton(QStringLiteral("Export CSV"));
        auto* second = new QPushButton(QStringLiteral("Refresh"));
        flow->addWidget(first);
        flow->addWidget(second);
        const int both = first->sizeHint().width() + 10 + second->sizeHint().width();
        row.resize(both, flow->heightForWidth(both));
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QCOMPARE(first->y(), second->y());
        QCOMPARE(second->geometry().right(), both - 1);

        row.resize(both - 20, flow->heightForWidth(both - 20));
        QTRY_VERIFY(second->y() > first->y());
        QCOMPARE(second->geometry().right(), both - 21);
    }
};

QTEST_MAIN(TestFlowLayout)
#include "tst_FlowLayout.moc"
