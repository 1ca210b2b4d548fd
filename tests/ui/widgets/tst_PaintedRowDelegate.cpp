#include "support/RowTexts.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>

namespace {

const QString kLong = QStringLiteral("Muhammad Abdullah Khan-Siddiqui, Northern Campus Evening Shift");

// One cell painted by a two-line delegate in a table too narrow for long texts.
struct Row {
    QStandardItemModel model;
    QTableView view;

    Row(const QString& title, const QString& subtitle, const QString& toolTip) {
        auto* item = new QStandardItem(title);
        item->setData(subtitle, TwoLineCellDelegate::SubtitleRole);
        if (!toolTip.isEmpty())
            item->setToolTip(toolTip);
        model.appendRow(item);
        view.setModel(&model);
        view.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        view.setItemDelegate(new TwoLineCellDelegate(&view));
        view.resize(220, 120);
        view.show();
    }

    // A point on the title line (`line` 0) or the detail line (1) of the row, near its start.
    QPoint pointOn(int line) const {
        const QRect rect = view.visualRect(model.index(0, 0));
        const QFontMetrics title(TwoLineCellDelegate::titleFont(view.font()));
        const QFontMetrics subtitle(TwoLineCellDelegate::subtitleFont(view.font()));
        const int top = rect.top() + (rect.height() - title.height() - 2 - subtitle.height()) / 2;
        const int y = line == 0 ? top + title.height() / 2 : top + title.height() + 2 + subtitle.height() / 2;
        return {rect.left() + 20, y};
    }

    void hover(const QPoint& point) {
        QHelpEvent event(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
        QApplication::sendEvent(view.viewport(), &event);
    }
};

} // namespace

class TestPaintedRowDelegate : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // A hover over a text the row shortened shows it whole; a text shown whole needs no tooltip,
    // and the model's own tooltip still shows where nothing was shortened.
    void aShortenedTextShowsWholeOnHover_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("modelTip");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("tip");
        const QString number = QStringLiteral("S-0001");
        QTest::newRow("shortened title") << kLong << number << QString() << 0 << kLong;
        QTest::newRow("shortened detail line") << QStringLiteral("Ali") << kLong << QString() << 1 << kLong;
        QTest::newRow("whole title") << QStringLiteral("Ali") << kLong << QString() << 0 << QString();
        QTest::newRow("model's tooltip") << QStringLiteral("Ali") << number << QStringLiteral("Enrolled") << 0
                                         << QStringLiteral("Enrolled");
        QTest::newRow("shortened text over model's tooltip")
            << kLong << number << QStringLiteral("Enrolled") << 0 << kLong;
    }
    void aShortenedTextShowsWholeOnHover() {
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, modelTip);
        QFETCH(int, line);
        QFETCH(QString, tip);
        Row row(title, subtitle, modelTip);
        QVERIFY(QTest::qWaitForWindowExposed(&row.view));
        row.hover(row.pointOn(line));
        if (tip.isEmpty()) {
            QVERIFY(!QToolTip::isVisible());
            return;
        }
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), tip);
    }

    // A cell exactly as wide as its delegate asks draws its text whole, whatever fraction of a
    // pixel the font's widths end in: statuses with their day counts and ids of many lengths, so
    // that some end just past a whole pixel on any font.
    void aCellAsWideAsItAsksShowsItsTextWhole_data() {
        QTest::addColumn<bool>("chip");
        QTest::newRow("status chip") << true;
        QTest::newRow("two-line cell") << false;
    }
    void aCellAsWideAsItAsksShowsItsTextWhole() {
        QFETCH(bool, chip);
        QStandardItemModel model;
        for (int i = 0; i < 200; ++i) {
            auto* item = new QStandardItem(chip ? QStringLiteral("OVERDUE (%1d)").arg(i)
                                                : QStringLiteral("ISS-2026-%1").arg(100000 + 7 * i));
            item->setData(QStringLiteral("MEM-2026-%1").arg(10000 + 13 * i),
                          TwoLineCellDelegate::SubtitleRole);
            model.appendRow(item);
        }
        QTableView view;
        view.setModel(&model);
        PaintedRowDelegate* delegate =
            chip ? static_cast<PaintedRowDelegate*>(new dialogchrome::ChipDelegate(&view))
                 : new TwoLineCellDelegate(&view);
        QStringList shortened;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            QStyleOptionViewItem option;
            option.initFrom(view.viewport());
            option.widget = &view;
            option.font = view.font();
            option.rect = QRect(QPoint(), delegate->sizeHint(option, index));
            for (const PaintedRowDelegate::Shortened& text : delegate->shortenedTexts(option, index))
                shortened << text.shown;
        }
        QVERIFY2(shortened.isEmpty(), qPrintable(shortened.join(QStringLiteral(", "))));
    }

    // A cell's icon stands before its lines, never under them, and the cell asks room for both.
    void aCellsIconStandsBeforeItsLines() {
        QStandardItemModel model;
        QPixmap square(22, 22);
        square.fill(Qt::darkCyan);
        for (const bool withIcon : {false, true}) {
            auto* item = new QStandardItem(kLong);
            if (withIcon)
                item->setIcon(QIcon(square));
            item->setData(kLong, TwoLineCellDelegate::SubtitleRole);
            model.appendRow(item);
        }
        QTableView view;
        view.setModel(&model);
        auto* delegate = new TwoLineCellDelegate(&view);
        QStyleOptionViewItem option;
        option.initFrom(view.viewport());
        option.widget = &view;
        option.font = view.font();
        option.decorationSize = square.size();
        const QModelIndex plain = model.index(0, 0);
        const QModelIndex withIcon = model.index(1, 0);
        QVERIFY(delegate->sizeHint(option, withIcon).width() >=
                delegate->sizeHint(option, plain).width() + square.width());

        option.rect = QRect(0, 0, 200, 48);
        const QList<PaintedRowDelegate::Shortened> plainLines = delegate->shortenedTexts(option, plain);
        const QList<PaintedRowDelegate::Shortened> iconLines = delegate->shortenedTexts(option, withIcon);
        QCOMPARE(plainLines.size(), 2);
        QCOMPARE(iconLines.size(), 2);
        for (int line = 0; line < 2; ++line)
            QVERIFY(iconLines.at(line).rect.left() >= plainLines.at(line).rect.left() + square.width());
    }

    // A second line marked as free text gives way with its tooltip; unmarked, it tells the row apart
    // and its shortening is a fault of the layout.
    void aSecondLineMarkedFreeGivesWay() {
        Row row(QStringLiteral("Ali"), kLong, QString());
        row.model.item(0)->setData(true, TwoLineCellDelegate::SubtitleFreeTextRole);
        QVERIFY(QTest::qWaitForWindowExposed(&row.view));
        QCOMPARE(cutRowTexts(row.view), QStringList());
        row.model.item(0)->setData(false, TwoLineCellDelegate::SubtitleFreeTextRole);
        QCOMPARE(cutRowTexts(row.view).size(), 1);
    }

    // A column as wide as its delegate asks draws its text whole: the width is measured as the
    // painter lays the text out, in fractions of a pixel, not rounded down to a letter short.
    void aColumnAsWideAsItsHintShowsItsTextWhole_data() {
        QTest::addColumn<bool>("chip");
        QTest::addColumn<QString>("text");
        for (const char* status : {"SUBMITTED", "UNDER_REVIEW", "NEEDS_INFORMATION", "Approved", "REJECTED",
                                   "PENDING", "RESOLVED"})
            QTest::addRow("chip %s", status) << true << QString::fromLatin1(status);
        for (const char* name : {"Muhammad Abdullah Rehman-Siddiqui", "Grade 10 Sciences & Mathematics",
                                 "APP-2026-100002", "rehman.siddiqui@example.com"})
            QTest::addRow("two lines %s", name) << false << QString::fromLatin1(name);
    }
    void aColumnAsWideAsItsHintShowsItsTextWhole() {
        QFETCH(bool, chip);
        QFETCH(QString, text);
        QStandardItemModel model;
        auto* item = new QStandardItem(text);
        item->setData(text, TwoLineCellDelegate::SubtitleRole);
        model.appendRow(item);
        QTableView view;
        view.setModel(&model);
        if (chip)
            view.setItemDelegate(new dialogchrome::ChipDelegate(&view));
        else
            view.setItemDelegate(new TwoLineCellDelegate(&view));
        view.verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        view.resizeColumnToContents(0);
        view.resize(view.horizontalHeader()->sectionSize(0) + 80, 120);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(shortenedRowTexts(view), QStringList());
    }
};

QTEST_MAIN(TestPaintedRowDelegate)
#include "tst_PaintedRowDelegate.moc"
