#pragma once

#include "features/students/data/models/StudentRemoteModels.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// The enrolled students of the selected section as table rows: "Roll No", "Student Name",
// "Gender", "Parent Phone", "Status". The filter is local: it keeps the students whose first name,
// last name, admission number or roll number contains the query in lower case; gender, status and
// phone are not searched.
class RosterTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RosterTableModel)

public:
    enum Column { RollColumn = 0, NameColumn, GenderColumn, PhoneColumn, StatusColumn, ColumnCount };

    explicit RosterTableModel(QObject* parent = nullptr);

    void setStudents(QList<StudentRemoteModel> students);
    // Every student of the section, the filter aside.
    const QList<StudentRemoteModel>& students() const { return m_students; }
    // Trimmed by the caller; empty keeps every student.
    void setQuery(const QString& query);
    int studentCount() const { return static_cast<int>(m_students.size()); }
    const StudentRemoteModel& studentAt(int row) const;
    // The position in students() of the student shown on `row`.
    int studentIndex(int row) const { return m_visible.at(row); }
    // What a cell of `column` shows for `student`.
    static QString cellText(const StudentRemoteModel& student, int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Another section's students (or the same section read again) replace the students, before
    // the rows are reset.
    void studentsReplaced();

private:
    void refilter();

    QList<StudentRemoteModel> m_students;
    // The searched fields of each student, lower-cased once.
    QList<QStringList> m_searchable;
    QString m_query;
    QList<int> m_visible;
    QString m_numberTitle; // what the number column shows for the visible students
};
