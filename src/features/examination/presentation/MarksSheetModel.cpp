/*
 * Keeps the whole class in m_lines and, in m_listed, the numbers of the lines that the search lets
 * through. Views address listed rows, while saving, figures and change checks go over m_lines, so
 * a search never alters them. An edit arrives through setData or setMarkText, which stores the
 * text, parses it, regrades the line and then signals. The maximum belongs to the sheet but is
 * copied into each row, because a row grades itself.
 */
#include "features/examination/presentation/MarksSheetModel.h"

#include "features/examination/domain/models/MarksSheetChoices.h"
#include "features/students/data/models/ListedNumber.h"

#include <QHash>
#include <algorithm>

namespace {
const QString kNextHint = QStringLiteral("Press Enter to navigate to next student");
}

MarksSheetModel::MarksSheetModel(QObject* parent)
    : QAbstractTableModel(parent) {}

int MarksSheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_listed.size());
}

int MarksSheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MarksSheetModel::data(const QModelIndex& index, int role) const {
    const int line = lineOfRow(index.row());
    if (!index.isValid() || line < 0)
        return {};
    const Line& entry = m_lines[line];
    const ExamStudentRow& row = entry.row;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case RollColumn:
            return row.rollNumber;
        case NameColumn:
            return entry.offRollLabel.isEmpty()
                       ? row.studentName
                       : row.studentName + QStringLiteral(" · ") + entry.offRollLabel;
        case MaxColumn:
            return wholeNumberText(row.maxMarks);
        // The text as typed, not the parsed number, so a refresh does not rewrite what the user is
        // typing.
        case MarksColumn:
            return entry.text;
        case GradeColumn:
            return row.grade;
        default:
            return {};
        }
    case Qt::ToolTipRole:
        if (index.column() == MarksColumn)
            return row.validationError().value_or(kNextHint);
        return {};
    case ValidationErrorRole:
        if (const std::optional<QString> error = row.validationError())
            return *error;
        return {};
    case ControlKeyRole:
        if (index.column() == MarksColumn)
            return QStringLiteral("marks_input_") + row.rollNumber;
        if (index.column() == GradeColumn)
            return QStringLiteral("grade_badge_") + row.rollNumber;
        return {};
    case HintRole:
        return QStringLiteral("0 - ") + wholeNumberText(row.maxMarks);
    case RangeMessageRole:
        return row.rangeMessage();
    default:
        return {};
    }
}

QVariant MarksSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == RollColumn) {
        // Looks at all lines rather than the listed ones, so the heading does not change with the
        // search.
        QList<bool> isRoll;
        isRoll.reserve(m_lines.size());
        for (const Line& line : m_lines)
            isRoll.append(line.isRoll);
        return listedNumberTitle(isRoll);
    }
    // Indexed by column number, so the order has to follow the column enum; a number past the end
    // gives an empty title.
    static const QStringList titles{QString(), QStringLiteral("Student Name"), QStringLiteral("Max Marks"),
                                    QStringLiteral("Marks Obtained"), QStringLiteral("Grade")};
    return titles.value(section);
}

Qt::ItemFlags MarksSheetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == MarksColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool MarksSheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int line = lineOfRow(index.row());
    if (role != Qt::EditRole || index.column() != MarksColumn || line < 0)
        return false;
    // True is returned for an out-of-range mark as well: it is stored, and the line then reports
    // its error.
    setMarkText(line, value.toString());
    return true;
}

void MarksSheetModel::setLines(QList<Line> lines) {
    beginResetModel();
    m_lines = std::move(lines);
    for (Line& line : m_lines) {
        // The sheet's maximum overrides whatever the incoming row holds, and has to be set before
        // grading. linesOf leaves both undone, so its lines are complete only after passing
        // through here.
        line.row.maxMarks = m_maxMarks;
        line.row.calculateGrade();
    }
    relist();
    endResetModel();
    emit sheetChanged();
}

QList<MarksSheetModel::Line> MarksSheetModel::linesOf(const QList<StudentRemoteModel>& students,
                                                      const QList<ExamMarksTableData>& stored) {
    // Points into `stored`, which outlives the hash. Inserting replaces, so of two rows for one
    // student, 40 and then 45, the later 45 is used. A stored mark whose student is not in the
    // list is left out.
    QHash<QString, const ExamMarksTableData*> latest;
    for (const ExamMarksTableData& row : stored)
        latest.insert(row.studentLocalId, &row);
    QList<Line> lines;
    lines.reserve(students.size());
    for (const StudentRemoteModel& student : students) {
        Line line;
        line.row.studentLocalId = student.id;
        line.row.studentName = student.fullName;
        const ListedNumber number = ListedNumber::of(student);
        line.row.rollNumber = number.text;
        line.isRoll = number.isRoll;
        line.offRollLabel = classroll::offRollLabel(student.status);
        if (const ExamMarksTableData* row = latest.value(student.id)) {
            line.row.marksObtained = row->marksObtained;
            if (row->marksObtained)
                line.text = MarksSheetChoices::markText(*row->marksObtained);
        }
        line.savedText = line.text;
        lines.append(std::move(line));
    }
    return lines;
}

QList<ExamStudentRow> MarksSheetModel::rows() const {
    QList<ExamStudentRow> rows;
    rows.reserve(m_lines.size());
    for (const Line& line : m_lines)
        rows.append(line.row);
    return rows;
}

QList<ExamStudentRow> MarksSheetModel::rowsToSave() const {
    QList<ExamStudentRow> rows;
    rows.reserve(m_lines.size());
    for (const Line& line : m_lines) {
        // Decided on the same two facts as rollCount, whether the student is on the roll and
        // whether a mark is present, so the rows saved and the count agree.
        if (classroll::isCounted(line.offRollLabel.isEmpty(), line.row.marksObtained.has_value()))
            rows.append(line.row);
    }
    return rows;
}

// Takes a line number, not a listed row, so it also reaches lines the search hides. Both signals
// come after the grading, so listeners read the finished line.
void MarksSheetModel::setMarkText(int line, const QString& text) {
    if (line < 0 || line >= m_lines.size())
        return;
    Line& entry = m_lines[line];
    entry.text = text;
    entry.row.marksObtained = MarksSheetChoices::parseMark(text);
    entry.row.calculateGrade();
    emitLineChanged(line);
    emit sheetChanged();
}

void MarksSheetModel::setMaxMarks(double maxMarks) {
    m_maxMarks = maxMarks;
    for (Line& line : m_lines) {
        line.row.maxMarks = maxMarks;
        line.row.calculateGrade();
    }
    // With nothing listed the last row would be -1 and the range invalid. sheetChanged still goes
    // out below, since the figures cover hidden lines too.
    if (!m_listed.isEmpty())
        emit dataChanged(index(0, MaxColumn), index(rowCount() - 1, GradeColumn));
    emit sheetChanged();
}

void MarksSheetModel::setSearch(const QString& text) {
    const QString search = text.toLower();
    // A reset makes the view close an open marks field, so it is spared when only the case of the
    // search changed or nothing did.
    if (search == m_search)
        return;
    beginResetModel();
    m_search = search;
    relist();
    endResetModel();
}

QModelIndex MarksSheetModel::marksIndexOfLine(int line) const {
    const int row = rowOfLine(line);
    // A line hidden by the search has no row, and the caller gets an invalid index.
    return row < 0 ? QModelIndex() : index(row, MarksColumn);
}

classroll::Count MarksSheetModel::rollCount() const {
    return classroll::countOf(
        m_lines, [](const Line& line) { return line.offRollLabel.isEmpty(); },
        [](const Line& line) { return line.row.marksObtained.has_value(); });
}

int MarksSheetModel::recordedCount() const {
    return static_cast<int>(std::count_if(m_lines.cbegin(), m_lines.cend(), [](const Line& l) {
        return l.row.marksObtained && l.row.hasValidMark();
    }));
}

QString MarksSheetModel::classAverageText() const {
    double sum = 0;
    int marked = 0;
    for (const Line& line : m_lines) {
        if (line.row.marksObtained && line.row.hasValidMark()) {
            sum += *line.row.marksObtained;
            ++marked;
        }
    }
    if (marked == 0)
        return QStringLiteral("-");
    // Marks of 45 and 30 out of 50 give 75 / (2 * 50) * 100, shown as "75.0%". Blank and invalid
    // marks count in neither the sum nor the divisor.
    return QString::number(sum / (marked * m_maxMarks) * 100.0, 'f', 1) + QLatin1Char('%');
}

bool MarksSheetModel::hasChanges() const {
    // Compares text, not numbers: an added space is no change, but 45 retyped as 45.0 is one.
    return std::any_of(m_lines.cbegin(), m_lines.cend(),
                       [](const Line& line) { return line.text.trimmed() != line.savedText.trimmed(); });
}

// Takes the texts as they stand at the call, after which hasChanges is false until the next edit.
void MarksSheetModel::keepAsSaved() {
    for (Line& line : m_lines)
        line.savedText = line.text;
}

// Gives a line number, which marksIndexOfLine turns into a cell, or -1 when no line is invalid.
int MarksSheetModel::firstInvalidLine() const {
    for (int i = 0; i < m_lines.size(); ++i) {
        if (!m_lines[i].row.hasValidMark())
            return i;
    }
    return -1;
}

// Has to run inside a model reset, as the row count changes. m_search is already lower case, so
// only the names and numbers are lowered here.
void MarksSheetModel::relist() {
    m_listed.clear();
    for (int i = 0; i < m_lines.size(); ++i) {
        const ExamStudentRow& row = m_lines[i].row;
        if (m_search.isEmpty() || row.studentName.toLower().contains(m_search) ||
            row.rollNumber.toLower().contains(m_search))
            m_listed.append(i);
    }
}

void MarksSheetModel::emitLineChanged(int line) {
    const int row = rowOfLine(line);
    // A range, not the edited cell alone: the view would otherwise write the model's text back into
    // the open field while the user types.
    if (row >= 0)
        emit dataChanged(index(row, MarksColumn), index(row, GradeColumn));
}
