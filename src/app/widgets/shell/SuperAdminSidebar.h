#pragma once

#include "app/widgets/shell/NavigationSidebar.h"
#include "app/widgets/shell/SidebarModel.h"

// What the shell hands the platform sidebar at every rebuild.
struct PlatformSidebarInputs {
    OptionalShellUser user;
    bool isCollapsed = false;
    bool canToggleCollapse = true; // false inside the narrow frame's drawer
    SidebarBadgeCounts badges;
    QString sessionTenantName; // empty without an authenticated session

    bool operator==(const PlatformSidebarInputs&) const = default;
};

// The platform view's navigation column: the tenant context, the way back to the school view and
// five categories of platform entries. The highlight follows taps only, never the route.
class SuperAdminSidebar final : public NavigationSidebar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SuperAdminSidebar)

public:
    static const QColor& accent();

    // Built once, from the inputs it first shows.
    explicit SuperAdminSidebar(const PlatformSidebarInputs& inputs = {}, QWidget* parent = nullptr);

    void setInputs(const PlatformSidebarInputs& inputs);
    const PlatformSidebarInputs& inputs() const { return m_inputs; }

    // Category titles as shown (upper case); empty when collapsed.
    QStringList categoryTitles() const { return m_categoryTitles; }
    // Named parts (part()): "header", "collapse", "switchSchool", "tenantRow", "schoolDashboard",
    // "settings", "signOut", "userName", "userInitials".

private:
    void rebuild();
    QWidget* buildHeader();
    QWidget* buildEntries();
    QWidget* buildFooter();

    PlatformSidebarInputs m_inputs;
    bool m_built = false;
    QStringList m_categoryTitles;
};
