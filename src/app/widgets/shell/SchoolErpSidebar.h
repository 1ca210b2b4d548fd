#pragma once

#include "app/widgets/shell/ShellCommand.h"
#include "app/widgets/shell/SidebarModel.h"
#include "app/widgets/shell/SidebarWidgets.h"

#include <QHash>
#include <QPointer>

class QAbstractButton;

// What the shell hands the school sidebar at every rebuild.
struct SchoolSidebarInputs {
    OptionalShellUser user;
    bool isCollapsed = false;
    bool canToggleCollapse = true; // false inside the narrow frame's drawer
    SidebarBadgeCounts badges;
    QString schoolName;
    QString campusName; // empty: all campuses

    bool operator==(const SchoolSidebarInputs&) const = default;
};

// The school view's navigation column: school and campus context, quick find, module entries
// (locked where the guard refuses the user), the super administrator's platform section, and the
// signed-in user. It acts only by asking the shell through commandRequested.
class SchoolErpSidebar final : public AnimatedSidebarFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchoolErpSidebar)

public:
    explicit SchoolErpSidebar(QWidget* parent = nullptr);

    void setInputs(const SchoolSidebarInputs& inputs);
    const SchoolSidebarInputs& inputs() const { return m_inputs; }
    // Highlights the entry that the route names; a route that names none keeps the highlight.
    void syncWithRoute(const QString& route);

    QString activeKey() const { return m_activeKey; }
    bool isPlatformSectionExpanded() const { return m_platformSectionExpanded; }
    // The entry as shown now; null when it is not shown.
    SidebarEntryButton* entryButton(const QString& key) const;
    QStringList visibleEntryKeys() const;
    // Named parts, for the shell's tests and keyboard users: "header", "collapse", "platformMenu",
    // "switchSchool", "campus", "quickFind", "platformSection", "settings", "signOut".
    QWidget* part(const QString& name) const;

signals:
    void commandRequested(const ShellCommand& command);
    void toggleCollapseRequested();

private:
    void rebuild();
    void refreshActive();
    void tap(const SidebarEntry& entry);
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildContext(QWidget* parent);
    QWidget* buildEntries(QWidget* parent);
    QWidget* buildFooter(QWidget* parent);
    void addEntry(const SidebarEntry& entry, QLayout* layout, QWidget* parent);
    void remember(const QString& name, QWidget* widget);

    SchoolSidebarInputs m_inputs;
    bool m_built = false;
    QString m_activeKey = QStringLiteral("dashboard");
    bool m_platformSectionExpanded = true;
    QHash<QString, QPointer<SidebarEntryButton>> m_entries;
    QHash<QString, QPointer<QWidget>> m_parts;
};
