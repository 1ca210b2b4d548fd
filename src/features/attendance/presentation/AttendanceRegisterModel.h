#pragma once

#include "features/attendance/domain/AttendanceRegister.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStringList>

// The register's lines. A mark changed through setStatus tells its views about that one line and
// updates the counts in step, so a key redraws only what it changed.
class AttendanceRegisterModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendanceRegisterModel)

public:
    enum Role { StatusRole = Qt::UserRole + 1, ListedNumberRole, StudentNameRole, OffRollRole };

    explicit AttendanceRegisterModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const QList<AttendanceRowModel>& rows() const { return m_rows; }
    void setRows(QList<AttendanceRowModel> rows);
    // The lines of a read: the lines shown stay, with any mark keyed meanwhile, when the read only adds
    // lines after them (a register that arrives in pages); otherwise the read's lines replace them.
    void showLines(const QList<AttendanceRowModel>& lines);
    // Nothing when the line already holds `status`.
    void setStatus(int row, const QString& status);
    // Every counted line: a student off the roll is marked only on their own line.
    void markAll(const QString& status);
    // Every line back to the mark it was read or last saved with, as if nobody had marked since.
    void discardChanges();
    // The number column's title, for the numbers the lines show.
    QString numberTitle() const;

    // Lines holding exactly `status`.
    int count(const QString& status) const { return m_counts.value(status); }
    // The lines counted by the class-list rule (classroll): every student on the roll, and one off
    // it (transferred, inactive) once marked.
    classroll::Count rollCount() const { return rollCountOf(m_rows); }

    // The day held marks for these lines when they were read, or they have been saved since; until
    // then every line shows the register's default, which is no record of the day.
    bool isTaken() const { return m_taken; }
    // The teacher has marked a line, or all, since the read: the marks shown are theirs.
    bool isMarkedHere() const { return m_markedHere; }
    // Some line's mark differs from the one read or last saved.
    bool hasChanges() const { return m_changedLines > 0; }
    // The marks of the lines that differ from the ones read or last saved, by student id.
    QHash<QString, QString> changedMarks() const;
    // `saved` (these lines, as a save sent them) are the day's marks now. Lines that have changed
    // since stay changed; lines of another register are left alone.
    void keepAsSaved(const QList<AttendanceRowModel>& saved);

signals:
    // The counts of these statuses changed.
    void countsChanged(const QStringList& statuses);

private:
    void countChanges();

    QList<AttendanceRowModel> m_rows;
    QStringList m_saved; // each line's mark as read or last saved
    QHash<QString, int> m_counts;
    int m_changedLines = 0;
    bool m_taken = false;
    bool m_markedHere = false;
};
