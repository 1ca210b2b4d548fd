#pragma once

#include "app/widgets/shell/ShellUser.h"
#include "features/branches/data/models/CampusBranchModel.h"
#include "features/platform/data/models/PlatformTenantItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

enum class NetworkStatus;
struct AuthSession;

// What the shell shows, apart from how it shows it: the sidebar flags, the values derived from the
// session (user, school, platform view), the live reads (platform overview and tenants, the school's
// campuses, the unread count) with their last good values, and the status bar's texts. It starts
// its reads when it is made and follows the authentication state; it holds no widget.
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
    const std::optional<PlatformOverviewModel>& platformOverview() const { return m_platformOverview; }
    const QList<PlatformTenantItem>& platformTenants() const { return m_platformTenants; }
    bool platformTenantsFailed() const { return m_platformTenantsFailed; }
    const QList<CampusBranchModel>& liveBranches() const { return m_liveBranches; }
    int unreadNotificationsCount() const { return m_unreadNotificationsCount; }
    QString selectedCampusName() const { return m_selectedCampusName; }
    std::optional<QString> selectedCampusId() const { return m_selectedCampusId; }
    // For the school and campus switchers: each call is one state update.
    void setSelectedCampus(const QString& name, const std::optional<QString>& id);
    void setLiveBranches(const QList<CampusBranchModel>& branches);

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

    // ---- loaders; each gives false when its read failed, and then keeps the values it had
    // The overview and the tenant list, each read on its own.
    QCoro::Task<bool> loadLivePlatformOverview();
    QCoro::Task<bool> loadPlatformOverview();
    QCoro::Task<bool> loadPlatformTenants();
    QCoro::Task<bool> loadUnreadNotificationsCount();
    QCoro::Task<bool> loadLiveBranches(std::optional<QString> schoolId = std::nullopt);
    // Reloads the overview, the tenants and the unread count, and says how it went.
    QCoro::Task<RefreshOutcome> reloadLiveData();
    // One synchronisation pass when the engine is registered and not already in one; false when a
    // pass ran and did not complete.
    QCoro::Task<bool> synchroniseOutbox();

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
    // One of the live reads a refresh counts: what `read()` gives is handed to `keep`; a failure is
    // noted under `name` for the refresh's message until a later read of it succeeds. True when it
    // was read while this state still lives.
    template <typename Read, typename Keep> QCoro::Task<bool> readCounted(QString name, Read read, Keep keep);

    bool m_isSidebarExpanded = true;
    bool m_isAdminSidebarCollapsed = false;
    std::optional<PlatformOverviewModel> m_platformOverview;
    QList<PlatformTenantItem> m_platformTenants;
    bool m_platformTenantsFailed = false;
    QList<CampusBranchModel> m_liveBranches;
    int m_unreadNotificationsCount = 0;
    QHash<QString, QString> m_readFailures; // live read -> why it last failed
    QString m_selectedCampusName;
    std::optional<QString> m_selectedCampusId;
};
