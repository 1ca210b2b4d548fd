/*
 * Turns lists of student, parent and enrolment records into rows for a list view. A setter swaps
 * in a whole new list inside a model reset, and data then composes the text for one row and role
 * on request, so nothing is cached and no row is updated on its own. Small helpers supply the dash
 * for empty text, the avatar's letter and the row count. A role that a model does not answer gives
 * an empty QVariant.
 */
#include "features/students/presentation/StudentListModels.h"

#include "core/utils/DisplayText.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/DirectoryRowDelegate.h"

#include <QColor>

using namespace directoryrow;

namespace {
const QString kDash = QStringLiteral("—");
const QString kDot = QStringLiteral(" • ");

QString orDash(const QString& value) {
    return value.isEmpty() ? kDash : value;
}

// Upper-cases the first character, so "ada" gives "A"; the fallback is used as given when there is
// no text.
QString initialOf(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text.left(1).toUpper();
}

// These models are flat: a valid parent is a row, and a row has no children. Without the check, a
// view asking below a row would be told of the full list again.
template <typename List> int countOf(const List& list, const QModelIndex& parent) {
    return parent.isValid() ? 0 : static_cast<int>(list.size());
}
} // namespace

// Upper-casing first makes "active" and "Active" count as well; an empty status does not count.
bool StudentListModel::countsAsActive(const StudentRemoteModel& student) {
    return student.status.toUpper() == QLatin1String("ACTIVE");
}

// The reset makes views drop their indexes and ask for everything again. References taken earlier
// through students() must not be used afterwards.
void StudentListModel::setStudents(QList<StudentRemoteModel> students) {
    beginResetModel();
    m_students = std::move(students);
    endResetModel();
}

int StudentListModel::rowCount(const QModelIndex& parent) const {
    return countOf(m_students, parent);
}

QVariant StudentListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_students.size())
        return {};
    const StudentRemoteModel& s = m_students.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return s.fullName;
    case AvatarTextRole:
        return initialOf(s.firstName, QStringLiteral("S"));
    case SubtitleRole: {
        // Admission number A12 with roll number 7 gives "Adm: A12 • Roll: 7"; a missing or empty
        // roll number drops the dot and the label with it.
        QString line = QStringLiteral("Adm: ") + s.admissionNumber;
        if (s.rollNumber && !s.rollNumber->isEmpty())
            line += kDot + QStringLiteral("Roll: ") + *s.rollNumber;
        return line;
    }
    case DetailTitleRole:
        return s.className.value_or(QStringLiteral("Unassigned Class"));
    case DetailSubtitleRole:
        return QStringLiteral("Sec: ") + s.sectionName.value_or(QStringLiteral("General Section"));
    case PillTextRole:
        return display::statusWords(s.status);
    default:
        return {};
    }
}

void ParentListModel::setParents(QList<ParentRemoteModel> parents) {
    beginResetModel();
    m_parents = std::move(parents);
    endResetModel();
}

int ParentListModel::rowCount(const QModelIndex& parent) const {
    return countOf(m_parents, parent);
}

QVariant ParentListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_parents.size())
        return {};
    const ParentRemoteModel& p = m_parents.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return p.fullName;
    case AvatarTextRole:
        return initialOf(p.fullName, QStringLiteral("P"));
    case SubtitleRole:
        // An empty phone or email keeps its label and shows a dash, so the line always has the
        // same two parts.
        return QStringLiteral("Phone: ") + orDash(p.phone) + kDot + QStringLiteral("Email: ") +
               orDash(p.email);
    case DetailTitleRole:
        return p.occupation.isEmpty() ? QStringLiteral("Guardian") : p.occupation;
    default:
        return {};
    }
}

void EnrollmentListModel::setEnrollments(QList<EnrollmentRemoteModel> enrollments) {
    beginResetModel();
    m_enrollments = std::move(enrollments);
    endResetModel();
}

int EnrollmentListModel::rowCount(const QModelIndex& parent) const {
    return countOf(m_enrollments, parent);
}

QVariant EnrollmentListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_enrollments.size())
        return {};
    const EnrollmentRemoteModel& e = m_enrollments.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return e.fullName;
    case AvatarGlyphRole:
        return QStringLiteral("assignment_ind");
    case AvatarColorRole:
        return AppTheme::current().success;
    case SubtitleRole:
        return QStringLiteral("Roll: ") + orDash(e.rollNumber) + kDot + QStringLiteral("Enrolled: ") +
               (e.enrollmentDate ? display::day(QStringView(*e.enrollmentDate)) : kDash);
    case DetailTitleRole:
        // The two parts fall back separately: class 5 without a section reads "5 - —".
        return e.className.value_or(kDash) + QStringLiteral(" - ") + e.sectionName.value_or(kDash);
    case PillTextRole:
        return display::statusWords(e.status);
    default:
        return {};
    }
}
