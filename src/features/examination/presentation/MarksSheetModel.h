#pragma once

#include "core/storage/database/ExamMarksTable.h"
#include "features/examination/domain/models/ExamStudentRow.h"
#include "features/students/data/models/StudentRemoteModels.h"
#include "features/students/domain/ClassRoll.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// The lines of a marks sheet: each student's row with the text typed into its marks field. The
// view lists the lines that match the search; figures, saving and printing use every line.
class MarksSheetModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarksSheetModel)

public:
    enum Column { RollColumn, NameColumn, MaxColumn, MarksColumn, GradeColumn, ColumnCount };
    enum Role {
        ValidationErrorRole = Qt::UserRole + 1, // the line's range message, or an invalid variant
        ControlKeyRole,                         // "marks_input_<roll>" / "grade_badge_<roll>"
        HintRole,                               // the marks field's hint "0 - <max>"
        RangeMessageRole,                       // the range message, whether or not the mark is in range
    };

    struct Line {
        ExamStudentRow row;
        QString text;        // what the marks field holds, kept as typed
        QString savedText;   // what it held as read or last saved
        bool isRoll = false; // row.rollNumber is a roll number, not the admission number standing in
        // "Transferred", "Inactive", …: the student is off the class's roll (classroll); empty when on it.
        QString offRollLabel;
    };

    explicit MarksSheetModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Replaces the whole sheet; each line's row takes the sheet's maximum.
    void setLines(QList<Line> lines);
    // One line per student, with the student's latest stored mark (stored rows come oldest first).
    static QList<Line> linesOf(const QList<StudentRemoteModel>& students,
                               const QList<ExamMarksTableData>& stored);
    void clear() { setLines({}); }
    const QList<Line>& lines() const { return m_lines; }
    QList<ExamStudentRow> rows() const;
    // The rows a save sends, by the class-list rule (classroll): every student on the roll, marked or
    // not, and one off it (transferred, inactive) only once given a mark.
    QList<ExamStudentRow> rowsToSave() const;

    // Every change of the text re-reads the mark and re-grades the line.
    void setMarkText(int line, const QString& text);
    // Becomes every line's maximum; every line is re-graded.
    void setMaxMarks(double maxMarks);
    double maxMarks() const { return m_maxMarks; }

    // Lower-cased, not trimmed; matched against the name and the roll text.
    void setSearch(const QString& text);
    int lineOfRow(int row) const { return m_listed.value(row, -1); }
    // The listed row of a line, -1 when the search hides it.
    int rowOfLine(int line) const { return m_listed.indexOf(line); }
    QModelIndex marksIndexOfLine(int line) const;

    // The lines counted by the class-list rule (classroll), as the attendance register counts them:
    // every student on the roll, and one off it (transferred, inactive) once given a mark.
    classroll::Count rollCount() const;
    // Lines holding a mark in range: a mark out of range is not recorded until corrected.
    int recordedCount() const;
    // "-" without a mark in range, else the marks in range over (their lines × maximum), one decimal:
    // a mark out of range stays out until corrected.
    QString classAverageText() const;
    // Some line's mark differs from what was read or last saved.
    bool hasChanges() const;
    // The marks shown are saved now.
    void keepAsSaved();
    // The first line whose mark is out of range, -1 when none is.
    int firstInvalidLine() const;
    bool hasInvalidMark() const { return firstInvalidLine() >= 0; }

signals:
    // A mark, the maximum or the lines changed: figures, banner and buttons follow.
    void sheetChanged();

private:
    void relist();
    void emitLineChanged(int line);

    QList<Line> m_lines;
    QList<int> m_listed;
    QString m_search;
    double m_maxMarks = 100.0;
};
