#include "app/widgets/header/HeaderRules.h"

#include "features/auth/data/models/User.h"

namespace HeaderRules {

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
    if (user && mayOpenApprovals(*user))
        actions.append({QStringLiteral("Approvals Hub"), QStringLiteral("Approvals Hub"),
                        QStringLiteral("/classes?tab=approvals"), true});
    actions.append(
        {QStringLiteral("Staff Directory"), QStringLiteral("Staff"), QStringLiteral("/staff"), false});
    actions.append({QStringLiteral("Timetable Rosters"), QStringLiteral("Timetable"),
                    QStringLiteral("/timetable"), false});
    return actions;
}

QList<PlatformTenantItem> sampleTenants() {
    return {
        PlatformTenantItem::fromJson({{"id", "1"},
                                      {"name", "Aspen School System"},
                                      {"tenant_code", "SCH-000001"},
                                      {"school_type", "K-12"}}),
        PlatformTenantItem::fromJson({{"id", "2"},
                                      {"name", "Cedar Private School"},
                                      {"tenant_code", "SCH-000002"},
                                      {"school_type", "K-12"}}),
    };
}

QList<SwitcherEntry> schoolEntries(const QList<PlatformTenantItem>& tenants, const QString& schoolName,
                                   const Tenant* sessionTenant) {
    const QList<PlatformTenantItem> rows = tenants.isEmpty() ? sampleTenants() : tenants;
    const QString school = schoolName.trimmed().toLower();
    QList<SwitcherEntry> entries;
    for (const PlatformTenantItem& row : rows) {
        SwitcherEntry entry;
        entry.value = row.id.isEmpty() ? row.tenantCode : row.id;
        entry.title = row.name;
        entry.subtitle = row.tenantCode;
        entry.current =
            school == row.name.trimmed().toLower() ||
            (sessionTenant && (sessionTenant->id == row.id || sessionTenant->code == row.tenantCode));
        entries.append(entry);
    }
    return entries;
}

SchoolChoice resolveSchool(const QString& value, const QList<PlatformTenantItem>& tenants) {
    for (const PlatformTenantItem& row : tenants) {
        if (row.id == value || row.tenantCode == value)
            return {row.id, row.name, row.tenantCode};
    }
    if (value == QLatin1String("SCH-000002") || value == QLatin1String("2"))
        return {QStringLiteral("2"), QStringLiteral("Cedar Private School"), QStringLiteral("SCH-000002")};
    return {QStringLiteral("1"), QStringLiteral("Aspen School System"), QStringLiteral("SCH-000001")};
}

namespace {
CampusBranchModel sampleBranch(const char* id, const char* name, const char* code, const char* city) {
    CampusBranchModel branch;
    branch.id = QString::fromLatin1(id);
    branch.name = QString::fromLatin1(name);
    branch.code = QString::fromLatin1(code);
    branch.branchType = QStringLiteral("DAY");
    branch.city = QString::fromLatin1(city);
    return branch;
}
} // namespace

QList<CampusBranchModel> defaultBranchesForSchool(const QString& schoolName,
                                                  const std::optional<QString>& tenantKey) {
    const QString school = schoolName.toLower();
    const bool oneCampus =
        school.contains(QLatin1String("cedar")) || school.contains(QLatin1String("willow")) ||
        (tenantKey && (*tenantKey == QLatin1String("2") || *tenantKey == QLatin1String("SCH-000002") ||
                       *tenantKey == QLatin1String("d227fb46-c095-4369-9935-7e29c1111b8f")));
    if (oneCampus)
        return {sampleBranch("14db55c9-84e0-4f62-b9f6-b2e831a9b4fc", "Main Campus", "MAIN", "Karachi")};
    return {sampleBranch("bbdea990-5efe-4b5d-b443-0eb397dc29ac", "Harbor Campus", "HBR", "Karachi"),
            sampleBranch("8fdc77f3-5e60-44ef-95ba-075b97a0840e", "Main Campus", "MAIN", "Lahore")};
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

CampusChoice resolveCampus(const QString& value, const QList<CampusBranchModel>& branches) {
    if (isAllCampusesValue(value))
        return {std::nullopt, kAllCampuses};
    for (const CampusBranchModel& branch : branches) {
        if (branch.id == value || branch.name == value || branch.code == value)
            return {branch.id, branch.name};
    }
    return {value, value};
}

QString campusNameGlyph(const QString& campusName) {
    return campusName.contains(QLatin1String("All"), Qt::CaseSensitive) ? QStringLiteral("corporate_fare")
                                                                        : QStringLiteral("business");
}

} // namespace HeaderRules
