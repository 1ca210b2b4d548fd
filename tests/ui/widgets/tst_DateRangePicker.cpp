#include "support/AwaitTask.h"
#include "ui/widgets/DateRangePicker.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QPushButton>
#include <QTest>

namespace {

struct Screen {
    mutable QWidget window;
    Screen() {
        window.resize(900, 700);
        window.show();
    }
    DateRangePicker* picker() const {
        return qobject_cast<DateRangePicker*>(OverlayDialog::openDialog(&window));
    }
    static void press(QCalendarWidget* calendar, Qt::Key key, int times = 1) {
        QAbstractItemView* grid = calendar->findChild<QAbstractItemView*>();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(grid, key);
    }
};

const QDate kFirst(2020, 1, 1);
const QDate kLast(2035, 1, 1);

} // namespace

class DateRangePickerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rangeComesBackInOrder() {
        Screen screen;
        QCoro::Task<std::optional<DateRange>> picking = DateRangePicker::pickRange(
            &screen.window, kFirst, kLast, DateRange{QDate(2025, 1, 10), QDate(2025, 1, 12)});
        DateRangePicker* picker = screen.picker();
        QCOMPARE(picker->firstCalendar()->selectedDate(), QDate(2025, 1, 10));
        QCOMPARE(picker->lastCalendar()->selectedDate(), QDate(2025, 1, 12));
        Screen::press(picker->firstCalendar(), Qt::Key_Right, 5); // the first day now lies after the last
        QTest::mouseClick(picker->findChild<QPushButton*>("datePickerApply"), Qt::LeftButton);
        const std::optional<DateRange> range = awaitTask(std::move(picking));
        QVERIFY(range);
        QCOMPARE(range->first, QDate(2025, 1, 12));
        QCOMPARE(range->last, QDate(2025, 1, 15));
    }

    void daysStayWithinTheBounds() {
        Screen screen;
        QCoro::Task<std::optional<DateRange>> picking = DateRangePicker::pickRange(
            &screen.window, kFirst, kLast, DateRange{QDate(2019, 5, 1), QDate(2040, 1, 1)});
        DateRangePicker* picker = screen.picker();
        QCOMPARE(picker->firstCalendar()->selectedDate(), kFirst);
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
        QVERIFY(!picker->lastCalendar());
        Screen::press(picker->firstCalendar(), Qt::Key_Down); // a week later
        Screen::press(picker->firstCalendar(), Qt::Key_Return);
        QCOMPARE(awaitTask(std::move(picking)), std::optional<QDate>(QDate(2025, 3, 12)));

        QCoro::Task<std::optional<QDate>> escaped =
            DateRangePicker::pickDay(&screen.window, kFirst, kLast, std::nullopt);
        QTest::keyClick(screen.picker(), Qt::Key_Escape);
        QVERIFY(!awaitTask(std::move(escaped)));
    }

    void seamAnswersWithoutOpening() {
        Screen screen;
        DateRangePicker::setAnswerSeam(
            [](const DateRangePicker::Options& options) -> std::optional<DateRange> {
                return DateRange{options.firstDate, options.firstDate};
            });
        const std::optional<QDate> day =
            awaitTask(DateRangePicker::pickDay(&screen.window, kFirst, kLast, std::nullopt));
        DateRangePicker::setAnswerSeam({});
        QCOMPARE(day, std::optional<QDate>(kFirst));
        QVERIFY(!screen.picker());
    }
};

QTEST_MAIN(DateRangePickerTest)
#include "tst_DateRangePicker.moc"
