#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>

class CampusOverviewView;
class DashboardReads;
class PlatformOverviewView;
class PullToRefreshArea;
class QStackedWidget;

// The first page of every signed-in user: the campus overview, or for a super administrator in
// platform mode the platform overview. Both views follow the page's reads (DashboardReads): one
// joint load reads them all at once, each lands on its own, and a new school (tenant id) forgets
// them and reads again; a campus switch does not.
class DashboardPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardPage)

public:
    // The page takes `reads` over.
    explicit DashboardPage(DashboardReads* reads, QWidget* parent = nullptr);

    // The clock of the overview's "last read" (tests pin it).
    void setClock(std::function<QDateTime()> clock);

    const DashboardReads& reads() const { return *m_reads; }
    bool showsPlatformView() const;
    // Built when it is first shown or asked for; the campus overview once the page's first frame,
    // the shell around it, is on screen.
    CampusOverviewView* campusView();
    PlatformOverviewView* platformView();
    PullToRefreshArea* platformArea() const { return m_platformArea; }

    // Starts a joint load without waiting for it.
    void reload();

signals:
    // The newest load has ended, whatever its outcome.
    void loadFinished();

private:
    void chooseView();
    // The school's name and the super administrator's banner, from the signed-in session.
    void showCampusContext();

    DashboardReads* m_reads = nullptr;
    QStackedWidget* m_stack = nullptr;
    PullToRefreshArea* m_campusArea = nullptr;
    PullToRefreshArea* m_platformArea = nullptr;
    CampusOverviewView* m_campus = nullptr;
    PlatformOverviewView* m_platform = nullptr;
    bool m_firstFrameShown = false;
};
