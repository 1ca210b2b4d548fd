#pragma once

#include "app/router/ShellFrame.h"
#include "app/widgets/shell/ShellCommand.h"
#include "app/widgets/shell/ShellNavigation.h"
#include "app/widgets/shell/ShellUser.h"
#include "features/branches/data/models/CampusBranchModel.h"
#include "features/platform/data/models/PlatformTenantItem.h"
#include "features/reports/data/models/PlatformOverviewModel.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class SchoolErpSidebar;
class SuperAdminSidebar;
struct AuthSession;

// The frame around every page after sign-in. Wide windows get the title bar, the header strip,
// a sidebar beside the page and the status bar; windows narrower than 600 px get an app bar with a
// drawer and the page alone. The shell keeps a small state (sidebar flags, platform overview and
// tenants, the school's campuses, the unread count, the selected campus) that three loaders fill,
// and turns keys, sidebar entries and quick-find choices into navigation, dialogs and snack bars.
class DesktopShell final : public ShellFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopShell)

public:
    static constexpr int kNarrowBreakpoint = 600;
    static constexpr int kHeaderStripHeight = 46;
    static constexpr int kStatusBarHeight = 26;
    static inline const QString kAllCampuses = QStringLiteral("All Campuses (HQ)");

    explicit DesktopShell(QWidget* parent = nullptr);

    ~DesktopShell() override;

    // The router's page and where it lives; the school sidebar follows the location.
    void setPage(QWidget* page, const RouteLocation& location) override;
    QWidget* page() const { return m_page; }
    QString location() const { return m_location; }

    // The header strip fills this 46 px band of the wide frame (16 px side margins, bottom border).
    // The shell owns `strip`; it survives switches between the wide and the narrow frame.
    void setHeaderStrip(QWidget* strip);
    QWidget* headerStrip() const { return m_headerStrip; }

    // ---- state
    bool isNarrow() const { return m_narrow; }
    bool isSidebarExpanded() const { return m_isSidebarExpanded; }
    bool isAdminSidebarCollapsed() const { return m_isAdminSidebarCollapsed; }
    void setSidebarExpanded(bool expanded);
    void setAdminSidebarCollapsed(bool collapsed);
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
    // The four texts of the status bar, in order (empty in the narrow frame, which has none).
    QStringList statusTexts() const;

    // ---- loaders; each gives false when its read failed, and then keeps the values it had
    // The overview and the tenant list, each read on its own.
    QCoro::Task<bool> loadLivePlatformOverview();
    QCoro::Task<bool> loadPlatformOverview();
    QCoro::Task<bool> loadPlatformTenants();
    QCoro::Task<bool> loadUnreadNotificationsCount();
    QCoro::Task<bool> loadLiveBranches(std::optional<QString> schoolId = std::nullopt);

    // ---- actions
    void execute(const ShellCommand& command);
    void handleIntent(ShellIntent intent, int tabIndex = -1);
    // F5 / Ctrl+R: reloads the overview, tenants and unread count and says how it went, then runs
    // one synchronisation pass when the engine is registered and not already in one.
    QCoro::Task<> refreshOnlineData();
    void signOut();

    SchoolErpSidebar* schoolSidebar() const { return m_schoolSidebar; }
    SuperAdminSidebar* platformSidebar() const { return m_platformSidebar; }
    bool isDrawerOpen() const;
    void openDrawer();
    void closeDrawer();
    // The narrow frame's app bar parts: "title", "menu", "notifications", "badge", "settings", "more".
    QWidget* appBarPart(const QString& name) const;

signals:
    // After every state update; the header strip rebuilds from the shell's state and derived values.
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> reloadLiveData();
    QCoro::Task<> synchroniseOutbox();
    void start();
    void bindKeys();
    void onAuthState();
    void rebuildFrame();
    QWidget* buildWideFrame();
    QWidget* buildNarrowFrame();
    QWidget* buildStatusBar(QWidget* parent);
    QWidget* buildAppBar(QWidget* parent);
    QWidget* createSidebar(bool inDrawer);
    void stateUpdated();
    void updateSidebarInputs();
    void updateStatusBar();
    void updateAppBar();
    void openDialog(const ShellCommand& command);
    void navigate(const QString& location);
    void runAutomaticUpdateCheck();
    bool windowIsNarrow() const;

    // state
    bool m_isSidebarExpanded = true;
    bool m_isAdminSidebarCollapsed = false;
    std::optional<PlatformOverviewModel> m_platformOverview;
    QList<PlatformTenantItem> m_platformTenants;
    bool m_platformTenantsFailed = false;
    QList<CampusBranchModel> m_liveBranches;
    int m_unreadNotificationsCount = 0;
    QHash<QString, QString> m_readFailures; // live read -> why it last failed
    QString m_selectedCampusName = kAllCampuses;
    std::optional<QString> m_selectedCampusId;
    QMetaObject::Connection m_authListener;

    // frame
    bool m_narrow = false;
    bool m_frameBuilt = false;
    bool m_frameIsPlatformView = false;
    bool m_firstFrameSeen = false;
    QString m_location = QStringLiteral("/");
    QPointer<QWidget> m_page;
    QWidget* m_pageHost = nullptr;
    QBoxLayout* m_pageLayout = nullptr;
    QPointer<QWidget> m_headerStrip;
    QWidget* m_headerSlot = nullptr;
    QPointer<QWidget> m_frame;
    QPointer<SchoolErpSidebar> m_schoolSidebar;
    QPointer<SuperAdminSidebar> m_platformSidebar;
    QString m_platformActiveKey; // empty: the sidebar's own first entry
    QList<QPointer<QLabel>> m_statusLabels;
    QPointer<QWidget> m_drawer;
    QHash<QString, QPointer<QWidget>> m_appBarParts;
};
