#pragma once

#include "core/utils/RequestSequenceTracker.h"
#include "features/dashboard/presentation/DashboardFigures.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

class CampusOverviewView;
class PlatformOverviewView;
class PullToRefreshArea;
class QStackedWidget;
class ReportsRemoteRepository;

// The first page of every signed-in user: the campus overview, or for a super administrator in
// platform mode the platform overview. One joint load reads the school's three reports and, for a
// super administrator, the platform counters, applications and audit entries, all at once; each answer lands
// on its own, and only the newest load's answers are applied. A new school (tenant id) reloads; a campus
// switch does not.
class DashboardPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardPage)

public:
    static constexpr int kRecentApplications = 5;
    static constexpr int kRecentAuditLogs = 6;

    explicit DashboardPage(QWidget* parent = nullptr);

    // The clock of "Updated:" (tests pin it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    const DashboardFigures& figures() const { return m_figures; }
    bool showsPlatformView() const;
    CampusOverviewView* campusView() const { return m_campus; }
    PlatformOverviewView* platformView() const { return m_platform; }
    PullToRefreshArea* campusArea() const { return m_campusArea; }
    PullToRefreshArea* platformArea() const { return m_platformArea; }

    // Starts a joint load without waiting for it.
    void reload();

signals:
    // The newest load has ended, whatever its outcome.
    void loadFinished();

private:
    QCoro::Task<> loadDashboardData();
    QCoro::Task<> readPlatform(ReportsRemoteRepository* repository, qint64 ticket);
    QCoro::Task<> readOverview(ReportsRemoteRepository* repository, qint64 ticket);
    // Reads one of the platform's recent lists into `slot`; a failed read keeps the rows it holds.
    template <typename Item>
    QCoro::Task<> readRecent(QCoro::Task<QList<Item>> read, QList<Item> DashboardFigures::*slot,
                             const char* what, qint64 ticket);
    template <typename Report>
    QCoro::Task<> readReport(QCoro::Task<Report> read, ReportCardState<Report> DashboardFigures::*slot,
                             qint64 ticket);

    void clearSchoolFigures();
    void chooseView();
    void showFigures();

    DashboardFigures m_figures;
    RequestSequenceTracker m_sequence;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    QStackedWidget* m_stack = nullptr;
    PullToRefreshArea* m_campusArea = nullptr;
    PullToRefreshArea* m_platformArea = nullptr;
    CampusOverviewView* m_campus = nullptr;
    PlatformOverviewView* m_platform = nullptr;
};
