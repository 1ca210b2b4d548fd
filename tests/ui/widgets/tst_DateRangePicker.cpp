/*
 * Opens the date picker over a real window, works it with keys and clicks, and then awaits the
 * task to see which dates come back. A pick is started first and awaited last: the task runs as
 * far as the open dialog, the test finds that dialog through Screen and answers it, and the await
 * then collects the result. Two themed cases grab the painted calendar instead and measure
 * contrast from its pixels. The last case replaces the dialog with an answer function, which is
 * static and so has to be cleared again.
 */
#include "support/AwaitTask.h"
#include "support/ThemeRows.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/widgets/DateRangePicker.h"
#include "ui/widgets/FramelessWindow.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

struct Screen {
    // Mutable because picker() is const, yet openDialog is given a pointer to a non-const window.
    mutable QWidget window;
    explicit Screen(QSize size = QSize(900, 700)) {
        window.resize(size);
        window.show();
    }
    // The cast gives null when no DateRangePicker is open, which the seam case uses to show that
    // nothing was opened.
    DateRangePicker* picker() const {
        return qobject_cast<DateRangePicker*>(OverlayDialog::openDialog(&window));
    }
    // Keys go to the item view inside the calendar, the child that handles moving from day to day,
    // rather than to the calendar itself.
    static void press(QCalendarWidget* calendar, Qt::Key key, int times = 1) {
        QAbstractItemView* grid = calendar->findChild<QAbstractItemView*>();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(grid, key);
    }
};

const QDate kFirst(2020, 1, 1);
const QDate kLast(2035, 1, 1);

// The strongest contrast any pixel of `area` has with the pixel at `groundAt`: the ink of a text
// drawn there, whatever its glyphs' shapes.
double strongestInk(const QImage& image, const QRect& area, QPoint groundAt) {
    const QColor ground = image.pixelColor(groundAt);
    // 1.0 is the contrast of a colour with itself, the lowest there is, so an area without any ink
    // reports 1.
    double strongest = 1.0;
    // QRect's bottom() and right() are the last row and column inside the area, hence the
    // inclusive comparisons.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, readableink::contrast(image.pixelColor(x, y), ground));
    }
    return strongest;
}

} // namespace

class DateRangePickerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rangeComesBackInOrder() {
        Screen screen;
        // A QCoro task starts running when called and returns at its first suspension, so the
        // dialog is already open when it is looked up below.
        QCoro::Task<std::optional<DateRange>> picking = DateRangePicker::pickRange(
            &screen.window, kFirst, kLast, DateRange{QDate(2025, 1, 10), QDate(2025, 1, 12)});
        DateRangePicker* picker = screen.picker();
        QCOMPARE(picker->firstCalendar()->selectedDate(), QDate(2025, 1, 10));
        QCOMPARE(picker->lastCalendar()->selectedDate(), QDate(2025, 1, 12));
        Screen::press(picker->firstCalendar(), Qt::Key_Right, 5); // the first day now lies after the last
        QTest::mouseClick(picker->findChild<QPushButton*>("datePickerApply"), Qt::LeftButton);
        const std::optional<DateRange> range = awaitTask(std::move(picking));
        QVERIFY(range);
        // The first calendar moved from 10 to 15 January while the last stayed on 12, so the
        // picker has to swap them: 12 to 15.
        QCOMPARE(range->first, QDate(2025, 1, 12));
        QCOMPARE(range->last, QDate(2025, 1, 15));
    }

    void daysStayWithinTheBounds() {
        Screen screen;
        // Both ends of the initial range lie outside the bounds: 2019 has to be raised to kFirst
        // and 2040 lowered to kLast.
        QCoro::Task<std::optional<DateRange>> picking = DateRangePicker::pickRange(
            &screen.window, kFirst, kLast, DateRange{QDate(2019, 5, 1), QDate(2040, 1, 1)});
        DateRangePicker* picker = screen.picker();
        QCOMPARE(picker->firstCalendar()->selectedDate(), kFirst);
        // The last calendar already stands on kLast, so three more steps to the right must leave
        // it there.
        Screen::press(picker->lastCalendar(), Qt::Key_Right, 3);
        picker->apply();
        const std::optional<DateRange> range = awaitTask(std::move(picking));
        QCOMPARE(range->first, kFirst);
        QCOMPARE(range->last, kLast);
    }

    void singleDayAnswersOnEnterAndEscapeAnswersNothing() {
        Screen screen;
        QCoro::Task<std::optional<QDate>> picking =
            DateRangePicker::pickDay(&screen.window, kFirst, kLast, QDate(2025, 3, 5));
        DateRangePicker* picker = screen.picker();
        // A single-day pick has no second calendar, and lastCalendar() is null.
        QVERIFY(!picker->lastCalendar());
        Screen::press(picker->firstCalendar(), Qt::Key_Down); // a week later
        Screen::press(picker->firstCalendar(), Qt::Key_Return);
        QCOMPARE(awaitTask(std::move(picking)), std::optional<QDate>(QDate(2025, 3, 12)));

        QCoro::Task<std::optional<QDate>> escaped =
            DateRangePicker::pickDay(&screen.window, kFirst, kLast, std::nullopt);
        // Escape completes the task with an empty optional, which awaitTask returns instead of
        // waiting on.
        QTest::keyClick(screen.picker(), Qt::Key_Escape);
        QVERIFY(!awaitTask(std::move(escaped)));
    }

    // In the smallest window and in each theme, the day picker shows its six weeks whole and its
    // month and year read on the header's blue.
    void theDayPickerFitsAndReads_data() { addThemeRows(); }
    void theDayPickerFitsAndReads() {
        QFETCH(bool, dark);
        const ThemeScope themed(dark);
        Screen screen(FramelessWindow::kMinimumSize);
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        // March 2025 starts on a Saturday, so its days run over six weeks.
        QCoro::Task<std::optional<QDate>> picking =
            DateRangePicker::pickDay(&screen.window, kFirst, kLast, QDate(2025, 3, 31));
        DateRangePicker* picker = screen.picker();
        QCalendarWidget* calendar = picker->firstCalendar();
        auto* grid = calendar->findChild<QAbstractItemView*>();
        // The sheet is laid out through the event loop; cell rectangles read before the grid is
        // visible could be stale.
        QTRY_VERIFY(grid->isVisible());
        QCoreApplication::processEvents();
        const QAbstractItemModel* days = grid->model();
        QCOMPARE(days->rowCount(), 7); // the weekday titles and six weeks
        for (int column = 0; column < days->columnCount(); ++column) {
            // Row 6, the sixth week, is the first to be cut when the grid is too short, so
            // checking its cells covers the rows above.
            const QRect cell = grid->visualRect(days->index(days->rowCount() - 1, column));
            QVERIFY2(grid->viewport()->rect().contains(cell),
                     qPrintable(QStringLiteral("the last week's cell %1,%2 %3x%4 lies outside %5 px")
                                    .arg(cell.x())
                                    .arg(cell.y())
                                    .arg(cell.width())
                                    .arg(cell.height())
                                    .arg(grid->viewport()->height())));
        }
        const QRect panel = picker->panel()->geometry();
        QVERIFY(picker->rect().contains(panel));
        // Lying inside the window is not enough, since a panel can be made to fit by squeezing its
        // contents.
        QVERIFY2(picker->panel()->height() >= picker->panel()->minimumSizeHint().height(),
                 "the sheet is squeezed below what it shows");

        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QWidget* header = month->parentWidget();
        const QImage image = header->grab().toImage();
        // Widget geometry is in logical pixels and the grabbed image in device pixels: at a ratio
        // of 2, a button at x 40 starts at image column 80.
        const QRect monthArea(month->geometry().topLeft() * image.devicePixelRatio(),
                              month->size() * image.devicePixelRatio());
        // The ground is sampled two pixels left of the month button at half the header's height,
        // so the text is measured against the header itself.
        const double ink = strongestInk(image, monthArea, QPoint(monthArea.left() - 2, image.height() / 2));
        QVERIFY2(ink >= 4.5, qPrintable(QStringLiteral("the month reads at %1:1").arg(ink)));
        // Rejecting and then awaiting lets the coroutine finish while the window it was given
        // still exists.
        picker->reject();
        QVERIFY(!awaitTask(std::move(picking)));
    }

    // In each theme the chosen day stands out from the days around it (3:1 at least, as a control's
    // state must), and a day that cannot be chosen is drawn apart from those that can.
    void theChosenDayStandsOutAndUnavailableDaysLookSo_data() { addThemeRows(); }
    void theChosenDayStandsOutAndUnavailableDaysLookSo() {
        QFETCH(bool, dark);
        const ThemeScope themed(dark);
        Screen screen;
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        // The lower bound falls in the middle of the shown month, so 11 March cannot be chosen
        // while 13 March can, and both are on the same page.
        const QDate first(2025, 3, 12);
        QCoro::Task<std::optional<QDate>> picking =
            DateRangePicker::pickDay(&screen.window, first, kLast, QDate(2025, 3, 20));
        DateRangePicker* picker = screen.picker();
        QCalendarWidget* calendar = picker->firstCalendar();
        auto* grid = calendar->findChild<QAbstractItemView*>();
        QTRY_VERIFY(grid->isVisible());
        QCoreApplication::processEvents();
        const QImage image = grid->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        // Finds a day's cell by its number alone and takes the first match. That is unambiguous
        // for 19 and 20 March, but not for a day such as 28, which the leading days of February
        // can show as well.
        const auto groundOf = [&](QDate day) {
            const QAbstractItemModel* days = grid->model();
            // Row 0 holds the weekday titles, so the days start at row 1.
            for (int row = 1; row < days->rowCount(); ++row) {
                for (int column = 0; column < days->columnCount(); ++column) {
                    const QModelIndex cell = days->index(row, column);
                    if (days->data(cell).toInt() != day.day())
                        continue;
                    const QRect box = grid->visualRect(cell);
                    // Two pixels in from the corner lies on the cell's ground, away from the
                    // number in its middle; the ratio turns it into image pixels.
                    return image.pixelColor(QPoint(box.left() + 2, box.top() + 2) * ratio);
                }
            }
            return QColor();
        };
        // The neighbour on the 19th can be chosen too, so the difference measured comes from the
        // selection and not from availability.
        const double standsOut =
            readableink::contrast(groundOf(QDate(2025, 3, 20)), groundOf(QDate(2025, 3, 19)));
        QVERIFY2(standsOut >= 3.0,
                 qPrintable(QStringLiteral("the chosen day stands out at %1:1").arg(standsOut)));
        const QColor unavailable = calendar->dateTextFormat(QDate(2025, 3, 11)).foreground().color();
        const QColor available = calendar->dateTextFormat(QDate(2025, 3, 13)).foreground().color();
        QVERIFY(unavailable.isValid());
        QVERIFY(unavailable != available);
        QCOMPARE(unavailable, AppTheme::current().textMuted);
        picker->reject();
        QVERIFY(!awaitTask(std::move(picking)));
    }

    void seamAnswersWithoutOpening() {
        Screen screen;
        // The answer function is given the pick's options and returns a range even for a
        // single-day pick. Here both ends are options.firstDate, so kFirst is the day expected
        // back.
        DateRangePicker::setAnswerSeam(
            [](const DateRangePicker::Options& options) -> std::optional<DateRange> {
                return DateRange{options.firstDate, options.firstDate};
            });
        const std::optional<QDate> day =
            awaitTask(DateRangePicker::pickDay(&screen.window, kFirst, kLast, std::nullopt));
        // Cleared before the checks, because a failed check returns at once and would leave later
        // picks answered by this function.
        DateRangePicker::setAnswerSeam({});
        QCOMPARE(day, std::optional<QDate>(kFirst));
        QVERIFY(!screen.picker());
    }
};

QTEST_MAIN(DateRangePickerTest)
#include "tst_DateRangePicker.moc"
