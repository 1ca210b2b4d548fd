#pragma once

#include "app/widgets/header/HeaderRules.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class ClickableFrame;
class HeaderStripHost;
class QHBoxLayout;
class QLabel;
class QToolButton;
class SwitcherMenu;

// The band under the title bar of the wide frame: platform chip, school and campus switchers and
// search on the left; quick actions, notifications, help, theme, settings, About, the user and
// sign-out on the right. It adapts to its own width at 1200, 1500 and 1650 px and shows the host's
// values as of its last refresh().
class HeaderStrip final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeaderStrip)

public:
    explicit HeaderStrip(HeaderStripHost& host, QWidget* parent = nullptr);
    // The strip owns `host`.
    HeaderStrip(std::unique_ptr<HeaderStripHost> host, QWidget* parent);
    ~HeaderStrip() override;

    // Reads the host again; the host calls it after every state update.
    void refresh();

    // Parts by name: "platformChip", "school", "schoolLabel", "campus", "campusLabel", "campusIcon",
    // "searchIcon", "searchBox", "quickMenu", "quickRow", "bell", "badge", "help", "theme",
    // "settings", "about", "avatar", "userName", "superBadge", "signOut".
    QWidget* part(const QString& name) const { return m_parts.value(name); }
    // The buttons of the quick-action row, in order.
    QList<QToolButton*> quickButtons() const;

    // The menus open under their buttons; they are returned for callers that drive them.
    SwitcherMenu* openSchoolMenu();
    SwitcherMenu* openCampusMenu();
    SwitcherMenu* openQuickActionsMenu();

    // What a choice in each menu does.
    QCoro::Task<> chooseSchool(QString value);
    QCoro::Task<> chooseCampus(QString value);
    void chooseQuickAction(const QString& value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void applyLayout();
    void rebuildQuickActions();
    void refreshTheme();
    QCoro::Task<> openNotifications();
    QToolButton* iconButton(const QString& name, const QString& glyph, const QString& tooltip);
    ClickableFrame* switcherButton(const QString& name, const QString& glyph);
    void addActiveSchoolRow(SwitcherMenu& menu) const;
    void addSchoolSwitchRows(SwitcherMenu& menu) const;

    std::unique_ptr<HeaderStripHost> m_ownedHost;
    HeaderStripHost& m_host;
    HeaderLayout m_layout;
    QList<QuickAction> m_quickActions;
    bool m_quickActionsBuilt = false;
    QHash<QString, QPointer<QWidget>> m_parts;
    QWidget* m_quickRow = nullptr;
    QHBoxLayout* m_quickRowLayout = nullptr;
};
