#include "features/dashboard/presentation/DashboardPage.h"

#include "core/di/ServiceLocator.h"
#include "core/navigation/PlatformModeController.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/domain/TenantChangeWatcher.h"
#include "features/dashboard/presentation/CampusOverviewView.h"
#include "features/dashboard/presentation/PlatformOverviewView.h"
#include "features/dashboard/services/DashboardReads.h"
#include "ui/school/SchoolScope.h"
#include "ui/widgets/PullToRefreshArea.h"
#include "ui/window/AfterFirstFrame.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const AuthSession* dashboardSession() {
    ServiceLocator& locator = ServiceLocator::instance();
    return locator.isRegistered<AuthBloc>() ? locator.get<AuthBloc>().session() : nullptr;
}
} // namespace

DashboardPage::DashboardPage(DashboardReads* reads, QWidget* parent)
    : QWidget(parent)
    , m_reads(reads) {
    m_reads->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    m_campusArea = new PullToRefreshArea(m_stack);
    // The campus overview comes after the first frame, so signing in shows the shell without
    // waiting for its cards; the platform overview when it is first shown: most users never see it.
    m_platformArea = new PullToRefreshArea(m_stack);
    m_stack->addWidget(m_campusArea);
    m_stack->addWidget(m_platformArea);

    connect(m_campusArea, &PullToRefreshArea::refreshRequested, this, &DashboardPage::reload);
    connect(m_platformArea, &PullToRefreshArea::refreshRequested, this, &DashboardPage::reload);
    connect(m_reads, &DashboardReads::loadFinished, this, [this] {
        m_campusArea->setRefreshing(false);
        m_platformArea->setRefreshing(false);
        emit loadFinished();
    });
    connect(&PlatformModeController::notifier(), &PlatformModeController::platformModeChanged, this,
            &DashboardPage::chooseView);

    auto* tenants = new TenantChangeWatcher(this);
    connect(tenants, &TenantChangeWatcher::stateChanged, this, &DashboardPage::chooseView);
    // The old school's figures must not show under the new name while its answers are on the way.
    auto* school = new SchoolScope(this);
    for (ReadStatus* read : m_reads->all())
        school->track(read);
    connect(tenants, &TenantChangeWatcher::tenantChanged, school, &SchoolScope::switchSchool);
    connect(school, &SchoolScope::reloadRequested, this, &DashboardPage::reload);
    chooseView();
    // The empty overview's own paint: the page itself is covered by what it holds.
    runAfterFirstFrame(m_campusArea->scrollArea()->viewport(), [this] {
        m_firstFrameShown = true;
        chooseView();
    });
    // Once the page is in place, so that whoever built it can still set its clock.
    QTimer::singleShot(0, this, &DashboardPage::reload);
}

void DashboardPage::setClock(std::function<QDateTime()> clock) {
    m_reads->setClock(std::move(clock));
}

CampusOverviewView* DashboardPage::campusView() {
    if (!m_campus) {
        // Built where it is shown: a widget moved into another parent is restyled with all it holds.
        m_campus = new CampusOverviewView(m_campusArea->scrollArea()->viewport());
        m_campus->follow(m_reads);
        m_campusArea->setContent(m_campus);
        connect(m_campus, &CampusOverviewView::retryRequested, this, &DashboardPage::reload);
        showCampusContext();
    }
    return m_campus;
}

PlatformOverviewView* DashboardPage::platformView() {
    if (!m_platform) {
        m_platform = new PlatformOverviewView(m_platformArea->scrollArea()->viewport());
        m_platform->follow(m_reads);
        m_platformArea->setContent(m_platform);
        connect(m_platform, &PlatformOverviewView::refreshRequested, this, &DashboardPage::reload);
    }
    return m_platform;
}

bool DashboardPage::showsPlatformView() const {
    return m_stack->currentWidget() == m_platformArea;
}

void DashboardPage::reload() {
    // The reads catch their own failures: nothing is lost by not awaiting the load.
    m_reads->load();
}

void DashboardPage::showCampusContext() {
    const AuthSession* session = dashboardSession();
    m_campus->setContext(session ? session->tenant.name : QStringLiteral("Main Campus"),
                         session && session->user.isSuperAdmin());
}

void DashboardPage::chooseView() {
    const AuthSession* session = dashboardSession();
    const bool superAdmin = session && session->user.isSuperAdmin();
    if (m_campus)
        showCampusContext();
    const bool platform = superAdmin && PlatformModeController::isPlatformMode();
    if (platform)
        platformView();
    else if (m_firstFrameShown)
        campusView();
    m_stack->setCurrentWidget(platform ? m_platformArea : m_campusArea);
}
