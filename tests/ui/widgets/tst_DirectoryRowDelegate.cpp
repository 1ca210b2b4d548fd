#include "support/PaintedTexts.h"
#include "support/RowTexts.h"
#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/RowList.h"

#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

using namespace directoryrow;

namespace {

const QString kLongName = QStringLiteral("Muhammad Abdullah Rehman-Siddiqui 120");
const QString kLongClass = QStringLiteral("Grade 10 Sciences & Mathematics");

struct Person {
    QString name;
    QString className;
    QString status = QStringLiteral("Active");
};

// `count` pupils with short names in short classes.
QList<Person> shortPeople(int count) {
    QList<Person> people;
    for (int i = 0; i < count; ++i)
        people.append({QStringLiteral("Sara Ali %1").arg(i), QStringLiteral("Grade %1").arg(i % 9 + 1)});
    return people;
}

// A students directory as the page lays it out: a name over a number, a class over a section, a
// status pill and four buttons, in a list as wide as a page at the given size.
struct Directory {
    QStandardItemModel model;
    QListView view;
    DirectoryRowDelegate* delegate;

    explicit Directory(int width)
        : delegate(new DirectoryRowDelegate({{QStringLiteral("visibility"), QStringLiteral("View"), {}},
                                             {QStringLiteral("key"), QStringLiteral("Send"), {}},
                                             {QStringLiteral("edit"), QStringLiteral("Edit"), {}},
                                             {QStringLiteral("delete"), QStringLiteral("Delete"), {}}},
                                            true, true, &view)) {
        view.setUniformItemSizes(true);
        fitRowsToWidth(&view);
        view.setModel(&model);
        view.setItemDelegate(delegate);
        view.resize(width, 500);
        view.show();
    }

    void setPeople(const QList<Person>& people) {
        model.clear();
        for (const Person& person : people) {
            auto* item = new QStandardItem(person.name);
            item->setData(person.name, TitleRole);
            item->setData(QStringLiteral("Adm: ADM-2026-11501 • Roll: 117"), SubtitleRole);
            item->setData(person.className, DetailTitleRole);
            item->setData(QStringLiteral("Sec: Section A & B"), DetailSubtitleRole);
            item->setData(person.status, PillTextRole);
            model.appendRow(item);
        }
        QCoreApplication::processEvents();
    }

    // Where row `row` draws `text`, in the view's coordinates.
    QRectF whereDrawn(int row, const QString& text) const {
        const QModelIndex index = model.index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.font = view.font();
        option.rect = view.visualRect(index);
        for (const PaintedText& drawn : recordTexts(
                 *view.viewport(), [&](QPainter& painter) { delegate->paint(&painter, option, index); })) {
            if (drawn.text == text)
                return drawn.span;
        }
        return {};
    }

    int rowHeight(int row) const { return view.visualRect(model.index(row, 0)).height(); }

    // The texts row `row` shortened, as the delegate reports them.
    QList<PaintedRowDelegate::Shortened> shortened(int row) const {
        const QModelIndex index = model.index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.font = view.font();
        option.rect = view.visualRect(index);
        return delegate->shortenedTexts(option, index);
    }
};

} // namespace

class TestDirectoryRowDelegate : public QObject {
    Q_OBJECT

private slots:
    // The rows of one list share one layout: a long name moves the border between the blocks for
    // every row alike, so it shows whole; a long class among short ones gives way with "…" rather
    // than move every row's class under its name; no row's class stands apart. The page widths of
    // the smallest window and of 1280x800.
    void rowsOfAListShareOneLayout_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1024x680") << 780;
        QTest::newRow("1280x800") << 1036;
    }
    void rowsOfAListShareOneLayout() {
        QFETCH(int, width);
        Directory shortOnly(width);
        shortOnly.setPeople(shortPeople(4));
        QTRY_VERIFY(shortOnly.view.visualRect(shortOnly.model.index(3, 0)).isValid());

        Directory list(width);
        QList<Person> people = shortPeople(8);
        people[1].name = kLongName;
        people[5].className = kLongClass + QStringLiteral(" with Computer Studies (Evening)");
        list.setPeople(people);
        QTRY_VERIFY(list.view.visualRect(list.model.index(7, 0)).isValid());
        QVERIFY2(cutRowTexts(list.view).isEmpty(),
                 qPrintable(cutRowTexts(list.view).join(QStringLiteral("; "))));
        QVERIFY(list.shortened(1).isEmpty());
        const QList<PaintedRowDelegate::Shortened> cut = list.shortened(5);
        QCOMPARE(cut.size(), 1);
        QCOMPARE(cut.first().text, people[5].className);
        QCOMPARE(cut.first().kind, PaintedRowDelegate::TextKind::Free);
        const QRectF first = list.whereDrawn(0, people[0].className);
        QVERIFY(!first.isEmpty());
        for (int row = 1; row < people.size(); ++row) {
            QCOMPARE(list.rowHeight(row), shortOnly.rowHeight(0));
            if (row == 5)
                continue; // its class is the one shortened
            // Side by side in every row, the classes in one column.
            QCOMPARE(list.whereDrawn(row, people[row].className).top(),
                     list.whereDrawn(row, people[row].name).top());
            QCOMPARE(list.whereDrawn(row, people[row].className).left(), first.left());
        }
    }

    // A list laid out from a sample of its rows still shows every status and figure whole: a row
    // the sample missed widens its pill for every row once it is painted, and the rows keep their
    // height.
    void aRowTheSampleMissedShowsItsStatusWhole() {
        Directory list(780);
        QList<Person> people = shortPeople(500);
        people[337].status = QStringLiteral("Transferred");
        list.setPeople(people);
        QTRY_VERIFY(list.view.visualRect(list.model.index(0, 0)).isValid());
        const int height = list.rowHeight(0);
        list.view.scrollTo(list.model.index(337, 0));
        QTRY_VERIFY(list.view.visualRect(list.model.index(337, 0)).intersects(list.view.viewport()->rect()));
        QTRY_VERIFY2(cutRowTexts(list.view).isEmpty(),
                     qPrintable(cutRowTexts(list.view).join(QStringLiteral("; "))));
        QCOMPARE(list.rowHeight(337), height);
        QCOMPARE(list.whereDrawn(337, people[337].className).left(),
                 list.whereDrawn(336, people[336].className).left());
    }

    // The layout follows the rows a list holds now: after a list whose long name moved every class
    // under its name, a list of short names stands side by side again.
    void aNewListIsLaidOutForItsOwnRows() {
        Directory list(780);
        list.setPeople({{kLongName, kLongClass}, {QStringLiteral("Sara Ali"), QStringLiteral("Grade 9")}});
        QTRY_VERIFY(list.view.visualRect(list.model.index(1, 0)).isValid());
        QTRY_VERIFY(list.whereDrawn(0, kLongClass).top() > list.whereDrawn(0, kLongName).bottom());
        const int stacked = list.rowHeight(0);

        Directory fresh(780);
        fresh.setPeople({{QStringLiteral("Sara Ali"), QStringLiteral("Grade 9")}});
        QTRY_VERIFY(fresh.view.visualRect(fresh.model.index(0, 0)).isValid());
        const int sideBySide = fresh.rowHeight(0);
        QVERIFY(sideBySide < stacked);

        list.setPeople({{QStringLiteral("Sara Ali"), QStringLiteral("Grade 9")},
                        {QStringLiteral("Omar Aziz"), QStringLiteral("Grade 8")}});
        QTRY_COMPARE(list.rowHeight(0), sideBySide);
        QCOMPARE(list.whereDrawn(0, QStringLiteral("Grade 9")).top(),
                 list.whereDrawn(0, QStringLiteral("Sara Ali")).top());
    }
};

QTEST_MAIN(TestDirectoryRowDelegate)
#include "tst_DirectoryRowDelegate.moc"
