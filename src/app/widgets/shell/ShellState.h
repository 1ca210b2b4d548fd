#pragma once

#include "app/widgets/shell/ShellUser.h"
#include "core/network/ReadState.h"
#include "core/utils/RequestSequenceTracker.h"
#include "features/branches/data/models/CampusBranchModel.h"
#include "features/platform/data/models/PlatformTenantItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"
#include "features/reports/services/ReportReads.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

enum class NetworkStatus;
struct AuthSession;
class CampusReads;
class NotificationReads;
class TenantReads;

// What the shell shows, apart from how it shows it: the sidebar flags, the values derived from the
// session (user, school, platform view), the live reads (platform overview and tenants, the school's
// campuses, the unread count), each held in its own read state, and the status bar's texts. It
// starts its reads when it is made and follows the authentication state: a new school forgets the
// overview, the unread count and the campuses and reads them again, so no badge or count of the
// previous school stays, and each read's own ticket keeps an older answer from landing last. It
// holds no widget.
class ShellState final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShellState)

public:
    // What a refresh of the live reads tells the user.
    struct RefreshOutcome {
        bool allLoaded = false;
        QString message;
    };

    explicit ShellState(QObject* parent = nullptr);

    // ---- state
    bool isSidebarExpanded() const { return m_isSidebarExpanded; }
    bool isAdminSidebarCollapsed() const { return m_isAdminSidebarCollapsed; }
    void setSidebarExpanded(bool expanded);
    void setAdminSidebarCollapsed(bool collapsed);
    // The sidebar key flips both flags in one update.
    void toggleSidebars();
    // The live reads. The platform reads are made for a super administrator only: the platform
    // endpoints refuse everyone else, whose platform reads stay idle.
    const ReadState<PlatformOverviewRead>& platformOverviewRead() const;
    const ReadState<QList<CampusBranchModel>>& campusesRead() const;
    // The counters while they may be shown (the sidebars' badges, the dialogs' figures); none before
    // a good read or once a later read failed.
    std::optional<PlatformOverviewModel> knownPlatformOverview() const;
    std::optional<int> unreadNotificationsCount() const;
    // The unread count was asked for and is not known: its read failed, or the first is on its way.
    bool unreadCountUnknown() const;
    // The lists of the last good reads (empty before one): the switchers offer them.
    QList<PlatformTenantItem> platformTenants() const;
    bool platformTenantsFailed() const;
    QList<CampusBranchModel> liveBranches() const;
    QString selectedCampusName() const { return m_selectedCampusName; }
    std::optional<QString> selectedCampusId() const { return m_selectedCampusId; }
    // For the school and campus switchers: each call is one state update.
    void setSelectedCampus(const QString& name, const std::optional<QString>& id);
    // The campuses are no longer known (the school changed); an answer on its way is dropped.
    void forgetLiveBranches();

    // ---- values derived from the authentication state at each call
    const AuthSession* session() const;
    OptionalShellUser user() const;
    QString schoolName() const;
    QString userDisplayName() const;
    QString userInitial() const;
    bool isSuperAdmin() const;
    bool isPlatformView() const;
    // Unset without a connectivity service.
    std::optional<NetworkStatus> networkStatus() const;
    // The four texts of the status bar, in order.
    QStringList statusTexts() const;

    // ---- loaders; each gives true when its read landed a good answer, or when there was nothing to
    // read (a service not registered, a platform read for a school user)
    // The overview and the tenant list, each read on its own.
    QCoro::Task<bool> loadLivePlatformOverview();
    QCoro::Task<bool> loadPlatformOverview();
    QCoro::Task<bool> loadPlatformTenants();
    QCoro::Task<bool> loadUnreadNotificationsCount();
    QCoro::Task<bool> loadLiveBranches(std::optional<QString> schoolId = std::nullopt);
    // Reloads the overview, the tenants and the unread count, and says how it went; says nothing when
    // another school was signed in meanwhile (its own reads follow, and the switch says so itself).
    QCoro::Task<std::optional<RefreshOutcome>> reloadLiveData();
    // One synchronisation pass when the engine is registered and not already in one; false when a
    // pass ran and did not complete.
    QCoro::Task<bool> synchroniseOutbox();
    // Opens the local store (its key derived on a worker thread) before a page needs it, so the
    // first page that reads it does not wait for the opening. A failure is logged; the page that
    // reads the store meets it again and says so.
    QCoro::Task<> openLocalStore();

    void signOut();

signals:
    // After every state update.
    void changed();
    // The connectivity service reported another status: the status texts changed.
    void networkStatusChanged();
    // The session was ended from elsewhere (the server refused it): the login page says why.
    void sessionEnded();

private:
    void start();
    void onAuthState();
    void onSchoolChanged(bool hadSchool);

    bool m_isSidebarExpanded = true;
    bool m_isAdminSidebarCollapsed = false;
    // The platform reads, the campuses and the unread count, given the repositories registered when
    // the shell is made; the platform figures are the application's, which the dashboard follows too.
    ReportReads* m_reports;
    TenantReads* m_tenants;
    CampusReads* m_campuses;
    NotificationReads* m_notifications;
    QString m_selectedCampusName;
    std::optional<QString> m_selectedCampusId;
    RequestSequenceTracker m_schools; // one number for each school signed in while the shell is open
};
