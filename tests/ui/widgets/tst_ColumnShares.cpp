#include "ui/widgets/ColumnShares.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTest>

namespace {

// A log table: a wide Action column and a short Actor column with a long title, sharing 3:2.
struct Log {
    QStandardItemModel model{3, 2};
    QTableView view;

    explicit Log(int width) {
        model.setHorizontalHeaderLabels({QStringLiteral("Action"), QStringLiteral("Actor of the change")});
        view.setModel(&model);
        view.verticalHeader()->hide();
        new ColumnShares(&view, {3, 2});
        view.resize(width, 200);
        view.show();
    }
    int width(int column) const { return view.horizontalHeader()->sectionSize(column); }
    int titleWidth(int column) const {
        const QHeaderView* header = view.horizontalHeader();
        QStyleOptionHeader option;
        option.initFrom(header);
        option.text = model.headerData(column, Qt::Horizontal).toString();
        return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
    }
};

} // namespace

class TestColumnShares : public QObject {
    Q_OBJECT

private slots:
    // With room, the columns split the width in their proportions; when a share would cut a
    // column's title, that column keeps its title's width and the other takes the rest.
    void sharesKeepEveryTitleWhole_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("proportional");
        QTest::newRow("wide") << 1000 << true;
        QTest::newRow("narrow") << 260 << false;
    }
    void sharesKeepEveryTitleWhole() {
        QFETCH(int, width);
        QFETCH(bool, proportional);
        Log log(width);
        QVERIFY(QTest::qWaitForWindowExposed(&log.view));
        QTRY_VERIFY(log.width(0) + log.width(1) > width / 2);
        QVERIFY(log.width(0) >= log.titleWidth(0));
        QVERIFY(log.width(1) >= log.titleWidth(1));
        if (proportional)
            QVERIFY(qAbs(log.width(0) * 2 - log.width(1) * 3) <= 5);
        else
            QCOMPARE(log.width(1), log.titleWidth(1));
    }
};

QTEST_MAIN(TestColumnShares)
#include "tst_ColumnShares.moc"
