/*
 * Keeps a section's students and shows those that match the query as table rows. m_students holds
 * them in the order given, and m_visible lists positions in it, so a row number has to go through
 * m_visible to reach its student. setStudents() and setQuery() both end in refilter(), which
 * rebuilds the visible rows and the number column's title inside one model reset. m_searchable
 * runs parallel to m_students and has to be rebuilt with it.
 */
#include "features/academics/presentation/classes/RosterTableModel.h"

#include "core/utils/DisplayText.h"
#include "features/students/data/models/ListedNumber.h"

#include <QFont>

RosterTableModel::RosterTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void RosterTableModel::setStudents(QList<StudentRemoteModel> students) {
    m_students = std::move(students);
    m_searchable.clear();
    m_searchable.reserve(m_students.size());
    for (const StudentRemoteModel& student : m_students) {
        QStringList fields{student.firstName.toLower(), student.lastName.toLower(),
                           student.admissionNumber.toLower()};
        if (student.rollNumber)
            fields << student.rollNumber->toLower();
        m_searchable.append(fields);
    }
    // Sent before refilter() so that a listener can drop what it derived from the old students
    // before modelReset makes it read again. m_visible still holds the old positions here, so a
    // listener must not ask for rows yet.
    emit studentsReplaced();
    refilter();
}

void RosterTableModel::setQuery(const QString& query) {
    // The lower-cased texts are compared, so going from "ali" to "Ali" resets nothing.
    const QString lowered = query.toLower();
    if (lowered == m_query)
        return;
    m_query = lowered;
    refilter();
}

// `row` must be a visible row. The reference points into m_students and is good until the next
// setStudents().
const StudentRemoteModel& RosterTableModel::studentAt(int row) const {
    return m_students.at(m_visible.at(row));
}

void RosterTableModel::refilter() {
    beginResetModel();
    m_visible.clear();
    for (int index = 0; index < m_students.size(); ++index) {
        if (m_query.isEmpty()) {
            m_visible.append(index);
            continue;
        }
        // One matching field is enough, and the break keeps a student from being listed twice.
        // Fields are matched one at a time: "ali kh" is not found in "ali" and "khan".
        for (const QString& field : m_searchable.at(index)) {
            if (field.contains(m_query)) {
                m_visible.append(index);
                break;
            }
        }
    }
    // The title depends on which of the visible numbers are roll numbers, so it is worked out
    // again for each filter, before endResetModel() sends the views to read the header.
    QList<bool> isRoll;
    isRoll.reserve(m_visible.size());
    for (int index : m_visible)
        isRoll.append(ListedNumber::of(m_students.at(index)).isRoll);
    m_numberTitle = listedNumberTitle(isRoll);
    endResetModel();
}

int RosterTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(m_visible.size());
}

int RosterTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RosterTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_visible.size())
        return {};
    const StudentRemoteModel& student = studentAt(index.row());
    if (role == Qt::FontRole && index.column() == RollColumn) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // The gender may be shortened (the name wraps instead): its tooltip carries it whole.
    if (role == Qt::ToolTipRole && (index.column() == NameColumn || index.column() == GenderColumn))
        return data(index, Qt::DisplayRole);
    if (role != Qt::DisplayRole)
        return {};
    return cellText(student, index.column());
}

// Needs only the student, not a row, so the view can also measure students the filter hides.
QString RosterTableModel::cellText(const StudentRemoteModel& student, int column) {
    switch (column) {
    case RollColumn:
        return ListedNumber::of(student).text;
    case NameColumn:
        return student.fullName;
    case GenderColumn:
        return student.gender.value_or(display::kUnknown.toString());
    case PhoneColumn:
        return student.emergencyContactNumber.value_or(QStringLiteral("—"));
    case StatusColumn:
        return display::statusWords(student.status);
    default:
        return {};
    }
}

QVariant RosterTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == RollColumn)
        return m_numberTitle;
    // The first entry is a placeholder, as the number column was answered above; value() gives an
    // empty title for a section out of range.
    static const QStringList headers{QString(), QStringLiteral("Student Name"), QStringLiteral("Gender"),
                                     QStringLiteral("Parent Phone"), QStringLiteral("Status")};
    return headers.value(section);
}
