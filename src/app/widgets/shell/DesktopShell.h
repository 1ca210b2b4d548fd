#pragma once

#include "app/router/ShellFrame.h"
#include "app/widgets/shell/KeptEditsHandOver.h"
#include "app/widgets/shell/SchoolErpSidebar.h"
#include "app/widgets/shell/ShellCommand.h"
#include "app/widgets/shell/ShellNavigation.h"
#include "app/widgets/shell/ShellState.h"
#include "app/widgets/shell/SuperAdminSidebar.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;

// The frame around every page after sign-in. Wide windows get the title bar, the header strip,
// a sidebar beside the page and the status bar; windows narrower than 600 px get an app bar with a
// drawer and the page alone. The frame shows its ShellState and rebuilds or refreshes after each of
// its updates, and turns keys, sidebar entries and quick-find choices into navigation, dialogs and
// snack bars.
class DesktopShell final : public ShellFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopShell)

public:
    static constexpr int kNarrowBreakpoint = 600;
    static constexpr int kHeaderStripHeight = 46;
    static constexpr int kStatusBarHeight = 26;

    explicit DesktopShell(QWidget* parent = nullptr);

    // The router's page and where it lives; the school sidebar follows the location.
    void setPage(QWidget* page, const RouteLocation& location) override;
    QWidget* pageParent() override { return m_pageHost; }
    QWidget* page() const { return m_page; }
    QString location() const { return m_location; }

    // The header strip fills this 46 px band of the wide frame (16 px side margins, bottom border).
    // The shell owns `strip`; it survives switches between the wide and the narrow frame.
    void setHeaderStrip(QWidget* strip);
    QWidget* headerStrip() const { return m_headerStrip; }

    bool isNarrow() const { return m_narrow; }
    // What the frame shows: sidebar flags, session-derived values, live reads and status texts.
    ShellState& state() { return m_state; }
    const ShellState& state() const { return m_state; }
    // The four texts the status bar shows (none in the narrow frame, which has no status bar).
    QStringList statusTexts() const;

    // ---- actions
    void execute(const ShellCommand& command);
    void handleIntent(ShellIntent intent, int tabIndex = -1);
    // Ctrl+S: the page saves when it saves with that key; any other page says it has nothing to save.
    void saveCurrentPage();
    // F5 / Ctrl+R: reloads the overview, tenants and unread count and says how it went, then runs
    // one synchronisation pass.
    QCoro::Task<> refreshOnlineData();
    // Signs out once any unsaved edits of the window's pages and dialogs are discarded (asked first).
    QCoro::Task<> signOut();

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
    void bindKeys();
    void rebuildFrame();
    QWidget* buildWideFrame();
    QWidget* buildNarrowFrame();
    QWidget* buildStatusBar(QWidget* parent);
    QWidget* buildAppBar(QWidget* parent);
    QWidget* createSidebar(bool inDrawer, QWidget* parent);
    SidebarBadgeCounts sidebarBadges() const;
    SchoolSidebarInputs schoolSidebarInputs(bool inDrawer) const;
    PlatformSidebarInputs platformSidebarInputs(bool inDrawer) const;
    void stateUpdated();
    void updateSidebarInputs();
    void updateStatusBar();
    void updateAppBar();
    void openDialog(const ShellCommand& command);
    void navigate(const QString& location);
    void runAutomaticUpdateCheck();
    bool windowIsNarrow() const;

    ShellState m_state;
    KeptEditsHandOver* m_keptEdits = nullptr;

    // frame
    bool m_narrow = false;
    bool m_frameBuilt = false;
    bool m_frameIsPlatformView = false;
    bool m_firstFrameSeen = false;
    QString m_location = QStringLiteral("/");
    QString m_pagePath = QStringLiteral("/"); // the path of m_location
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
