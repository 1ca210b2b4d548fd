#include "app/widgets/shell/ShellState.h"

#include "app/widgets/shell/CloudStatusText.h"
#include "core/di/ServiceLocator.h"
#include "core/navigation/PlatformModeController.h"
#include "core/network/ApiConstants.h"
#include "core/network/FailureMessage.h"
#include "core/network/NetworkInfo.h"
#include "core/sync/SyncEngine.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/branches/domain/CampusLabels.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/platform/data/repositories/PlatformTenantRepository.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "ui/theme/AppTheme.h"

#include <QLoggingCategory>
#include <QPointer>

namespace {
Q_LOGGING_CATEGORY(lcShellState, "app.shell")

const QString kPlatformStatus = QStringLiteral("Platform: Vantora SaaS Multi-Tenant Administration");
// The live reads a refresh names when they fail.
const QString kOverviewRead = QStringLiteral("platform overview");
const QString kTenantsRead = QStringLiteral("school list");
const QString kUnreadRead = QStringLiteral("notification count");

AuthBloc* authBloc() {
    auto& locator = ServiceLocator::instance();
    return locator.isRegistered<AuthBloc>() ? &locator.get<AuthBloc>() : nullptr;
}

NetworkInfo* networkInfo() {
    auto& locator = ServiceLocator::instance();
    return locator.isRegistered<NetworkInfo>() ? &locator.get<NetworkInfo>() : nullptr;
}

ShellUser shellUserFrom(const User& user) {
    ShellUser shellUser;
    shellUser.email = user.email;
    shellUser.firstName = user.firstName;
    shellUser.lastName = user.lastName;
    shellUser.fullName = user.fullName();
    shellUser.role = user.role;
    shellUser.isSuperuser = user.isSuperuser;
    shellUser.isSuperAdmin = user.isSuperAdmin();
    shellUser.permissions = user.permissions;
    return shellUser;
}

// The school whose campuses the shell lists: the tenant id, else its code.
QString schoolKeyOf(const Tenant& tenant) {
    return tenant.id.isEmpty() ? tenant.code : tenant.id;
}
} // namespace

ShellState::ShellState(QObject* parent)
    : QObject(parent)
    , m_selectedCampusName(CampusLabels::kAllCampuses) {
    connect(&PlatformModeController::notifier(), &PlatformModeController::platformModeChanged, this,
            &ShellState::changed);
    if (NetworkInfo* network = networkInfo())
        connect(network, &NetworkInfo::statusChanged, this, &ShellState::networkStatusChanged);
    start();
}

void ShellState::start() {
    loadLivePlatformOverview();
    loadUnreadNotificationsCount();
    AuthBloc* bloc = authBloc();
    if (!bloc) {
        loadLiveBranches();
        return;
    }
    if (const AuthSession* current = bloc->session()) {
        const Tenant& tenant = current->tenant;
        if (tenant.branchName && !tenant.branchName->isEmpty()) {
            m_selectedCampusName = *tenant.branchName;
            m_selectedCampusId = tenant.branchId;
        }
        loadLiveBranches(schoolKeyOf(tenant));
    } else {
        loadLiveBranches();
    }
    connect(bloc, &AuthBloc::stateChanged, this, &ShellState::onAuthState);
}

void ShellState::onAuthState() {
    AuthBloc* bloc = authBloc();
    const AuthSession* current = bloc ? bloc->session() : nullptr;
    if (!current) {
        if (bloc && std::holds_alternative<AuthUnauthenticated>(bloc->state())) {
            emit sessionEnded();
            return;
        }
        emit changed();
        return;
    }
    const Tenant& tenant = current->tenant;
    if (tenant.branchName && !tenant.branchName->isEmpty() && *tenant.branchName != m_selectedCampusName) {
        m_selectedCampusName = *tenant.branchName;
        m_selectedCampusId = tenant.branchId;
    }
    emit changed();
    loadLiveBranches(schoolKeyOf(tenant));
}

// ---- loaders

QCoro::Task<bool> ShellState::loadLivePlatformOverview() {
    // Two reads that do not depend on each other: a refused overview still lets the tenants load.
    QCoro::Task<bool> overview = loadPlatformOverview();
    QCoro::Task<bool> tenants = loadPlatformTenants();
    const bool overviewLoaded = co_await std::move(overview);
    const bool tenantsLoaded = co_await std::move(tenants);
    const bool bothLoaded = overviewLoaded && tenantsLoaded;
    co_return bothLoaded;
}

template <typename Read, typename Keep>
QCoro::Task<bool> ShellState::readCounted(QString name, Read read, Keep keep) {
    QPointer<ShellState> self(this);
    try {
        auto value = co_await read();
        if (!self)
            co_return false;
        keep(std::move(value));
        m_readFailures.remove(name);
        co_return true;
    } catch (const std::exception& error) {
        qCWarning(lcShellState).noquote() << "Live read not loaded:" << name << "-" << error.what();
        if (self)
            m_readFailures.insert(name, failureMessage(error));
    } catch (...) {
        qCWarning(lcShellState).noquote() << "Live read not loaded:" << name;
    }
    co_return false;
}

QCoro::Task<bool> ShellState::loadPlatformOverview() {
    auto& locator = ServiceLocator::instance();
    // The platform report refuses everyone but a super administrator.
    if (!locator.isRegistered<ReportsRemoteRepository>() || !isSuperAdmin())
        co_return true;
    ReportsRemoteRepository* reports = &locator.get<ReportsRemoteRepository>();
    const bool loaded = co_await readCounted(
        kOverviewRead, [reports] { return reports->fetchPlatformOverview(); },
        [this](PlatformOverviewModel overview) { m_platformOverview = std::move(overview); });
    if (loaded)
        emit changed();
    co_return loaded;
}

QCoro::Task<bool> ShellState::loadPlatformTenants() {
    auto& locator = ServiceLocator::instance();
    if (!locator.isRegistered<PlatformTenantRepository>())
        co_return true;
    QPointer<ShellState> self(this);
    PlatformTenantRepository* repository = &locator.get<PlatformTenantRepository>();
    const bool loaded = co_await readCounted(
        kTenantsRead, [repository] { return repository->fetchPlatformTenants(); },
        [this](QList<PlatformTenantItem> tenants) { m_platformTenants = std::move(tenants); });
    if (!self)
        co_return false;
    m_platformTenantsFailed = !loaded;
    emit changed();
    co_return loaded;
}

QCoro::Task<bool> ShellState::loadUnreadNotificationsCount() {
    auto& locator = ServiceLocator::instance();
    if (!locator.isRegistered<NotificationsRemoteRepository>())
        co_return true;
    NotificationsRemoteRepository* notifications = &locator.get<NotificationsRemoteRepository>();
    const bool loaded = co_await readCounted(
        kUnreadRead, [notifications] { return notifications->fetchUnreadCount(); },
        [this](int count) { m_unreadNotificationsCount = count; });
    if (loaded)
        emit changed();
    co_return loaded;
}

QCoro::Task<bool> ShellState::loadLiveBranches(std::optional<QString> schoolId) {
    QPointer<ShellState> self(this);
    auto& locator = ServiceLocator::instance();
    try {
        if (!locator.isRegistered<BranchRemoteRepository>())
            co_return true;
        QList<CampusBranchModel> branches =
            co_await locator.get<BranchRemoteRepository>().getBranches(schoolId);
        if (!self)
            co_return false;
        // A read that failed throws; an empty answer keeps the campuses the shell already holds.
        if (!branches.isEmpty()) {
            m_liveBranches = branches;
            emit changed();
        }
        co_return true;
    } catch (const std::exception& error) {
        qCWarning(lcShellState) << "Campus list not loaded:" << error.what();
    } catch (...) {
        qCWarning(lcShellState) << "Campus list not loaded";
    }
    co_return false;
}

QCoro::Task<ShellState::RefreshOutcome> ShellState::reloadLiveData() {
    QPointer<ShellState> self(this);
    QCoro::Task<bool> overview = loadPlatformOverview();
    QCoro::Task<bool> tenants = loadPlatformTenants();
    QCoro::Task<bool> unread = loadUnreadNotificationsCount();
    const bool overviewLoaded = co_await std::move(overview);
    const bool tenantsLoaded = co_await std::move(tenants);
    const bool unreadLoaded = co_await std::move(unread);
    if (!self)
        co_return RefreshOutcome{};
    // The platform endpoints refuse school users, who are shown nothing from them.
    const bool platformShown = isSuperAdmin();
    int reads = 1;
    QStringList failed;
    if (platformShown) {
        reads += 2;
        if (!overviewLoaded)
            failed << kOverviewRead;
        if (!tenantsLoaded)
            failed << kTenantsRead;
    }
    if (!unreadLoaded)
        failed << kUnreadRead;
    if (failed.isEmpty())
        co_return RefreshOutcome{true, QStringLiteral("Live data updated from cloud server.")};
    const QString reason = m_readFailures.value(failed.first());
    co_return RefreshOutcome{
        false, QStringLiteral("Live data refresh failed: %1 of %2 reads failed (%3). %4%5The figures shown "
                              "are from the last load.")
                   .arg(failed.size())
                   .arg(reads)
                   .arg(failed.join(QStringLiteral(", ")), reason,
                        reason.isEmpty() ? QString() : QStringLiteral(" "))};
}

QCoro::Task<bool> ShellState::synchroniseOutbox() {
    auto& locator = ServiceLocator::instance();
    if (!locator.isRegistered<SyncEngine>())
        co_return true;
    bool completed = false;
    try {
        SyncEngine& engine = locator.get<SyncEngine>();
        // A pass already on its way (its own, or one the engine started when it was created) is
        // not stacked with another.
        if (engine.isSyncing())
            co_return true;
        completed = co_await engine.syncNow();
    } catch (const std::exception& error) {
        qCWarning(lcShellState) << "Synchronisation could not start:" << error.what();
    }
    co_return completed;
}

// ---- state

void ShellState::setSidebarExpanded(bool expanded) {
    m_isSidebarExpanded = expanded;
    emit changed();
}

void ShellState::setAdminSidebarCollapsed(bool collapsed) {
    m_isAdminSidebarCollapsed = collapsed;
    emit changed();
}

void ShellState::toggleSidebars() {
    m_isSidebarExpanded = !m_isSidebarExpanded;
    m_isAdminSidebarCollapsed = !m_isAdminSidebarCollapsed;
    emit changed();
}

void ShellState::setSelectedCampus(const QString& name, const std::optional<QString>& id) {
    m_selectedCampusName = name;
    m_selectedCampusId = id;
    emit changed();
}

void ShellState::setLiveBranches(const QList<CampusBranchModel>& branches) {
    m_liveBranches = branches;
    emit changed();
}

void ShellState::signOut() {
    if (AuthBloc* bloc = authBloc())
        bloc->add(LogoutRequested{});
}

// ---- derived values

const AuthSession* ShellState::session() const {
    AuthBloc* bloc = authBloc();
    return bloc ? bloc->session() : nullptr;
}

OptionalShellUser ShellState::user() const {
    const AuthSession* current = session();
    return current ? OptionalShellUser(shellUserFrom(current->user)) : std::nullopt;
}

QString ShellState::schoolName() const {
    const AuthSession* current = session();
    if (current && !current->tenant.name.isEmpty())
        return current->tenant.name;
    return QStringLiteral("Main Campus · Vantora");
}

QString ShellState::userDisplayName() const {
    const AuthSession* current = session();
    if (!current)
        return QStringLiteral("Admin Staff");
    const QString fullName = current->user.fullName();
    return fullName.isEmpty() ? current->user.email : fullName;
}

QString ShellState::userInitial() const {
    const QString name = userDisplayName();
    return name.isEmpty() ? QStringLiteral("A") : name.left(1).toUpper();
}

bool ShellState::isSuperAdmin() const {
    const AuthSession* current = session();
    return current && current->user.isSuperAdmin();
}

bool ShellState::isPlatformView() const {
    return PlatformModeController::isPlatformMode() && isSuperAdmin();
}

std::optional<NetworkStatus> ShellState::networkStatus() const {
    const NetworkInfo* network = networkInfo();
    return network ? std::optional<NetworkStatus>(network->status()) : std::nullopt;
}

QStringList ShellState::statusTexts() const {
    QString first = QStringLiteral("Tenant: ") + schoolName();
    if (isPlatformView()) {
        first = kPlatformStatus;
        if (!m_platformTenants.isEmpty())
            first += QStringLiteral(" · Active Tenants: %1").arg(m_platformTenants.size());
        else if (m_platformOverview)
            first += QStringLiteral(" · Active Tenants: %1").arg(m_platformOverview->totalSchools);
    }
    return {first, CloudStatusText::of(networkStatus(), AppTheme::current()).text,
            QStringLiteral("API: ") + ApiConstants::baseUrl(), QStringLiteral("v1.2.3 (Multi-Platform)")};
}
