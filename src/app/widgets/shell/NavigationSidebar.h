#pragma once

#include "app/widgets/shell/ShellCommand.h"
#include "app/widgets/shell/SidebarWidgets.h"

#include <QHash>
#include <QPointer>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

// What the school and the platform sidebar have in common: the highlighted entry, the named parts
// that tests and keyboard users reach, and the pieces both columns are built from. A sidebar acts
// only by asking the shell through commandRequested.
class NavigationSidebar : public AnimatedSidebarFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationSidebar)

public:
    QString activeKey() const { return m_activeKey; }
    // Highlights `key`; the shell hands a rebuilt sidebar the entry its predecessor highlighted.
    void setActiveKey(const QString& key);
    // The entry as shown now; null when it is not shown.
    SidebarEntryButton* entryButton(const QString& key) const { return m_entries.value(key); }
    QWidget* part(const QString& name) const { return m_parts.value(name); }

signals:
    void commandRequested(const ShellCommand& command);
    void toggleCollapseRequested();

protected:
    NavigationSidebar(bool clipContent, const QString& initialKey, QWidget* parent);

    // Forgets the entries and parts of the column about to be replaced.
    void beginRebuild();
    void remember(const QString& name, QWidget* widget);

    // The column: header, rule, the optional block, the scrolling entries, rule, footer.
    void setColumn(QWidget* header, QWidget* block, QWidget* entries, QWidget* footer);
    // A vertically scrolling list on a transparent ground; rows go into `rows`.
    QWidget* scrollingList(const QMargins& margins, QVBoxLayout*& rows);
    // A button for an entry, registered under the entry's key; the caller decides what a click does.
    SidebarEntryButton* addEntryButton(const SidebarEntry& entry, bool collapsed, QBoxLayout* layout,
                                       QWidget* parent);

    // The collapsed header's square: a tile with the expand marker that asks to expand.
    ClickableFrame* expandButton(const QString& initials, int size, int pixelSize, const QColor& fill,
                                 const QString& tooltip, bool canToggle, QWidget* parent);
    // The expanded header's chevron, when the shell lets this sidebar collapse.
    void addCollapseButton(const QString& tooltip, bool canToggle, QHBoxLayout* row, QWidget* parent);
    // A small icon button that asks the shell for `kind`, remembered as `name`.
    QToolButton* commandButton(const QString& glyph, int size, const QString& tooltip, const QString& name,
                               ShellCommand::Kind kind, QWidget* parent);
    // The "TENANT CONTEXT" panel: the label with a "Switch School" link to the tenants directory,
    // and under it a row (building glyph, `title`, drop-down arrow) asking for `rowKind`.
    QWidget* tenantPanel(const QString& title, qreal titleSize, const QString& rowName,
                         ShellCommand::Kind rowKind, const QString& rowTooltip, QWidget* parent);

private:
    void refreshActive();

    QString m_activeKey;
    QHash<QString, QPointer<SidebarEntryButton>> m_entries;
    QHash<QString, QPointer<QWidget>> m_parts;
};
