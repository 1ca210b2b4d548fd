#pragma once

#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QCalendarWidget;

// A first and a last day, in order.
struct DateRange {
    QDate first;
    QDate last;
};

// Picks a date range on two calendars (from, to), or one day on a single calendar, over the
// window. Esc, "Cancel" and a click outside close it without an answer; "Apply" answers. Tests set
// the answer through setAnswerSeam, so no picker blocks them.
class DateRangePicker final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DateRangePicker)

public:
    struct Options {
        QDate firstDate; // the first selectable day
        QDate lastDate;  // the last selectable day
        std::optional<DateRange> initial;
        bool singleDay = false;
    };
    using AnswerSeam = std::function<std::optional<DateRange>(const Options& options)>;
    // While set, pickRange and pickDay return the seam's answer without opening a picker.
    static void setAnswerSeam(AnswerSeam seam);

    static QCoro::Task<std::optional<DateRange>> pickRange(QWidget* context, QDate firstDate, QDate lastDate,
                                                           std::optional<DateRange> initial);
    static QCoro::Task<std::optional<QDate>> pickDay(QWidget* context, QDate firstDate, QDate lastDate,
                                                     std::optional<QDate> initial);

    // Opens a picker and hands it back; it deletes itself when closed. Its answer goes to `answer`.
    static DateRangePicker* create(QWidget* context, const Options& options,
                                   std::shared_ptr<std::optional<DateRange>> answer);

    QCalendarWidget* firstCalendar() const { return m_first; }
    QCalendarWidget* lastCalendar() const { return m_last; } // null in single-day mode

    // Answers with the selected days in order and closes.
    void apply();

private:
    DateRangePicker(QWidget* context, const Options& options,
                    std::shared_ptr<std::optional<DateRange>> answer);
    static QCoro::Task<std::optional<DateRange>> pick(QWidget* context, Options options);
    QCalendarWidget* addCalendar(const QString& caption, QDate selected, QWidget* row);

    Options m_options;
    std::shared_ptr<std::optional<DateRange>> m_answer;
    QCalendarWidget* m_first = nullptr;
    QCalendarWidget* m_last = nullptr;
};
