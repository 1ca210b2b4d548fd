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
};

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
            item->setData(QStringLiteral("ACTIVE"), PillTextRole);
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
};

} // namespace

class TestDirectoryRowDelegate : public QObject {
    Q_OBJECT

private slots:
    // The rows of one list share one layout: a long name moves the border between the blocks for
    // every row alike, or moves every row's class under its name; no row's class stands apart.
    // The page widths of the smallest window and of 1280x800.
    void rowsOfAListShareOneLayout_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1024x680") << 780;
        QTest::newRow("1280x800") << 1036;
    }
    void rowsOfAListShareOneLayout() {
        QFETCH(int, width);
        Directory list(width);
        list.setPeople({{QStringLiteral("Sara Ali"), QStringLiteral("Grade 9")},
                        {kLongName, QStringLiteral("Grade 9")},
                        {QStringLiteral("Omar Aziz"), kLongClass},
                        {QStringLiteral("Zara Khan"), QStringLiteral("Grade 9")}});
        QTRY_VERIFY(list.view.visualRect(list.model.index(3, 0)).isValid());
        QVERIFY2(shortenedRowTexts(list.view).isEmpty(),
                 qPrintable(shortenedRowTexts(list.view).join(QStringLiteral("; "))));
        const QRectF first = list.whereDrawn(0, QStringLiteral("Grade 9"));
        QVERIFY(!first.isEmpty());
        for (int row = 1; row < 4; ++row) {
            const QString className = row == 2 ? kLongClass : QStringLiteral("Grade 9");
            QCOMPARE(list.whereDrawn(row, className).left(), first.left());
            QCOMPARE(list.rowHeight(row), list.rowHeight(0));
        }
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
