#pragma once

#include "app/widgets/shell/ShellCommand.h"
#include "app/widgets/shell/ShellUser.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The entries of the two sidebars and the values they derive from the shell's inputs. Plain data,
// so the sidebars' rules can be checked without drawing them.

// The overview counts that the sidebars show as badges; all 0 without an overview.
struct SidebarBadgeCounts {
    qint64 pendingApplications = 0;
    qint64 supportTickets = 0;
    qint64 contactInquiries = 0;
    // The read of the counts failed: no count is known, which is not none.
    bool unknown = false;

    bool operator==(const SidebarBadgeCounts&) const = default;
};

enum class SidebarBadge { None, PendingApplications, SupportTickets, ContactInquiries };

struct SidebarEntry {
    QString key;
    QString label;
    QString glyph; // Material icon name; filled while active, outlined otherwise
    ShellCommand command;
    bool marks = true;  // tapping highlights the entry before acting
    QString lockRoute;  // school sidebar: a route the guard may refuse
    QString moduleWord; // the module's word in the denial text
    SidebarBadge badge = SidebarBadge::None;
};

// The count shown on an entry's badge, 0 for none; no value when the count is not known.
std::optional<qint64> badgeCount(SidebarBadge badge, const SidebarBadgeCounts& counts);

namespace SchoolSidebarModel {

constexpr int kExpandedWidth = 252;
constexpr int kCollapsedWidth = 68;

const SidebarEntry& dashboardEntry();
const QList<SidebarEntry>& platformEntries(); // super administrators only
const QList<SidebarEntry>& academicEntries(); // under "ACADEMIC OPERATIONS"
const QList<SidebarEntry>& coreEntries();     // under "CORE MODULES"

// The key the route highlights: none (empty) for a page the sidebar does not list, `current` for an
// empty route. Reads the path only.
QString activeKeyForRoute(const QString& route, const QString& current);

bool isLocked(const SidebarEntry& entry, const OptionalShellUser& user);
// What a tap does: the entry's command, or the red denial for a locked entry.
ShellCommand tapCommand(const SidebarEntry& entry, const OptionalShellUser& user);

QString schoolTitle(const QString& schoolName);
QString schoolInitials(const QString& title);
QString campusTitle(const QString& campusName);
QString userName(const OptionalShellUser& user);
QString userInitials(const OptionalShellUser& user);

} // namespace SchoolSidebarModel

namespace PlatformSidebarModel {

constexpr int kExpandedWidth = 244;
constexpr int kCollapsedWidth = 68;

struct Category {
    QString title;
    QList<SidebarEntry> entries;
};

const QList<Category>& categories();

QString userName(const OptionalShellUser& user);
// The session school's name, or the built-in school's name without one.
QString schoolTitle(const QString& sessionTenantName);

} // namespace PlatformSidebarModel
