#include "features/dashboard/presentation/DashboardPage.h"

#include "core/di/ServiceLocator.h"
#include "core/navigation/PlatformModeController.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/domain/TenantChangeWatcher.h"
#include "features/dashboard/presentation/CampusMetricTexts.h"
#include "features/dashboard/presentation/CampusOverviewView.h"
#include "features/dashboard/presentation/PlatformOverviewView.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "ui/school/SchoolScope.h"
#include "ui/widgets/PullToRefreshArea.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcDashboard, "app.dashboard")

namespace {
const AuthSession* dashboardSession() {
    ServiceLocator& locator = ServiceLocator::instance();
    return locator.isRegistered<AuthBloc>() ? locator.get<AuthBloc>().session() : nullptr;
}
} // namespace

DashboardPage::DashboardPage(QWidget* parent)
    : QWidget(parent) {
    m_figures.lastUpdated = m_clock();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    m_campusArea = new PullToRefreshArea(m_stack);
    m_campus = new CampusOverviewView;
    m_campusArea->setContent(m_campus);
    m_platformArea = new PullToRefreshArea(m_stack);
    m_platform = new PlatformOverviewView;
    m_platformArea->setContent(m_platform);
    m_stack->addWidget(m_campusArea);
    m_stack->addWidget(m_platformArea);

    connect(m_campusArea, &PullToRefreshArea::refreshRequested, this, &DashboardPage::reload);
    connect(m_platformArea, &PullToRefreshArea::refreshRequested, this, &DashboardPage::reload);
    connect(m_platform, &PlatformOverviewView::refreshRequested, this, &DashboardPage::reload);
    connect(&PlatformModeController::notifier(), &PlatformModeController::platformModeChanged, this,
            &DashboardPage::chooseView);

    auto* tenants = new TenantChangeWatcher(this);
    connect(tenants, &TenantChangeWatcher::stateChanged, this, &DashboardPage::chooseView);
    auto* school = new SchoolScope(this);
    school->track(m_sequence);
    connect(tenants, &TenantChangeWatcher::tenantChanged, school, &SchoolScope::switchSchool);
    connect(school, &SchoolScope::cleared, this, &DashboardPage::clearSchoolFigures);
    connect(school, &SchoolScope::reloadRequested, this, &DashboardPage::reload);
    chooseView();
    showFigures();
    // Once the page is in place, so that whoever built it can still set its clock.
    QTimer::singleShot(0, this, &DashboardPage::reload);
}

bool DashboardPage::showsPlatformView() const {
    return m_stack->currentWidget() == m_platformArea;
}

void DashboardPage::reload() {
    loadDashboardData();
}

void DashboardPage::clearSchoolFigures() {
    // The old school's figures must not show under the new name while its answers are on the way.
    m_figures.studentReport = {std::nullopt, {}};
    m_figures.attendanceReport = {std::nullopt, {}};
    m_figures.feeReport = {std::nullopt, {}};
    showFigures();
}

void DashboardPage::chooseView() {
    const AuthSession* session = dashboardSession();
    const bool superAdmin = session && session->user.isSuperAdmin();
    m_campus->setContext(session ? session->tenant.name : QStringLiteral("Main Campus"), superAdmin);
    m_stack->setCurrentWidget(superAdmin && PlatformModeController::isPlatformMode() ? m_platformArea
                                                                                     : m_campusArea);
}

void DashboardPage::showFigures() {
    m_campus->setFigures(m_figures);
    m_platform->setFigures(m_figures);
}

QCoro::Task<> DashboardPage::loadDashboardData() {
    const QPointer<DashboardPage> self(this);
    const qint64 ticket = m_sequence.next();
    m_figures.isLoading = true;
    showFigures();

    ServiceLocator& locator = ServiceLocator::instance();
    if (locator.isRegistered<ReportsRemoteRepository>()) {
        ReportsRemoteRepository* repository = &locator.get<ReportsRemoteRepository>();
        QCoro::Task<> platform = readPlatform(repository, ticket);
        QCoro::Task<> students =
            readReport(repository->getStudentReport(), &DashboardFigures::studentReport, ticket);
        QCoro::Task<> attendance =
            readReport(repository->getAttendanceReport(), &DashboardFigures::attendanceReport, ticket);
        QCoro::Task<> fees = readReport(repository->getFeeReport(), &DashboardFigures::feeReport, ticket);
        co_await std::move(platform);
        co_await std::move(students);
        co_await std::move(attendance);
        co_await std::move(fees);
    } else {
        m_figures.overviewStatus = OverviewStatus::Failed;
        m_figures.studentReport.unavailableReason = CampusMetricTexts::kUnavailable;
        m_figures.attendanceReport.unavailableReason = CampusMetricTexts::kUnavailable;
        m_figures.feeReport.unavailableReason = CampusMetricTexts::kUnavailable;
    }
    if (!self || !m_sequence.isLatest(ticket))
        co_return;
    m_figures.isLoading = false;
    m_campusArea->setRefreshing(false);
    m_platformArea->setRefreshing(false);
    showFigures();
    emit loadFinished();
}

// The platform endpoints refuse everyone but a super administrator: a school user is not sent to them.
QCoro::Task<> DashboardPage::readPlatform(ReportsRemoteRepository* repository, qint64 ticket) {
    const AuthSession* session = dashboardSession();
    if (!session || !session->user.isSuperAdmin())
        co_return;
    QCoro::Task<> overview = readOverview(repository, ticket);
    QCoro::Task<> applications =
        readRecent(repository->getRecentApplications(kRecentApplications),
                   &DashboardFigures::recentApplications, "Recent applications", ticket);
    QCoro::Task<> audit = readRecent(repository->getRecentPlatformAuditLogs(kRecentAuditLogs),
                                     &DashboardFigures::recentAuditLogs, "Recent audit logs", ticket);
    co_await std::move(overview);
    co_await std::move(applications);
    co_await std::move(audit);
}

QCoro::Task<> DashboardPage::readOverview(ReportsRemoteRepository* repository, qint64 ticket) {
    const QPointer<DashboardPage> self(this);
    std::optional<PlatformOverviewModel> overview;
    try {
        overview = co_await repository->fetchPlatformOverview();
    } catch (...) {
        // The banner says the status could not be refreshed; the counters stay.
    }
    if (!self || !m_sequence.isLatest(ticket))
        co_return;
    if (overview) {
        m_figures.platformOverview = *overview;
        m_figures.overviewStatus = OverviewStatus::Read;
        m_figures.lastUpdated = m_clock();
    } else {
        m_figures.overviewStatus = OverviewStatus::Failed;
    }
    showFigures();
}

template <typename Item>
QCoro::Task<> DashboardPage::readRecent(QCoro::Task<QList<Item>> read, QList<Item> DashboardFigures::*slot,
                                        const char* what, qint64 ticket) {
    const QPointer<DashboardPage> self(this);
    std::optional<QList<Item>> rows;
    try {
        rows = co_await std::move(read);
    } catch (const std::exception& error) {
        // The rows of the last good read stay; a failure is not an empty list.
        qCWarning(lcDashboard) << what << "not read:" << error.what();
    }
    if (!self || !m_sequence.isLatest(ticket) || !rows)
        co_return;
    m_figures.*slot = std::move(*rows);
    showFigures();
}

template <typename Report>
QCoro::Task<> DashboardPage::readReport(QCoro::Task<Report> read,
                                        ReportCardState<Report> DashboardFigures::*slot, qint64 ticket) {
    const QPointer<DashboardPage> self(this);
    std::optional<Report> report;
    QString reason;
    try {
        report = co_await std::move(read);
    } catch (const std::exception& error) {
        reason = CampusMetricTexts::unavailableReason(error);
    } catch (...) {
        reason = CampusMetricTexts::kUnavailable;
    }
    if (!self || !m_sequence.isLatest(ticket))
        co_return;
    ReportCardState<Report>& state = m_figures.*slot;
    if (report)
        state = {report, {}};
    else
        state.unavailableReason = reason;
    showFigures();
}
