/*
 * Answers the header strip's questions from a desktop shell's state and turns its requests into
 * calls on that state, the router, the shell itself or its platform dialogs. Nothing is cached
 * here: the one member is a reference to the shell, so the shell has to outlive the host.
 * createStrip() closes the loop: a state update emits stateChanged, the strip refreshes, and the
 * getters read the state again.
 */
#include "app/widgets/header/ShellHeaderHost.h"

#include "app/router/AppRoutes.h"
#include "app/widgets/header/HeaderStrip.h"
#include "app/widgets/shell/DesktopShell.h"
#include "app/widgets/shell/SchoolErpSidebar.h"
#include "app/widgets/shell/ShellPlatformDialogs.h"
#include "app/widgets/shell/SuperAdminSidebar.h"
#include "features/auth/data/models/AuthSession.h"

#include <QCoro/QCoroSignal>

namespace {
const QString kNotifications = QStringLiteral("/notifications");
} // namespace

ShellHeaderHost::ShellHeaderHost(DesktopShell& shell)
    : m_shell(shell) {}

// The strip owns the host through the unique_ptr and is itself a child of the shell, so both go
// when the shell's children are deleted. The strip is the receiver of the connection, which
// therefore ends with it.
HeaderStrip* ShellHeaderHost::createStrip(DesktopShell& shell) {
    auto* strip = new HeaderStrip(std::make_unique<ShellHeaderHost>(shell), &shell);
    QObject::connect(&shell, &DesktopShell::stateChanged, strip, &HeaderStrip::refresh);
    return strip;
}

QWidget* ShellHeaderHost::context() {
    return &m_shell;
}

std::optional<User> ShellHeaderHost::user() const {
    // The session is a pointer that is null when there is none. The user is copied out, so the
    // caller's value does not depend on the session staying in place.
    const AuthSession* session = m_shell.state().session();
    return session ? std::optional<User>(session->user) : std::nullopt;
}

std::optional<Tenant> ShellHeaderHost::sessionTenant() const {
    const AuthSession* session = m_shell.state().session();
    return session ? std::optional<Tenant>(session->tenant) : std::nullopt;
}

QString ShellHeaderHost::schoolName() const {
    return m_shell.state().schoolName();
}

QString ShellHeaderHost::userDisplayName() const {
    return m_shell.state().userDisplayName();
}

QString ShellHeaderHost::userInitial() const {
    return m_shell.state().userInitial();
}

bool ShellHeaderHost::isSuperAdmin() const {
    return m_shell.state().isSuperAdmin();
}

bool ShellHeaderHost::isPlatformView() const {
    return m_shell.state().isPlatformView();
}

QString ShellHeaderHost::selectedCampusName() const {
    return m_shell.state().selectedCampusName();
}

std::optional<QString> ShellHeaderHost::selectedCampusId() const {
    return m_shell.state().selectedCampusId();
}

std::optional<int> ShellHeaderHost::unreadNotificationsCount() const {
    return m_shell.state().unreadNotificationsCount();
}

bool ShellHeaderHost::unreadCountUnknown() const {
    return m_shell.state().unreadCountUnknown();
}

QList<PlatformTenantItem> ShellHeaderHost::platformTenants() const {
    return m_shell.state().platformTenants();
}

bool ShellHeaderHost::platformTenantsFailed() const {
    return m_shell.state().platformTenantsFailed();
}

QList<CampusBranchModel> ShellHeaderHost::liveBranches() const {
    return m_shell.state().liveBranches();
}

void ShellHeaderHost::setSelectedCampus(const QString& name, const std::optional<QString>& id) {
    m_shell.state().setSelectedCampus(name, id);
}

void ShellHeaderHost::setLiveBranches(const QList<CampusBranchModel>& branches) {
    // The strip hands over no campuses after a school switch: the old school's are no longer known.
    if (branches.isEmpty())
        m_shell.state().forgetLiveBranches();
}

void ShellHeaderHost::reloadLiveBranches(const std::optional<QString>& schoolId) {
    m_shell.state().loadLiveBranches(schoolId);
}

void ShellHeaderHost::reloadPlatformTenants() {
    m_shell.state().loadPlatformTenants();
}

void ShellHeaderHost::go(const QString& location) {
    appRouter().go(location);
}

// The task completes on the first navigation that leaves the notifications path. Nothing is
// stacked: go() replaces the location, and the loop only watches where the router stands.
QCoro::Task<> ShellHeaderHost::pushNotifications() {
    // The router keeps one location: the page counts as closed once the location is another one.
    AppRouter& router = appRouter();
    // The router can be destroyed while the coroutine is suspended, so the loop tests the guard
    // before it reads the location.
    QPointer<AppRouter> guard(&router);
    router.go(kNotifications);
    // A navigation may end on the same path, so one signal is not proof of leaving. The path is
    // compared again after each, and the wait goes on while it still matches.
    while (guard && router.location().path == kNotifications) {
        auto qCoroTask = qCoro(&router, &AppRouter::navigated);
        co_await std::move(qCoroTask);
    }
}

void ShellHeaderHost::reloadUnreadCount() {
    m_shell.state().loadUnreadNotificationsCount();
}

void ShellHeaderHost::openSearch() {
    m_shell.handleIntent(ShellIntent::GlobalSearch);
}

void ShellHeaderHost::openShortcuts() {
    m_shell.handleIntent(ShellIntent::HelpShortcuts);
}

// Passes on the overview and tenant list the state already holds; no load is started here.
void ShellHeaderHost::openAuditStream() {
    ShellPlatformDialogs::open(&m_shell, ShellCommand::Kind::AuditLogs,
                               m_shell.state().knownPlatformOverview(), m_shell.state().platformTenants());
}

void ShellHeaderHost::openAbout() {
    ShellPlatformDialogs::showAbout(&m_shell);
}

void ShellHeaderHost::signOut() {
    m_shell.signOut();
}
