/*
 * Holds the shell's key table and works out where a numbered module key leads. A chord maps to an
 * intent, and for NavigateTab also to an index, which destinationFor() turns into a command. In
 * platform view the index picks a platform action; otherwise it picks a school module, which the
 * permission guard must allow. The result is plain data that the caller carries out.
 */
#include "app/widgets/shell/ShellNavigation.h"

#include "core/security/PermissionGuard.h"

namespace ShellNavigation {

const QList<ShellKeyBinding>& keyBindings() {
    static const QList<ShellKeyBinding> bindings = [] {
        QList<ShellKeyBinding> list{
            {QKeySequence(Qt::Key_F5), ShellIntent::RefreshSync},
            {QKeySequence(Qt::CTRL | Qt::Key_R), ShellIntent::RefreshSync},
            {QKeySequence(Qt::CTRL | Qt::Key_S), ShellIntent::Save},
            {QKeySequence(Qt::CTRL | Qt::Key_F), ShellIntent::GlobalSearch},
            {QKeySequence(Qt::CTRL | Qt::Key_K), ShellIntent::GlobalSearch},
            {QKeySequence(Qt::Key_F1), ShellIntent::HelpShortcuts},
            {QKeySequence(Qt::CTRL | Qt::Key_Slash), ShellIntent::HelpShortcuts},
            {QKeySequence(Qt::CTRL | Qt::Key_B), ShellIntent::ToggleSidebar},
            {QKeySequence(Qt::CTRL | Qt::Key_Comma), ShellIntent::OpenSettings},
        };
        // Relies on the digit key codes being consecutive: index 0 gives Ctrl+1 and index 5 gives
        // Ctrl+6. The limit of 6 must match the length of schoolModules().
        for (int index = 0; index < 6; ++index)
            list.append(
                {QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + index)), ShellIntent::NavigateTab, index});
        return list;
    }();
    return bindings;
}

const QList<SchoolModule>& schoolModules() {
    static const QList<SchoolModule> modules{
        {QStringLiteral("/"), QStringLiteral("Dashboard")},
        {QStringLiteral("/students"), QStringLiteral("Students")},
        {QStringLiteral("/attendance"), QStringLiteral("Attendance")},
        {QStringLiteral("/fees"), QStringLiteral("Fees")},
        {QStringLiteral("/exams"), QStringLiteral("Exams")},
        {QStringLiteral("/library"), QStringLiteral("Library")},
    };
    return modules;
}

QString moduleDeniedText(const QString& moduleLabel, const QString& role) {
    // Passing both values in one arg() call fills them in together, so a "%2" inside the label
    // would not be replaced by the role.
    return QStringLiteral("Access Denied: %1 module is disabled and inaccessible for %2.")
        .arg(moduleLabel, role.isEmpty() ? QStringLiteral("unauthorized user") : role);
}

namespace {
// Indexes without a case, including 3, yield none(), so Ctrl+4 leads nowhere in platform view.
ShellCommand platformDestination(int index) {
    using Kind = ShellCommand::Kind;
    switch (index) {
    case 0:
        return ShellCommand::navigate(QStringLiteral("/"));
    case 1:
        return ShellCommand::of(Kind::TenantsDirectory);
    case 2:
        return ShellCommand::of(Kind::Applications);
    case 4:
        return ShellCommand::of(Kind::AuditLogs);
    case 5:
        return ShellCommand::of(Kind::ErrorReports);
    default:
        return ShellCommand::none();
    }
}
} // namespace

ShellCommand destinationFor(int index, const OptionalShellUser& user, bool isPlatformView) {
    // Returns before the permission guard is consulted; the guard is asked only about school
    // modules.
    if (isPlatformView)
        return platformDestination(index);
    // Checked before at(), which requires a valid index.
    if (index < 0 || index >= schoolModules().size())
        return ShellCommand::none();
    const SchoolModule& module = schoolModules().at(index);
    const AccessDenial denial = PermissionGuard::getAccessDenial(module.route, guardedUser(user));
    switch (denial.type) {
    case AccessDenialType::none:
        return ShellCommand::navigate(module.route);
    case AccessDenialType::rbacForbidden:
        // For index 3 and role "Teacher" this reads "Access Denied: Fees module is disabled and
        // inaccessible for Teacher."
        return ShellCommand::denied(moduleDeniedText(module.label, user ? user->role : QString()),
                                    kRoleDenialDuration);
    case AccessDenialType::unauthenticated:
        // Leaves the switch for the shared return below, which shows the guard's own message for
        // the longer default time.
        break;
    }
    return ShellCommand::denied(denial.message, kDefaultSnackDuration);
}

} // namespace ShellNavigation
