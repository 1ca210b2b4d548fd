/*
 * Declares a widget that is constructed without a data source and gets one afterwards through
 * follow(). Private build functions each return one part of the page as a widget, and the fill
 * functions take the lists of applications and audit entries by const reference. The parts are
 * handed out through const accessors, while a wish for fresh data leaves as a signal.
 */
#pragma once

#include "features/reports/data/models/AdminApplicationItem.h"
#include "features/reports/data/models/PlatformAuditItem.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// Forward declarations are enough because this header only stores and returns pointers to these
// types. Code that calls something on a returned pointer has to include the matching header
// itself.
class ActivityCard;
class ActivityColumns;
class AspectGridLayout;
class DashboardReads;
class ListStateView;
class PlatformStatCard;
class ProgressRing;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The super administrator's view of the dashboard: platform counters, shortcuts into the platform
// dialogs, the latest applications and audit entries, each following its read. It loads nothing
// itself; "Refresh Live" and the lists' Retry ask the page for a load.
class PlatformOverviewView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlatformOverviewView)

public:
    // Not interchangeable with DashboardReads::kRecentAuditLogs: a load asks for 6 entries, one
    // more than this number.
    static constexpr int kAuditRows = 5;

    explicit PlatformOverviewView(QWidget* parent = nullptr);

    // The view follows `reads`, which outlives it.
    void follow(const DashboardReads* reads);

    // These accessors lend pointers without passing on ownership. Although the accessors are
    // const, the widget behind the pointer can still be changed by the caller.
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* schoolDashboardButton() const { return m_schoolDashboard; }
    QLabel* statusText() const { return m_statusText; }
    QLabel* updatedLabel() const { return m_updated; }
    AspectGridLayout* statGrid() const { return m_statGrid; }
    AspectGridLayout* pillGrid() const { return m_pillGrid; }
    PlatformStatCard* schoolsCard() const { return m_schoolsCard; }
    PlatformStatCard* supportCard() const { return m_supportCard; }
    // Returns the list by value, so changing the returned list leaves m_pills alone, but its
    // pointers lead to the same buttons.
    QList<QPushButton*> pills() const { return m_pills; }
    ActivityCard* applicationsCard() const { return m_applicationsCard; }
    ActivityCard* auditCard() const { return m_auditCard; }
    QLabel* inquiriesText() const { return m_inquiriesText; }
    QLabel* supportTicketsText() const { return m_supportTicketsText; }
    QStandardItemModel* applicationRows() const { return m_applicationRows; }
    QStandardItemModel* auditRows() const { return m_auditRows; }
    ListStateView* applicationsState() const { return m_applicationsState; }
    ListStateView* auditState() const { return m_auditState; }

signals:
    void refreshRequested();

private:
    QWidget* buildHeader();
    QWidget* buildStatusBanner();
    QWidget* buildStatCards();
    QWidget* buildPills();
    QWidget* buildActivity();
    void render();
    void showOverview();
    void fillApplications(const QList<AdminApplicationItem>& applications);
    void fillAudit(const QList<PlatformAuditItem>& entries);

    // Null until follow() has set it, and null again if the reads are destroyed, so it needs a
    // check before use. Being a pointer to const, it allows the getters but not load() or
    // setClock().
    QPointer<const DashboardReads> m_reads;
    // Held by value, so these two lists keep their contents when the reads replace theirs.
    QList<AdminApplicationItem> m_shownApplications;
    QList<PlatformAuditItem> m_shownAudit;
    QPushButton* m_refresh = nullptr;
    ProgressRing* m_refreshRing = nullptr;
    QPushButton* m_schoolDashboard = nullptr;
    QWidget* m_statusBanner = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_updated = nullptr;
    AspectGridLayout* m_statGrid = nullptr;
    AspectGridLayout* m_pillGrid = nullptr;
    PlatformStatCard* m_schoolsCard = nullptr;
    PlatformStatCard* m_supportCard = nullptr;
    QList<QPushButton*> m_pills;
    ActivityColumns* m_activity = nullptr;
    ActivityCard* m_applicationsCard = nullptr;
    ActivityCard* m_inquiriesCard = nullptr;
    ActivityCard* m_supportTicketsCard = nullptr;
    ActivityCard* m_auditCard = nullptr;
    QLabel* m_inquiriesText = nullptr;
    QLabel* m_supportTicketsText = nullptr;
    QStandardItemModel* m_applicationRows = nullptr;
    QStandardItemModel* m_auditRows = nullptr;
    QTableView* m_applicationTable = nullptr;
    QTableView* m_auditTable = nullptr;
    ListStateView* m_applicationsState = nullptr;
    ListStateView* m_auditState = nullptr;
};
