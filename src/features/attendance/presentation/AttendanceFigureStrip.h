#pragma once

#include "features/students/domain/ClassRoll.h"
#include "ui/theme/AppTheme.h"

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <functional>

class AttendanceRegisterModel;
class QHBoxLayout;
class FigureLabel;
class QLabel;

// The register's five figures: "Total Students", "Present (p%)", "Absent", "Late" and "Leave", each a
// badge with its status colour, and under them the rule they count by where some line is left out
// of a figure. Total Students counts the lines by the class-list rule (classroll): every student on
// the roll, and one off it (transferred, inactive) once marked; the percentage is of that total, and
// each status figure counts the lines holding it. A student on the roll the taken day holds no record
// of counts in the total only. A register not read whole shows every figure as unknown, and a day
// never taken shows only its total until the teacher marks it: its default marks are no record of
// the day.
class AttendanceFigureStrip final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendanceFigureStrip)

public:
    explicit AttendanceFigureStrip(const AttendanceRegisterModel& model, QWidget* parent = nullptr);

    // The figures of `statuses` (and the total) again; `whole` says whether the lines are the whole
    // register as read.
    void update(bool whole, const QStringList& statuses);
    // "Total Students: 5", "Present (80%): 4", ... in badge order.
    QStringList texts() const;
    // Who the figures count and who they leave out, as stated under them; empty when nobody listed
    // is left out of a figure.
    QString ruleText() const;

private:
    static QString ruleOf(const classroll::Count& roll, bool counted);
    QLabel* addBadge(const QString& key, const QString& label,
                     const std::function<QColor(const ThemeColors&)>& colourIn);

    const AttendanceRegisterModel& m_model;
    QHBoxLayout* m_badges = nullptr;
    QLabel* m_rule = nullptr;
    QHash<QString, FigureLabel*> m_values; // by status, and the total
    QHash<QString, QLabel*> m_captions;
    FigureLabel* m_presentCaption = nullptr;
    int m_sizedFor = -1; // the total the figures' sizes were made for
};
