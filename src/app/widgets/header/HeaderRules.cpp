/*
 * Holds the header's decisions apart from its widgets: which parts fit a width, which quick
 * actions a user gets, what the school and campus menus list, and what a chosen menu value stands
 * for. The functions keep no state and work only on their arguments. The entry builders put an id
 * or code into each value, and the resolve functions look that value up again in a list given at
 * the time of the choice.
 */
#include "app/widgets/header/HeaderRules.h"

#include "core/utils/DisplayText.h"
#include "features/auth/data/models/User.h"

namespace HeaderRules {

// Each limit belongs to the wider band: 1199 gives the narrowest labels, 1200 the middle ones,
// 1500 the widest with the search box. The quick action row has its own limit, so at 1600 the
// search box shows while the actions are still a menu, and at 1650 both are open.
HeaderLayout layoutFor(int availableWidth) {
    HeaderLayout layout;
    if (availableWidth < 1200)
        layout = {100, 75, 65, false, false, QStringLiteral("Super")};
    else if (availableWidth < 1500)
        layout = {140, 95, 85, false, false, QStringLiteral("Super Admin")};
    else
        layout = {180, 120, 120, true, false, QStringLiteral("Super Admin")};
    layout.quickActionsRow = availableWidth >= 1650;
    return layout;
}

// The role is compared in lower case, so "ADMIN" passes like "admin". The superuser flag is enough
// whatever the role says.
bool mayOpenApprovals(const User& user) {
    const QString role = user.role.toLower();
    return user.isSuperuser || role == QLatin1String("super_admin") || role == QLatin1String("admin") ||
           role == QLatin1String("school_admin");
}

QList<QuickAction> quickActions(const User* user, bool platformView) {
    if (platformView)
        return {
            {QStringLiteral("Platform Audit Stream"), QStringLiteral("Audit Stream"), kAuditValue, false}};
    QList<QuickAction> actions{
        {QStringLiteral("Academic Classes"), QStringLiteral("Classes"), QStringLiteral("/classes"), false}};
    // Approvals takes second place, between Classes and Staff, and is left out when there is no
    // user.
    if (user && mayOpenApprovals(*user))
        actions.append({QStringLiteral("Approvals Hub"), QStringLiteral("Approvals Hub"),
                        QStringLiteral("/classes?tab=approvals"), true});
    actions.append(
        {QStringLiteral("Staff Directory"), QStringLiteral("Staff"), QStringLiteral("/staff"), false});
    actions.append({QStringLiteral("Timetable Rosters"), QStringLiteral("Timetable"),
                    QStringLiteral("/timetable"), false});
    return actions;
}

QList<SwitcherEntry> schoolEntries(const QList<PlatformTenantItem>& tenants, const QString& schoolName,
                                   const Tenant* sessionTenant) {
    const QString school = schoolName.trimmed().toLower();
    QList<SwitcherEntry> entries;
    for (const PlatformTenantItem& row : tenants) {
        SwitcherEntry entry;
        entry.value = row.id.isEmpty() ? row.tenantCode : row.id;
        entry.title = row.name;
        entry.subtitle = row.tenantCode;
        entry.usable = row.isUsable();
        // The state follows the tenant code after a dot, so the row itself says why it cannot be
        // chosen.
        if (!entry.usable)
            entry.subtitle += QStringLiteral(" · ") + display::statusWords(row.status);
        entry.current =
            school == row.name.trimmed().toLower() ||
            (sessionTenant && (sessionTenant->id == row.id || sessionTenant->code == row.tenantCode));
        entries.append(entry);
    }
    return entries;
}

std::optional<SchoolChoice> resolveSchool(const QString& value, const QList<PlatformTenantItem>& tenants) {
    for (const PlatformTenantItem& row : tenants) {
        // An unusable match does not end the search, so a later usable row with the same id or
        // code can still be found. With none, the choice resolves to nothing.
        if ((row.id == value || row.tenantCode == value) && row.isUsable())
            return SchoolChoice{row.id, row.name, row.tenantCode};
    }
    return std::nullopt;
}

std::optional<QString> tenantKey(const Tenant* sessionTenant) {
    if (!sessionTenant)
        return std::nullopt;
    return sessionTenant->id.isEmpty() ? sessionTenant->code : sessionTenant->id;
}

QString campusSubtitle(const CampusBranchModel& branch) {
    QString subtitle = branch.code;
    if (branch.city && !branch.city->isEmpty())
        subtitle += QStringLiteral(" · ") + *branch.city;
    return subtitle + QStringLiteral(" · ") + branch.branchType;
}

bool allCampusesIsCurrent(const QString& selectedCampusName, const std::optional<QString>& selectedCampusId) {
    // Any one of the four tests is enough; an absent id counts as the whole school even when a
    // name is set.
    return selectedCampusName == kAllCampuses ||
           selectedCampusName.contains(QLatin1String("all campuses"), Qt::CaseInsensitive) ||
           !selectedCampusId || *selectedCampusId == QLatin1String("ALL");
}

QList<SwitcherEntry> campusEntries(const QList<CampusBranchModel>& branches,
                                   const QString& selectedCampusName,
                                   const std::optional<QString>& selectedCampusId) {
    QList<SwitcherEntry> entries;
    for (const CampusBranchModel& branch : branches) {
        SwitcherEntry entry;
        entry.value = branch.id.isEmpty() ? branch.code : branch.id;
        entry.title = branch.name;
        entry.subtitle = campusSubtitle(branch);
        entry.glyph = campusGlyph(branch);
        // The name alone can mark a row as current, so a selection without an id still finds its
        // campus.
        entry.current =
            selectedCampusName == branch.name ||
            (selectedCampusId && (*selectedCampusId == branch.id || *selectedCampusId == branch.code));
        entries.append(entry);
    }
    return entries;
}

bool isAllCampusesValue(const QString& value) {
    return value == kAllCampusesValue || value == QLatin1String("ALL") || value == kAllCampuses;
}

std::optional<CampusChoice> resolveCampus(const QString& value, const QList<CampusBranchModel>& branches) {
    // Tested before the list, so the whole-school values win over a campus that carries the same
    // text. The result has no id.
    if (isAllCampusesValue(value))
        return CampusChoice{std::nullopt, kAllCampuses};
    for (const CampusBranchModel& branch : branches) {
        // Names are accepted besides ids and codes; the first campus in list order that matches
        // wins.
        if (branch.id == value || branch.name == value || branch.code == value)
            return CampusChoice{branch.id, branch.name};
    }
    return std::nullopt;
}

QString campusNameGlyph(const QString& campusName) {
    // Case matters because "all" is common inside words: "Small Heath" keeps the single building,
    // "All Campuses" gets the other glyph.
    return campusName.contains(QLatin1String("All"), Qt::CaseSensitive) ? QStringLiteral("corporate_fare")
                                                                        : QStringLiteral("business");
}

} // namespace HeaderRules
