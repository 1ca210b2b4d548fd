#include "ui/widgets/ColumnShares.h"

#include <QHeaderView>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTest>

namespace {

// The width the style gives the title of `column`.
int titleWidth(const QTableView& view, int column) {
    const QHeaderView* header = view.horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = view.model()->headerData(column, Qt::Horizontal).toString();
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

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
    int titleWidth(int column) const { return ::titleWidth(view, column); }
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

    // A column that gives way is as wide as its text while the shared name still fits whole; short
    // of that it narrows towards its title first, and only then is the name shortened.
    void aGivingColumnNarrowsBeforeTheName_data() {
        QTest::addColumn<int>("room"); // 0: both whole, 1: the note narrows, 2: the note at its title
        QTest::newRow("both whole") << 0;
        QTest::newRow("the note narrows") << 1;
        QTest::newRow("no room left") << 2;
    }
    void aGivingColumnNarrowsBeforeTheName() {
        QFETCH(int, room);
        QStandardItemModel model(1, 2);
        model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Note")});
        model.setItem(0, 0, new QStandardItem(QStringLiteral("Muhammad Abdullah Rehman-Siddiqui")));
        model.setItem(0, 1, new QStandardItem(QStringLiteral("Collected by the uncle on Fridays after two")));
        QTableView view;
        view.setModel(&model);
        view.verticalHeader()->hide();
        view.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        new ColumnShares(&view, {1, 0}, {1});
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QAbstractItemView& cells = view;
        const int name = cells.sizeHintForColumn(0);
        const int note = cells.sizeHintForColumn(1);
        QHeaderView* header = view.horizontalHeader();
        const int noteTitle = titleWidth(view, 1);
        const int viewport = QList<int>{name + note + 80, name + (noteTitle + note) / 2, name}.at(room);
        view.resize(viewport + view.width() - view.viewport()->width(), 200);
        QTRY_COMPARE(view.viewport()->width(), viewport);
        QTRY_VERIFY(header->sectionSize(0) + header->sectionSize(1) >= viewport - 1);
        QVERIFY2(header->sectionSize(0) >= (room == 2 ? name - noteTitle - 1 : name),
                 qPrintable(QString::number(header->sectionSize(0))));
        if (room == 0)
            QCOMPARE(header->sectionSize(1), note);
        else
            QVERIFY(header->sectionSize(1) < note);
        if (room == 2)
            QVERIFY(header->sectionSize(1) <= noteTitle + 1);
    }
};

QTEST_MAIN(TestColumnShares)
#include "tst_ColumnShares.moc"
