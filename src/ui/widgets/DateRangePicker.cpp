#include "ui/widgets/DateRangePicker.h"

#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogClosedNotifier.h"

#include <QCalendarWidget>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

DateRangePicker::AnswerSeam& answerSeam() {
    static DateRangePicker::AnswerSeam seam;
    return seam;
}

QDate clamp(QDate day, const DateRangePicker::Options& options) {
    return qBound(options.firstDate, day, options.lastDate);
}

} // namespace

void DateRangePicker::setAnswerSeam(AnswerSeam seam) {
    answerSeam() = std::move(seam);
}

QCoro::Task<std::optional<DateRange>> DateRangePicker::pickRange(QWidget* context, QDate firstDate,
                                                                 QDate lastDate,
                                                                 std::optional<DateRange> initial) {
    Options options{firstDate, lastDate, initial, false};
    auto pickTask = pick(context, std::move(options));
    co_return co_await std::move(pickTask);
}

QCoro::Task<std::optional<QDate>> DateRangePicker::pickDay(QWidget* context, QDate firstDate, QDate lastDate,
                                                           std::optional<QDate> initial) {
    Options options{firstDate, lastDate, std::nullopt, true};
    if (initial)
        options.initial = DateRange{*initial, *initial};
    auto pickTask = pick(context, std::move(options));
    const std::optional<DateRange> answer = co_await std::move(pickTask);
    if (!answer)
        co_return std::nullopt;
    co_return answer->first;
}

QCoro::Task<std::optional<DateRange>> DateRangePicker::pick(QWidget* context, Options options) {
    if (answerSeam())
        co_return answerSeam()(options);
    auto answer = std::make_shared<std::optional<DateRange>>();
    DateRangePicker* picker = create(context, options, answer);
    const auto notifier = std::make_unique<DialogClosedNotifier>(picker);
    auto qCoroTask = qCoro(notifier.get(), &DialogClosedNotifier::closed);
    co_await std::move(qCoroTask);
    co_return *answer;
}

DateRangePicker* DateRangePicker::create(QWidget* context, const Options& options,
                                         std::shared_ptr<std::optional<DateRange>> answer) {
    auto* picker = new DateRangePicker(context, options, std::move(answer));
    picker->open();
    return picker;
}

DateRangePicker::DateRangePicker(QWidget* context, const Options& options,
                                 std::shared_ptr<std::optional<DateRange>> answer)
    : OverlayDialog(context, options.singleDay ? 360 : 640)
    , m_options(options)
    , m_answer(std::move(answer)) {
    setObjectName(QStringLiteral("DateRangePicker"));
    const QDate today = clamp(QDate::currentDate(), options);
    const QDate first = options.initial ? clamp(options.initial->first, options) : today;
    const QDate last = options.initial ? clamp(options.initial->last, options) : today;

    auto* title = new QLabel(
        options.singleDay ? QStringLiteral("Select Date") : QStringLiteral("Select Date Range"), panel());
    title->setProperty("role", "title");
    panelLayout()->addWidget(title);

    auto* calendars = new QWidget(panel());
    auto* row = new QHBoxLayout(calendars);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_first = addCalendar(options.singleDay ? QString() : QStringLiteral("From"), first, calendars);
    if (options.singleDay)
        connect(m_first, &QCalendarWidget::activated, this, &DateRangePicker::apply);
    else
        m_last = addCalendar(QStringLiteral("To"), last, calendars);
    panelLayout()->addWidget(calendars);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), panel());
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    cancel->setProperty("variant", "text");
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    auto* applyButton = new QPushButton(QStringLiteral("Apply"), panel());
    applyButton->setObjectName(QStringLiteral("datePickerApply"));
    applyButton->setProperty("variant", "filled");
    connect(applyButton, &QPushButton::clicked, this, &DateRangePicker::apply);
    actions->addWidget(cancel);
    actions->addWidget(applyButton);
    panelLayout()->addLayout(actions);
}

namespace {
// Days that cannot be chosen (before the first or after the last) are told apart from those that
// can: the muted ink, not the day's own, on every day the shown month's six weeks hold.
void markDaysOutOfRange(QCalendarWidget* calendar) {
    const ThemeColors& shown = AppTheme::current();
    QTextCharFormat unavailable;
    unavailable.setForeground(shown.textMuted);
    unavailable.setFontWeight(QFont::Light);
    const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
    const QDate start = first.addDays(-((first.dayOfWeek() - calendar->firstDayOfWeek() + 7) % 7) - 7);
    for (QDate day = start; day < start.addDays(7 * 8); day = day.addDays(1)) {
        if (day < calendar->minimumDate() || day > calendar->maximumDate())
            calendar->setDateTextFormat(day, unavailable);
    }
}
} // namespace

QCalendarWidget* DateRangePicker::addCalendar(const QString& caption, QDate selected, QWidget* row) {
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, row);
        label->setProperty("role", "muted");
        column->addWidget(label);
    }
    auto* calendar = new QCalendarWidget(row);
    // Every calendar of the application reads alike, whatever the system's language: the weeks
    // start on Sunday, as the application's dates and names are English (United States).
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    calendar->setLocale(english);
    calendar->setFirstDayOfWeek(english.firstDayOfWeek());
    calendar->setDateRange(m_options.firstDate, m_options.lastDate);
    calendar->setSelectedDate(selected);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    // The month and year stand on the header's blue: they take the ink that reads there, not the
    // page's text colour that the application's sheet gives every widget.
    // The application's sheet pads every header section, which sets the grid's smallest row higher
    // than the calendar reckons with: its six weeks then run past the bottom. Its rows share out the
    // height the calendar asked for instead.
    if (auto* grid = calendar->findChild<QTableView*>()) {
        grid->verticalHeader()->setMinimumSectionSize(0);
        grid->horizontalHeader()->setMinimumSectionSize(0);
    }
    // Chosen again for the theme shown whenever it changes while the calendar is open.
    themedstyle::follow(calendar, [calendar](const ThemeColors&) {
        const ThemeColors& shown = AppTheme::current();
        // Weekends keep their red, deep or light enough to read on the calendar's ground; the week's
        // day names take the muted ink.
        QTextCharFormat weekend;
        weekend.setForeground(readableink::on(shown.error, shown.card));
        for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday})
            calendar->setWeekdayTextFormat(day, weekend);
        QTextCharFormat dayNames;
        dayNames.setForeground(shown.textMuted);
        dayNames.setFontWeight(QFont::DemiBold);
        calendar->setHeaderTextFormat(dayNames);
        // The chosen day stands out in the header's blue, not in the pale tint of a chosen row.
        calendar->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background: %1; }"
                                               "#qt_calendar_navigationbar QToolButton { color: %2; }"
                                               "#qt_calendar_calendarview { selection-background-color: %1;"
                                               " selection-color: %2; }")
                                    .arg(AppTheme::css(shown.primary),
                                         AppTheme::css(readableink::on(shown.onPrimary, shown.primary))));
        markDaysOutOfRange(calendar);
    });
    connect(calendar, &QCalendarWidget::currentPageChanged, calendar,
            [calendar] { markDaysOutOfRange(calendar); });
    column->addWidget(calendar);
    static_cast<QHBoxLayout*>(row->layout())->addLayout(column, 1);
    return calendar;
}

void DateRangePicker::apply() {
    if (isFinished())
        return;
    const QDate a = m_first->selectedDate();
    const QDate b = m_last ? m_last->selectedDate() : a;
    *m_answer = DateRange{qMin(a, b), qMax(a, b)};
    accept();
}
