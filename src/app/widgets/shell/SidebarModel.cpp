/*
 * Describes the rows of the school and the platform sidebars as plain data and answers what a view
 * asks about them: which row is active, whether it is locked, what a tap does and which number its
 * badge carries. The entry lists are built on first use and handed out by reference, so nothing in
 * them depends on the user. User, route and counts come in with each call instead. A tap passes
 * the lock test first and yields either the entry's own command or a denial.
 */
#include "app/widgets/shell/SidebarModel.h"

#include "app/widgets/shell/ShellNavigation.h"
#include "core/security/PermissionGuard.h"

#include <utility>

namespace {
using Kind = ShellCommand::Kind;

const QString kDefaultSchool = QStringLiteral("Aspen School System");

// Only the label is read as UTF-8; key and glyph have to stay within Latin-1. Lock, module word
// and badge keep their defaults, so a plain entry is never locked.
SidebarEntry entry(const char* key, const char* label, const char* glyph, ShellCommand command) {
    return {QString::fromLatin1(key), QString::fromUtf8(label), QString::fromLatin1(glyph),
            std::move(command)};
}

// One route serves as both the target and the lock, so the two cannot drift apart. The label
// doubles as the module's word in the denial text.
SidebarEntry lockable(const char* key, const char* label, const char* glyph, const char* route) {
    SidebarEntry e = entry(key, label, glyph, ShellCommand::navigate(QString::fromLatin1(route)));
    e.lockRoute = QString::fromLatin1(route);
    e.moduleWord = QString::fromUtf8(label);
    return e;
}

// Works on its own copy, so it can wrap a freshly built entry inside a list.
SidebarEntry withBadge(SidebarEntry e, SidebarBadge badge) {
    e.badge = badge;
    return e;
}

// Upper-cased first letters of the user's first and last name, "SA" unless both are there.
QString nameInitials(const OptionalShellUser& user) {
    if (user && !user->firstName.isEmpty() && !user->lastName.isEmpty())
        return (user->firstName.left(1) + user->lastName.left(1)).toUpper();
    return QStringLiteral("SA");
}

// Three steps: "Super Admin" without a user, then the full name, then the email. A user with
// neither gets an empty text.
QString displayName(const OptionalShellUser& user) {
    if (!user)
        return QStringLiteral("Super Admin");
    return user->fullName.isEmpty() ? user->email : user->fullName;
}
} // namespace

// Unset means the number is not known, which a view can tell apart from a known zero. An entry
// without a badge gives 0 even while the counts are unknown.
std::optional<qint64> badgeCount(SidebarBadge badge, const SidebarBadgeCounts& counts) {
    if (badge != SidebarBadge::None && counts.unknown)
        return std::nullopt;
    qint64 count = 0;
    // There is no default case, so a compiler that checks enum switches can point here when a
    // badge kind is added.
    switch (badge) {
    case SidebarBadge::PendingApplications:
        count = counts.pendingApplications;
        break;
    case SidebarBadge::SupportTickets:
        count = counts.supportTickets;
        break;
    case SidebarBadge::ContactInquiries:
        count = counts.contactInquiries;
        break;
    case SidebarBadge::None:
        break;
    }
    // A negative count is shown as none: -1 gives 0.
    return count > 0 ? count : 0;
}

namespace SchoolSidebarModel {

// Built once on the first call and alive until the program ends, so callers may keep the
// reference.
const SidebarEntry& dashboardEntry() {
    static const SidebarEntry e = entry("dashboard", "Dashboard", "dashboard", ShellCommand::navigate("/"));
    return e;
}

const QList<SidebarEntry>& platformEntries() {
    // Built in a lambda because one entry has a field changed after the builder returns it, which
    // a plain brace list has no room for.
    static const QList<SidebarEntry> list = [] {
        SidebarEntry admin = entry("django_admin", "Django Admin", "settings_applications",
                                   ShellCommand::of(Kind::BackendAdmin));
        admin.marks = false;
        return QList<SidebarEntry>{
            entry("platform_dashboard", "Platform Dashboard", "public",
                  ShellCommand::of(Kind::EnterPlatformView)),
            entry("tenants_directory", "Tenants Directory", "apartment",
                  ShellCommand::of(Kind::TenantsDirectory)),
            withBadge(entry("school_applications", "School Applications", "assignment",
                            ShellCommand::of(Kind::Applications)),
                      SidebarBadge::PendingApplications),
            admin,
        };
    }();
    return list;
}

// None of these carries a lock route, so isLocked() is false for them whoever the user is, and a
// tap navigates.
const QList<SidebarEntry>& academicEntries() {
    static const QList<SidebarEntry> list{
        entry("students_parents", "Students & Parents", "people", ShellCommand::navigate("/students")),
        entry("academic_structure", "Academic Structure", "school", ShellCommand::navigate("/classes")),
        entry("timetables", "Timetables", "calendar_month", ShellCommand::navigate("/timetable")),
    };
    return list;
}

// Attendance, fees, exams and library are locked by role; staff and notifications are plain
// entries whose tap navigates for any user.
const QList<SidebarEntry>& coreEntries() {
    static const QList<SidebarEntry> list{
        lockable("attendance", "Attendance", "fact_check", "/attendance"),
        lockable("fees", "Fees", "receipt_long", "/fees"),
        lockable("exams", "Exams", "assignment", "/exams"),
        entry("staff", "Staff & HR", "badge", ShellCommand::navigate("/staff")),
        lockable("library", "Library", "local_library", "/library"),
        entry("notifications", "Notifications", "notifications", ShellCommand::navigate("/notifications")),
    };
    return list;
}

// The keys returned here must match those given to the entries above, or no row lights up. An
// empty path keeps the current key.
QString activeKeyForRoute(const QString& route, const QString& current) {
    static const QList<std::pair<QString, QString>> prefixes{
        {QStringLiteral("/students"), QStringLiteral("students_parents")},
        {QStringLiteral("/classes"), QStringLiteral("academic_structure")},
        {QStringLiteral("/timetable"), QStringLiteral("timetables")},
        {QStringLiteral("/attendance"), QStringLiteral("attendance")},
        {QStringLiteral("/fees"), QStringLiteral("fees")},
        {QStringLiteral("/exams"), QStringLiteral("exams")},
        {QStringLiteral("/staff"), QStringLiteral("staff")},
        {QStringLiteral("/library"), QStringLiteral("library")},
        {QStringLiteral("/notifications"), QStringLiteral("notifications")},
    };
    const QString path = PermissionGuard::pathOf(route);
    for (const auto& [prefix, key] : prefixes) {
        // A prefix match, so "/students/12" still marks the students row. None of the prefixes
        // begins another, so their order does not matter now; a longer one such as "/staff-rota"
        // would have to stand before "/staff".
        if (path.startsWith(prefix))
            return key;
    }
    // Compared whole, since as a prefix it would match every path that starts with a slash.
    if (path == QLatin1String("/"))
        return QStringLiteral("dashboard");
    // A page the sidebar does not list (the synchronisation centre) highlights no entry: keeping the
    // last one would point at a page that is not shown.
    return path.isEmpty() ? current : QString();
}

// An entry without a lock route is open and the guard is not asked. Without a user the guard gets
// an unset one and decides.
bool isLocked(const SidebarEntry& entry, const OptionalShellUser& user) {
    return !entry.lockRoute.isEmpty() && !PermissionGuard::canAccessRoute(entry.lockRoute, guardedUser(user));
}

// The lock is tested again at the tap, with the user of that moment. A locked Fees row gives a
// denial that names "Fees" and the user's role, or an empty role without a user, and no
// navigation.
ShellCommand tapCommand(const SidebarEntry& entry, const OptionalShellUser& user) {
    if (isLocked(entry, user))
        return ShellCommand::denied(
            ShellNavigation::moduleDeniedText(entry.moduleWord, user ? user->role : QString()),
            ShellNavigation::kRoleDenialDuration);
    return entry.command;
}

QString schoolTitle(const QString& schoolName) {
    return schoolName.isEmpty() ? kDefaultSchool : schoolName;
}

// "Aspen School System" gives "AS" from its first two words and "Aspen" alone gives "A". Repeated
// spaces make no empty words, and a title of spaces only falls back to "AS".
QString schoolInitials(const QString& title) {
    const QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("AS");
    QString initials;
    // mid() copes with a list shorter than two, so a single word needs no case of its own.
    for (const QString& word : words.mid(0, 2))
        initials += word.left(1).toUpper();
    return initials;
}

QString campusTitle(const QString& campusName) {
    return campusName.isEmpty() ? QStringLiteral("All Campuses (HQ)") : campusName;
}

QString userName(const OptionalShellUser& user) {
    return displayName(user);
}

QString userInitials(const OptionalShellUser& user) {
    return nameInitials(user);
}

} // namespace SchoolSidebarModel

namespace PlatformSidebarModel {

// Apart from the overview, which navigates to the root, these entries carry shell commands and not
// routes. Their keys differ from those activeKeyForRoute() assigns to a path, so that function
// cannot be used to pick the active row here. None is lockable.
const QList<Category>& categories() {
    static const QList<Category> list{
        {QStringLiteral("Core Platform"),
         {
             entry("overview", "Overview", "dashboard", ShellCommand::navigate("/")),
             entry("tenants", "Tenants Directory", "apartment", ShellCommand::of(Kind::TenantsDirectory)),
             withBadge(
                 entry("applications", "Applications", "description", ShellCommand::of(Kind::Applications)),
                 SidebarBadge::PendingApplications),
             entry("lifecycle", "Schools Lifecycle", "account_balance",
                   ShellCommand::of(Kind::SchoolsLifecycle)),
         }},
        {QStringLiteral("SaaS & Billing"),
         {entry("change_requests", "Change Requests", "sync_alt", ShellCommand::of(Kind::ChangeRequests))}},
        {QStringLiteral("Content & CMS"),
         {
             entry("cms_pages", "Website Pages", "web", ShellCommand::of(Kind::CmsPages)),
             entry("announcements", "Announcements", "campaign", ShellCommand::of(Kind::Announcement)),
         }},
        {QStringLiteral("Support & Desk"),
         {
             withBadge(
                 entry("tickets", "Support Tickets", "support_agent", ShellCommand::of(Kind::SupportTickets)),
                 SidebarBadge::SupportTickets),
             entry("errors", "Error Reports", "report_problem", ShellCommand::of(Kind::ErrorReports)),
             withBadge(entry("inquiries", "Contact Inquiries", "mail", ShellCommand::of(Kind::Inquiries)),
                       SidebarBadge::ContactInquiries),
         }},
        {QStringLiteral("Governance & Reports"),
         {
             entry("analytics", "Platform Analytics", "bar_chart", ShellCommand::of(Kind::Analytics)),
             entry("audit", "Platform Audit Logs", "history_edu", ShellCommand::of(Kind::AuditLogs)),
         }},
    };
    return list;
}

QString userName(const OptionalShellUser& user) {
    return displayName(user);
}

// Shares its fallback with the school sidebar, so both show the same name when the session has
// none.
QString schoolTitle(const QString& sessionTenantName) {
    return sessionTenantName.isEmpty() ? kDefaultSchool : sessionTenantName;
}

} // namespace PlatformSidebarModel
