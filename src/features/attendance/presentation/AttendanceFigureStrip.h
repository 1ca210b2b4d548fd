#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

class AttendanceRegisterModel;
class FigureLabel;
class QLabel;

// The register's five figures: "Total Students", "Present (p%)", "Absent", "Late" and "Leave", each a
// badge with its status colour. They count the students the register marks, so the percentage is of
// those; a listed student the taken day holds no mark for is not among them. A register not read whole shows
// every figure as unknown, and a day never taken shows only its total until the teacher marks it: its default
// marks are no record of the day.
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

private:
    QLabel* addBadge(const QString& key, const QString& label, const QColor& colour);

    const AttendanceRegisterModel& m_model;
    QHash<QString, FigureLabel*> m_values; // by status, and the total
    QHash<QString, QLabel*> m_captions;
    FigureLabel* m_presentCaption = nullptr;
    int m_sizedFor = -1; // the total the figures' sizes were made for
};
