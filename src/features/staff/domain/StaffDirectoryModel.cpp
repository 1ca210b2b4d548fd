/*
 * Holds the staff rows with their lower-cased search texts and filters them by department, branch
 * and query. Both lists are indexed by the same source row, which is how the filter finds a row's
 * texts without asking data(). A filter setter that changes nothing returns before the rows are
 * filtered again.
 */
#include "features/staff/domain/StaffDirectoryModel.h"

#include <QSet>
#include <algorithm>

namespace {
// The set drops duplicates before the locale-aware sort: "Science", "", "Arts", "Science" gives
// "Arts", "Science".
template <typename Field> QStringList distinctSorted(const QList<StaffMember>& staff, Field field) {
    QSet<QString> values;
    for (const StaffMember& member : staff) {
        if (!(member.*field).isEmpty())
            values.insert(member.*field);
    }
    QStringList sorted(values.cbegin(), values.cend());
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    return sorted;
}
} // namespace

StaffDirectoryModel::StaffDirectoryModel(QObject* parent)
    : QAbstractListModel(parent) {}

void StaffDirectoryModel::setStaff(QList<StaffMember> staff) {
    // Both lists change inside one reset, so no view reads a new member beside old texts.
    beginResetModel();
    m_staff = std::move(staff);
    m_searchTexts.clear();
    m_searchTexts.reserve(m_staff.size());
    for (const StaffMember& member : m_staff) {
        m_searchTexts.append({member.fullName.toLower(), member.employeeNumber.toLower(),
                              member.designation.toLower(), member.email.toLower()});
    }
    endResetModel();
}

QStringList StaffDirectoryModel::departments() const {
    return distinctSorted(m_staff, &StaffMember::department);
}

QStringList StaffDirectoryModel::branches() const {
    return distinctSorted(m_staff, &StaffMember::branch);
}

int StaffDirectoryModel::rowCount(const QModelIndex& parent) const {
    // A list row has no children, so a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(m_staff.size());
}

QVariant StaffDirectoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_staff.size())
        return {};
    const StaffMember& member = m_staff.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return member.fullName;
    case Qt::ToolTipRole:
        return QStringLiteral("View Profile");
    case MemberRole:
        // MemberRole gives the row number, not the member; member() turns it into one.
        return index.row();
    default:
        return {};
    }
}

StaffFilterModel::StaffFilterModel(StaffDirectoryModel* directory, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_directory(directory) {
    // The source must be the directory kept in m_directory, because filterAcceptsRow() uses source
    // rows to index it directly.
    setSourceModel(directory);
}

void StaffFilterModel::setSearchQuery(const QString& query) {
    const QString lowered = query.trimmed().toLower();
    // Compared after trimming and lower-casing, so going from "Ana" to "ana " does not filter
    // again.
    if (lowered == m_query)
        return;
    m_query = lowered;
    invalidateRowsFilter();
}

void StaffFilterModel::setDepartment(const QString& department) {
    if (department == m_department)
        return;
    m_department = department;
    invalidateRowsFilter();
}

void StaffFilterModel::setBranch(const QString& branch) {
    if (branch == m_branch)
        return;
    m_branch = branch;
    invalidateRowsFilter();
}

bool StaffFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const StaffMember& member = m_directory->member(sourceRow);
    if (!m_department.isEmpty() && member.department != m_department)
        return false;
    if (!m_branch.isEmpty() && member.branch != m_branch)
        return false;
    if (m_query.isEmpty())
        return true;
    const QStringList& texts = m_directory->searchTexts(sourceRow);
    // The whole query must lie within one text: "ana teacher" does not match a row named "Ana"
    // with the designation "Teacher".
    return std::any_of(texts.cbegin(), texts.cend(),
                       [this](const QString& text) { return text.contains(m_query); });
}
