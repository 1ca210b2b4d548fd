#pragma once

#include "features/auth/data/models/Tenant.h"
#include "features/branches/data/models/CampusBranchModel.h"
#include "features/branches/domain/CampusLabels.h"
#include "features/platform/data/models/PlatformTenantItem.h"

#include <QList>
#include <QString>
#include <optional>

struct User;

// What the header strip shows at one available width.
struct HeaderLayout {
    int schoolLabelMax = 0;
    int campusLabelMax = 0;
    int userNameMax = 0;
    bool searchBox = false;       // else an icon button
    bool quickActionsRow = false; // else a menu
    QString superBadgeText;

    bool operator==(const HeaderLayout&) const = default;
};

// One quick action: its menu text, its button text and the location it opens ("audit" opens the
// audit stream instead of navigating).
struct QuickAction {
    QString menuText;
    QString buttonText;
    QString value;
    bool highlighted = false; // drawn in amber, bold

    bool operator==(const QuickAction&) const = default;
};

// An entry of the school or campus menu that stands for a tenant or a campus.
struct SwitcherEntry {
    QString value;    // what a choice hands back
    QString title;    // name
    QString subtitle; // tenant code, or the campus line
    QString glyph;    // campus entries only
    bool current = false;
    bool usable = true; // false: a school the service holds, listed with its state and not chosen

    bool operator==(const SwitcherEntry&) const = default;
};

// The school a choice of the school menu switches to.
struct SchoolChoice {
    QString id;
    QString name;
    QString code;

    bool operator==(const SchoolChoice&) const = default;
};

// The campus a choice of the campus menu switches to; an absent id means the whole school.
struct CampusChoice {
    std::optional<QString> id;
    QString name;

    bool operator==(const CampusChoice&) const = default;
};

namespace HeaderRules {

using CampusLabels::campusGlyph;
using CampusLabels::kAllCampuses;
inline const QString kPlatformModeValue = QStringLiteral("__platform_mode__");
inline const QString kManageTenantsValue = QStringLiteral("__manage_tenants__");
inline const QString kAllCampusesValue = QStringLiteral("__ALL_CAMPUSES__");
inline const QString kAuditValue = QStringLiteral("audit");
inline const QString kRetryTenantsValue = QStringLiteral("__retry_tenants__");
inline const QString kRetryCampusesValue = QStringLiteral("__retry_campuses__");

// Available width = window width less the strip's side margins.
HeaderLayout layoutFor(int availableWidth);

// The quick actions for the signed-in user (none without one); in platform view only the audit stream.
QList<QuickAction> quickActions(const User* user, bool platformView);
bool mayOpenApprovals(const User& user);

// The school menu's tenant rows: exactly the tenants the server listed.
QList<SwitcherEntry> schoolEntries(const QList<PlatformTenantItem>& tenants, const QString& schoolName,
                                   const Tenant* sessionTenant);
// The listed tenant a choice names; none for a value the server did not list.
std::optional<SchoolChoice> resolveSchool(const QString& value, const QList<PlatformTenantItem>& tenants);
// The session tenant's id, its code when the id is empty, none without a session.
std::optional<QString> tenantKey(const Tenant* sessionTenant);
// "CODE · City · TYPE", the city left out when it is missing or empty.
QString campusSubtitle(const CampusBranchModel& branch);
bool allCampusesIsCurrent(const QString& selectedCampusName, const std::optional<QString>& selectedCampusId);
QList<SwitcherEntry> campusEntries(const QList<CampusBranchModel>& branches,
                                   const QString& selectedCampusName,
                                   const std::optional<QString>& selectedCampusId);
bool isAllCampusesValue(const QString& value);
// The whole school, or the listed campus a choice names; none for a campus the server did not list.
std::optional<CampusChoice> resolveCampus(const QString& value, const QList<CampusBranchModel>& branches);

// The whole-organisation glyph for a name containing "All" (with case), else a single building.
QString campusNameGlyph(const QString& campusName);

} // namespace HeaderRules
