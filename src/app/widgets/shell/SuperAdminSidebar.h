#pragma once

#include "app/widgets/shell/ShellCommand.h"
#include "app/widgets/shell/SidebarModel.h"
#include "app/widgets/shell/SidebarWidgets.h"

#include <QHash>
#include <QPointer>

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
class SuperAdminSidebar final : public AnimatedSidebarFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SuperAdminSidebar)

public:
    static const QColor& accent();

    explicit SuperAdminSidebar(QWidget* parent = nullptr);

    void setInputs(const PlatformSidebarInputs& inputs);
    const PlatformSidebarInputs& inputs() const { return m_inputs; }

    QString activeKey() const { return m_activeKey; }
    SidebarEntryButton* entryButton(const QString& key) const;
    // Category titles as shown (upper case); empty when collapsed.
    QStringList categoryTitles() const;
    // "header", "collapse", "switchSchool", "tenantRow", "schoolDashboard", "settings", "signOut",
    // "userName", "userInitials".
    QWidget* part(const QString& name) const;

signals:
    void commandRequested(const ShellCommand& command);
    void toggleCollapseRequested();

private:
    void rebuild();
    void refreshActive();
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildEntries(QWidget* parent);
    QWidget* buildFooter(QWidget* parent);
    void remember(const QString& name, QWidget* widget);

    PlatformSidebarInputs m_inputs;
    bool m_built = false;
    QString m_activeKey = QStringLiteral("overview");
    QHash<QString, QPointer<SidebarEntryButton>> m_entries;
    QHash<QString, QPointer<QWidget>> m_parts;
    QStringList m_categoryTitles;
};
