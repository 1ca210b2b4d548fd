#pragma once

#include "app/widgets/shell/NavigationSidebar.h"
#include "app/widgets/shell/SidebarModel.h"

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
class SchoolErpSidebar final : public NavigationSidebar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchoolErpSidebar)

public:
    // Built once, from the inputs it first shows.
    explicit SchoolErpSidebar(const SchoolSidebarInputs& inputs = {}, QWidget* parent = nullptr);

    void setInputs(const SchoolSidebarInputs& inputs);
    const SchoolSidebarInputs& inputs() const { return m_inputs; }
    // Highlights the entry that the route names; a route that names none keeps the highlight.
    void syncWithRoute(const QString& route);

    QStringList visibleEntryKeys() const;
    // Named parts (part()): "header", "collapse", "platformMenu", "switchSchool", "campus",
    // "quickFind", "platformSection", "settings", "signOut".

private:
    void rebuild();
    void tap(const SidebarEntry& entry);
    QWidget* buildHeader();
    QWidget* buildContext();
    QWidget* buildEntries();
    QWidget* buildFooter();
    void addEntry(const SidebarEntry& entry, QBoxLayout* layout, QWidget* parent);

    SchoolSidebarInputs m_inputs;
    bool m_built = false;
    bool m_platformSectionExpanded = true;
};
