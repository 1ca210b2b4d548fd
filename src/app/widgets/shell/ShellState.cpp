/*
 * Gathers what the shell shows and turns finished reads, session changes and user choices into
 * change signals for the views. The constructor ties the read states, the platform mode and the
 * network to those signals, then starts the first reads; from there the authentication bloc drives
 * it. The loaders are coroutines that start a read, wait for it and judge it by the read's own
 * state, which the getters look into as well instead of keeping copies. A number that moves with
 * each school lets a waiting refresh see that its school has been left.
 */
#include "app/widgets/shell/ShellState.h"

#include "app/widgets/shell/CloudStatusText.h"
#include "core/di/ServiceLocator.h"
#include "core/navigation/PlatformModeController.h"
#include "core/network/ApiConstants.h"
#include "core/network/NetworkInfo.h"
#include "core/storage/database/AppDatabase.h"
#include "core/sync/SchoolNames.h"
#include "core/sync/SyncEngine.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/domain/TenantChangeWatcher.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/branches/domain/CampusLabels.h"
#include "features/branches/services/CampusReads.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/notifications/services/NotificationReads.h"
#include "features/platform/data/repositories/PlatformTenantRepository.h"
#include "features/platform/services/TenantReads.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/reports/services/ReportReads.h"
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

// Looked up at each call instead of being kept; null when no bloc is registered, so the callers
// below test it before use.
AuthBloc* authBloc() {
    auto& locator = ServiceLocator::instance();
    return locator.isRegistered<AuthBloc>() ? &locator.get<AuthBloc>() : nullptr;
}

NetworkInfo* networkInfo() {
    auto& locator = ServiceLocator::instance();
    return locator.isRegistered<NetworkInfo>() ? &locator.get<NetworkInfo>() : nullptr;
}

// A copy by value, so what a view holds does not depend on the session staying alive. The full
// name and the super administrator flag are worked out here, at the time of the copy.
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
    // With an empty id and the code "ASP" the key is "ASP"; with both empty it is an empty string,
    // which is still a value and not the unset id that start() leaves when there is no session.
    return tenant.id.isEmpty() ? tenant.code : tenant.id;
}

// A live read has ended: true when its answer landed and was good; a failure goes to the log.
bool landedGood(const ReadStatus& read, bool landed) {
    // The failure comes from the read's present state and is logged whether or not this answer
    // landed. Landing alone is not enough for true: the state must also be current.
    if (const std::optional<ReadFailure>& failure = read.failure())
        qCWarning(lcShellState).noquote() << "Live read not loaded:" << failure->reason;
    return landed && read.isCurrent();
}

template <typename T> bool registered() {
    return ServiceLocator::instance().isRegistered<T>();
}

// The application's platform figures, which the dashboard follows too; without them (a test that
// registers none) figures of the shell's own that are never read.
ReportReads* platformFigures(QObject* shell) {
    // The shared figures belong to the application and outlive this shell; only the fallback below
    // gets the shell as its parent.
    if (ReportReads* shared = slIfRegistered<ReportReads>())
        return shared;
    // Without a repository to ask. loadPlatformOverview() tests the same registration and returns
    // before it would read these.
    return new ReportReads(nullptr, shell);
}
} // namespace

ShellState::ShellState(QObject* parent)
    : QObject(parent)
    , m_reports(platformFigures(this))
    , m_tenants(new TenantReads(slIfRegistered<PlatformTenantRepository>(), this))
    , m_campuses(new CampusReads(slIfRegistered<BranchRemoteRepository>(), this))
    , m_notifications(new NotificationReads(slIfRegistered<NotificationsRemoteRepository>(), this))
    , m_selectedCampusName(CampusLabels::kAllCampuses) {
    // The four states hold different value types, so the list needs the casts to their common
    // base. A change in one of them goes out as the shell's own changed().
    for (const ReadStatus* read : {static_cast<const ReadStatus*>(m_reports->overview()),
                                   static_cast<const ReadStatus*>(m_tenants->tenants()),
                                   static_cast<const ReadStatus*>(m_campuses->campuses()),
                                   static_cast<const ReadStatus*>(m_notifications->unreadCount())})
        connect(read, &ReadStatus::changed, this, &ShellState::changed);
    // The mode is application-wide and isPlatformView() reads it at each call, so the views have
    // to be told when it flips.
    connect(&PlatformModeController::notifier(), &PlatformModeController::platformModeChanged, this,
            &ShellState::changed);
    if (NetworkInfo* network = networkInfo())
        connect(network, &NetworkInfo::statusChanged, this, &ShellState::networkStatusChanged);
    // Last, because the loaders use the readers set above and the changes they cause should
    // already pass through these connections.
    start();
}

// The tasks returned by the loaders are dropped on purpose: a QCoro task starts when it is called
// and runs on without its handle. Their results show in the read states.
void ShellState::start() {
    loadLivePlatformOverview();
    loadUnreadNotificationsCount();
    AuthBloc* bloc = authBloc();
    // Without a bloc there is no session to follow, so the campuses are read without naming a
    // school and no watcher is made.
    if (!bloc) {
        loadLiveBranches();
        return;
    }
    if (const AuthSession* current = bloc->session()) {
        const Tenant& tenant = current->tenant;
        // A session without a branch name leaves the all-campuses choice from the constructor,
        // with no id.
        if (tenant.branchName && !tenant.branchName->isEmpty()) {
            m_selectedCampusName = *tenant.branchName;
            m_selectedCampusId = tenant.branchId;
        }
        loadLiveBranches(schoolKeyOf(tenant));
    } else {
        loadLiveBranches();
    }
    // Before onAuthState: a new school's reads are forgotten before its campuses are read.
    auto* schools = new TenantChangeWatcher(this);
    connect(schools, &TenantChangeWatcher::tenantChanged, this, &ShellState::onSchoolChanged);
    // Qt calls the slots of a signal in the order they were connected, so this line has to stay
    // below the watcher. The other way round, onAuthState() would start the new school's campus
    // read and onSchoolChanged() would then drop it.
    connect(bloc, &AuthBloc::stateChanged, this, &ShellState::onAuthState);
}

void ShellState::onSchoolChanged(bool hadSchool) {
    // Moves the number first, so a reloadLiveData() still waiting under the previous school gives
    // up: one that started with 4 finds 5 and reports nothing.
    m_schools.next();
    // The counts the sidebars and the bell show belong to the school they were read for.
    if (hadSchool) {
        // Forgetting comes before the reads below, since forgetting afterwards would drop the
        // answers just asked for.
        m_reports->forgetOverview();
        m_notifications->forgetUnreadCount();
        m_campuses->forgetCampuses();
        // The school list is the platform's and stays shown; its read under the school left is given up
        // for one under the new school, which the client lets through.
        loadPlatformTenants();
    }
    // Read whether or not a school was signed in before. The campuses are left to onAuthState(),
    // which follows and knows the school's key.
    loadPlatformOverview();
    loadUnreadNotificationsCount();
}

void ShellState::onAuthState() {
    AuthBloc* bloc = authBloc();
    const AuthSession* current = bloc ? bloc->session() : nullptr;
    if (!current) {
        // Only the unauthenticated state ends the session for the shell. Other states without a
        // session, and a missing bloc, just send changed() so that the derived values fall back to
        // their defaults.
        if (bloc && std::holds_alternative<AuthUnauthenticated>(bloc->state())) {
            emit sessionEnded();
            return;
        }
        emit changed();
        return;
    }
    const Tenant& tenant = current->tenant;
    if (auto* names = slIfRegistered<SchoolNames>())
        names->remember(tenant.id, tenant.name);
    // A branch named by the session replaces the campus chosen in the shell when the names differ;
    // a session without one leaves the choice alone.
    if (tenant.branchName && !tenant.branchName->isEmpty() && *tenant.branchName != m_selectedCampusName) {
        m_selectedCampusName = *tenant.branchName;
        m_selectedCampusId = tenant.branchId;
    }
    // Sent before the campus read, so the new user and school show at once and do not wait for the
    // network. The campuses are read again for each state that has a session, not only for a new
    // school.
    emit changed();
    loadLiveBranches(schoolKeyOf(tenant));
}

// ---- loaders

QCoro::Task<bool> ShellState::loadLivePlatformOverview() {
    // Two reads that do not depend on each other: a refused overview still lets the tenants load.
    QCoro::Task<bool> overview = loadPlatformOverview();
    // Both tasks are already running at this point, so the waits below only collect the results
    // and the reads overlap.
    QCoro::Task<bool> tenants = loadPlatformTenants();
    const bool overviewLoaded = co_await std::move(overview);
    const bool tenantsLoaded = co_await std::move(tenants);
    // Both results are in by now, so the && skips no wait. An overview that failed beside tenants
    // that loaded gives false, yet the tenants stay shown.
    co_return overviewLoaded&& tenantsLoaded;
}

// True when there is nothing to read, so a school user's refresh does not count as failed. The
// role is tested at each call, because the session can change between calls.
QCoro::Task<bool> ShellState::loadPlatformOverview() {
    if (!registered<ReportReads>() || !isSuperAdmin())
        co_return true;
    // The read state may be destroyed while the coroutine waits. After the wait only this guard is
    // touched, and a null guard gives false before it is dereferenced.
    QPointer<const ReadStatus> guard(m_reports->overview());
    QCoro::Task<bool> reading = m_reports->readOverview();
    const bool landed = co_await std::move(reading);
    co_return guard&& landedGood(*guard, landed);
}

QCoro::Task<bool> ShellState::loadPlatformTenants() {
    if (!registered<PlatformTenantRepository>() || !isSuperAdmin())
        co_return true;
    QPointer<const ReadStatus> guard(m_tenants->tenants());
    QCoro::Task<bool> reading = m_tenants->readTenants();
    const bool landed = co_await std::move(reading);
    // Names are taken only from an answer that landed, as a dropped one leaves the earlier list in
    // place. The guard is tested before m_tenants, which goes away with the shell.
    if (auto* names = slIfRegistered<SchoolNames>(); names && guard && landed) {
        for (const PlatformTenantItem& school : m_tenants->tenants()->valueOrEmpty())
            names->remember(school.id, school.name);
    }
    co_return guard&& landedGood(*guard, landed);
}

QCoro::Task<bool> ShellState::loadUnreadNotificationsCount() {
    if (!registered<NotificationsRemoteRepository>())
        co_return true;
    QPointer<const ReadStatus> guard(m_notifications->unreadCount());
    QCoro::Task<bool> reading = m_notifications->readUnreadCount();
    const bool landed = co_await std::move(reading);
    co_return guard&& landedGood(*guard, landed);
}

// The id is taken by value, so the coroutine's frame owns it and no caller's string has to outlive
// the wait. Unset, the read names no school.
QCoro::Task<bool> ShellState::loadLiveBranches(std::optional<QString> schoolId) {
    if (!registered<BranchRemoteRepository>())
        co_return true;
    QPointer<const ReadStatus> guard(m_campuses->campuses());
    QCoro::Task<bool> reading = m_campuses->readCampuses(std::move(schoolId));
    const bool landed = co_await std::move(reading);
    co_return guard&& landedGood(*guard, landed);
}

QCoro::Task<std::optional<ShellState::RefreshOutcome>> ShellState::reloadLiveData() {
    // Members are used after the waits, so the shell itself is guarded here, where the single
    // loaders guard only their read.
    QPointer<ShellState> self(this);
    const qint64 school = m_schools.current();
    QCoro::Task<bool> overview = loadPlatformOverview();
    QCoro::Task<bool> tenants = loadPlatformTenants();
    QCoro::Task<bool> unread = loadUnreadNotificationsCount();
    co_await std::move(overview);
    co_await std::move(tenants);
    co_await std::move(unread);
    // The shell is tested first, since m_schools is one of its members. A changed school gives no
    // outcome, neither success nor failure.
    if (!self || !m_schools.isLatest(school))
        co_return std::nullopt;
    // The platform endpoints refuse school users, who are shown nothing from them.
    QList<std::pair<QString, const ReadStatus*>> reads;
    if (isSuperAdmin())
        reads << std::pair{kOverviewRead, m_reports->overview()}
              << std::pair{kTenantsRead, m_tenants->tenants()};
    reads << std::pair{kUnreadRead, m_notifications->unreadCount()};
    QStringList failed;
    QString reason;
    // The states are asked, not the loaders' results: a loader also gives true when it had nothing
    // to read, and the message needs names and a reason. Only the first reason found is shown.
    for (const auto& [name, read] : reads) {
        if (read->phase() != ReadStatus::Phase::Failed)
            continue;
        failed << name;
        if (reason.isEmpty())
            reason = read->failureReason();
    }
    if (failed.isEmpty())
        co_return RefreshOutcome{true, QStringLiteral("Live data updated from cloud server.")};
    // A super administrator whose overview and count both fail with "timeout" reads "2 of 3 reads
    // failed (platform overview, notification count). timeout"; for a school user the total is 1.
    // The last two texts go in with one arg() call, so a percent sign in them is not taken for a
    // placeholder. An empty reason leaves a trailing space, which is trimmed.
    co_return RefreshOutcome{false, QStringLiteral("Live data refresh failed: %1 of %2 reads failed (%3). %4")
                                        .arg(failed.size())
                                        .arg(reads.size())
                                        .arg(failed.join(QStringLiteral(", ")), reason)
                                        .trimmed()};
}

QCoro::Task<bool> ShellState::synchroniseOutbox() {
    auto& locator = ServiceLocator::instance();
    if (!locator.isRegistered<SyncEngine>())
        co_return true;
    bool completed = false;
    // The lookup stands inside the try too, so an exception from it is logged and gives false, as
    // a pass that throws does.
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

QCoro::Task<> ShellState::openLocalStore() {
    auto& locator = ServiceLocator::instance();
    if (!locator.isRegistered<AppDatabase>())
        co_return;
    // An exception from the opening is rethrown at the co_await and ends here, so the caller's
    // wait finishes normally either way. No member is used after the wait.
    try {
        QCoro::Task<> opening = locator.get<AppDatabase>().ready();
        co_await std::move(opening);
    } catch (const std::exception& error) {
        qCWarning(lcShellState) << "The local store could not be opened:" << error.what();
    }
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

// Each flag is flipped from its own value. From the start values both sidebars close and the next
// call opens both, but if one was open and the other closed they trade places.
void ShellState::toggleSidebars() {
    m_isSidebarExpanded = !m_isSidebarExpanded;
    m_isAdminSidebarCollapsed = !m_isAdminSidebarCollapsed;
    emit changed();
}

// Name and id are both set before the signal, so no listener sees one campus's name with another's
// id. No read is started.
void ShellState::setSelectedCampus(const QString& name, const std::optional<QString>& id) {
    m_selectedCampusName = name;
    m_selectedCampusId = id;
    emit changed();
}

void ShellState::forgetLiveBranches() {
    m_campuses->forgetCampuses();
}

const ReadState<QList<CampusBranchModel>>& ShellState::campusesRead() const {
    return *m_campuses->campuses();
}

const ReadState<PlatformOverviewRead>& ShellState::platformOverviewRead() const {
    return *m_reports->overview();
}

std::optional<PlatformOverviewModel> ShellState::knownPlatformOverview() const {
    const ReadState<PlatformOverviewRead>& overview = *m_reports->overview();
    return overview.isKnown() ? std::optional<PlatformOverviewModel>(overview.value()->counters)
                              : std::nullopt;
}

std::optional<int> ShellState::unreadNotificationsCount() const {
    const ReadState<int>& unread = *m_notifications->unreadCount();
    return unread.isKnown() ? std::optional<int>(*unread.value()) : std::nullopt;
}

// Idle means that nobody asked, as when no notifications repository is registered; that is not
// reported as unknown.
bool ShellState::unreadCountUnknown() const {
    const ReadState<int>& unread = *m_notifications->unreadCount();
    return !unread.isKnown() && unread.phase() != ReadStatus::Phase::Idle;
}

// The list can outlast a failed read, so platformTenantsFailed() is what tells an old or empty
// list from a good one.
QList<PlatformTenantItem> ShellState::platformTenants() const {
    return m_tenants->tenants()->valueOrEmpty();
}

bool ShellState::platformTenantsFailed() const {
    return m_tenants->tenants()->phase() == ReadStatus::Phase::Failed;
}

QList<CampusBranchModel> ShellState::liveBranches() const {
    return m_campuses->campuses()->valueOrEmpty();
}

// Only posts the request; the shell changes when the bloc's new state reaches onAuthState().
void ShellState::signOut() {
    if (AuthBloc* bloc = authBloc())
        bloc->add(LogoutRequested{});
}

// ---- derived values

const AuthSession* ShellState::session() const {
    // The session belongs to the bloc, so take the pointer anew at each use and do not keep it
    // across a state change.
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

// A user with neither name nor email has an empty display name, which is where the fallback letter
// comes in.
QString ShellState::userInitial() const {
    const QString name = userDisplayName();
    return name.isEmpty() ? QStringLiteral("A") : name.left(1).toUpper();
}

bool ShellState::isSuperAdmin() const {
    const AuthSession* current = session();
    return current && current->user.isSuperAdmin();
}

// The mode flag does not depend on who is signed in, so the role is tested as well: a school user
// gets the school view even while the flag is set.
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
        // Every tenant the service lists, active or not: the count says no more than that.
        const std::optional<int> tenants = knownCount(*m_tenants->tenants());
        const std::optional<PlatformOverviewModel> overview = knownPlatformOverview();
        // The list's own count comes first. A known but empty list beside an overview of 15
        // schools shows 15; with neither known the text carries no count.
        if (tenants && *tenants > 0)
            first += QStringLiteral(" · Tenants: %1").arg(*tenants);
        else if (overview)
            first += QStringLiteral(" · Tenants: %1").arg(overview->totalSchools);
    }
    return {first, CloudStatusText::of(networkStatus(), AppTheme::current()).text,
            QStringLiteral("API: ") + ApiConstants::baseUrl(), QStringLiteral("v1.2.3 (Multi-Platform)")};
}
