/*
 * Lays out the application's main view around a page handed in through setPage(): a wide frame
 * with title bar, header strip, sidebar and status bar, or a narrow one with an app bar and a
 * drawer. The page host and the header slot live as long as the shell, while rebuildFrame()
 * replaces what surrounds them. ShellState holds the data, and its changed signal leads to
 * stateUpdated(), which either rebuilds the frame or refreshes the parts in place. Sidebar
 * commands, and the shortcuts that navigate or open the settings, meet in execute(). Coroutines
 * check a guarded pointer after waiting, since the shell may be gone by then.
 */
#include "app/widgets/shell/DesktopShell.h"

#include "app/router/AppRoutes.h"
#include "app/widgets/header/HeaderStrip.h"
#include "app/widgets/header/ShellHeaderHost.h"
#include "app/widgets/settings/AppSettingsDialog.h"
#include "app/widgets/shell/BellBadge.h"
#include "app/widgets/shell/CloudStatusText.h"
#include "app/widgets/shell/QuickFindDialog.h"
#include "app/widgets/shell/SchoolErpSidebar.h"
#include "app/widgets/shell/ShellPlatformDialogs.h"
#include "app/widgets/shell/SuperAdminSidebar.h"
#include "app/window/SystemTrayController.h"
#include "core/constants/ProductName.h"
#include "core/di/ServiceLocator.h"
#include "core/navigation/Navigation.h"
#include "core/network/ApiConstants.h"
#include "core/platform/UrlOpener.h"
#include "core/updater/AppUpdateService.h"
#include "features/auth/data/models/AuthSession.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/productivity/presentation/GlobalSearchDialog.h"
#include "features/productivity/presentation/KeyboardShortcutsDialog.h"
#include "features/productivity/services/RecordSearchReads.h"
#include "features/updater/presentation/AppUpdatePrompt.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/CustomWindowTitleBar.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/UnsavedWorkQuestion.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
using Kind = ShellCommand::Kind;
using namespace std::chrono_literals;

const QString kWindowTitle = ProductName::windowTitle();

QString statusStyle(const QColor& color, int weight) {
    return QStringLiteral("color: %1; font-size: 11px; font-weight: %2;").arg(color.name()).arg(weight);
}

QLabel* statusLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Names from the data are shown as typed; with automatic detection, text that looks like
    // markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A round badge with a count over the corner of a tool button.
class CountBadge final : public QLabel {
public:
    // With the height fixed at 16 and a minimum width of 16, a single digit stays compact and a
    // longer count only grows sideways when bellbadge::show() adjusts the size. It starts hidden
    // until there is something to show.
    explicit CountBadge(QWidget* parent)
        : QLabel(parent) {
        setAlignment(Qt::AlignCenter);
        // The badge lies over the bell, so clicks on it must fall through to the button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(16);
        setMinimumWidth(16);
        hide();
    }
};
} // namespace

// The caller gets the shell through its base class; as with other Qt widgets, a given parent owns
// it.
ShellFrame* createDesktopShell(QWidget* parent) {
    return new DesktopShell(parent);
}

DesktopShell::DesktopShell(QWidget* parent)
    : ShellFrame(parent) {
    setObjectName(QStringLiteral("DesktopShell"));
    // The shell must be able to hold the focus itself, because its shortcuts work only while the
    // focus is on it or inside it.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);

    // The page host and the header slot are made once and start as direct children of the shell;
    // rebuildFrame() moves them into each new frame, so neither may be created there.
    m_pageHost = new QWidget(this);
    m_pageHost->setObjectName(QStringLiteral("pageHost"));
    m_pageLayout = new QVBoxLayout(m_pageHost);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_headerSlot = new QWidget(this);
    m_headerSlot->setObjectName(QStringLiteral("headerStripSlot"));
    m_headerSlot->setFixedHeight(kHeaderStripHeight);
    auto* headerLayout = new QHBoxLayout(m_headerSlot);
    headerLayout->setContentsMargins(16, 0, 16, 1); // the bottom pixel is the border
    // Needs the slot and its layout from the lines above, since setHeaderStrip() adds the strip to
    // that layout.
    setHeaderStrip(ShellHeaderHost::createStrip(*this));

    connect(&m_state, &ShellState::changed, this, &DesktopShell::stateUpdated);
    connect(&m_state, &ShellState::networkStatusChanged, this, &DesktopShell::updateStatusBar);
    // Signed out from elsewhere (the server ended the session): the login page says why.
    connect(&m_state, &ShellState::sessionEnded, this, [this] { navigate(QStringLiteral("/auth")); });
    // Edits typed when the server ends the session are kept for the same user and school, before the
    // pages that hold them go with the shell.
    m_keptEdits = new KeptEditsHandOver([this](const QString& route) { navigate(route); }, this);
    // The connection is tried once, so AuthBloc has to be registered before the shell is built for
    // edits to be kept.
    if (ServiceLocator::instance().isRegistered<AuthBloc>())
        connect(&sl<AuthBloc>(), &AuthBloc::sessionEndedByServer, this,
                [this] { m_keptEdits->keepFrom(m_pageHost, m_pagePath); });
    // A sidebar marks the entry it was clicked on; a page that kept its edits keeps the mark.
    connect(&appRouter(), &AppRouter::stayed, this, [this] {
        if (m_schoolSidebar)
            m_schoolSidebar->syncWithRoute(m_location);
    });
    bindKeys();
    // rebuildFrame() reads m_narrow and does not measure the window itself, so this has to be set
    // before a frame is built.
    m_narrow = windowIsNarrow();
    // The sidebars work out their colours once, when they are built: a new frame (page and header
    // strip kept) is how they take a new theme.
    themedstyle::follow(this, [this](const ThemeColors&) { rebuildFrame(); });
}

void DesktopShell::showEvent(QShowEvent* event) {
    ShellFrame::showEvent(event);
    // Taken at each show, not just the first, so that the shell's shortcuts respond without a
    // click into it.
    setFocus(Qt::OtherFocusReason);
    // Later shows, for example after the window was hidden, must not repeat the update check or
    // open the local store again.
    if (m_firstFrameSeen)
        return;
    m_firstFrameSeen = true;
    // After the first frame has been painted.
    QTimer::singleShot(0, this, &DesktopShell::runAutomaticUpdateCheck);
    // A zero timer runs once control is back in the event loop, so the work does not hold up this
    // show. Naming the state as context drops the call if the state is destroyed first.
    QTimer::singleShot(0, &m_state, &ShellState::openLocalStore);
}

void DesktopShell::runAutomaticUpdateCheck() {
    auto& locator = ServiceLocator::instance();
    if (!locator.isRegistered<AppUpdateService>())
        return;
    AppUpdatePrompt::promptUpdateIfAvailable(locator.get<AppUpdateService>(), this, false);
}

// Gives the texts of the labels now in the status bar. The list is empty in the narrow frame,
// because rebuildFrame() clears the labels and only buildStatusBar() adds new ones.
QStringList DesktopShell::statusTexts() const {
    QStringList texts;
    for (const auto& label : m_statusLabels) {
        if (label)
            texts << label->text();
    }
    return texts;
}

void DesktopShell::stateUpdated() {
    // Compares the present situation with the one the frame was built for. On entering the
    // platform view, isPlatformView() is true while m_frameIsPlatformView is still false, so the
    // frame is rebuilt with the other sidebar. Before the first frame the other branch runs, where
    // the update methods skip parts that do not exist.
    if (m_frameBuilt && (windowIsNarrow() != m_narrow || m_state.isPlatformView() != m_frameIsPlatformView)) {
        m_narrow = windowIsNarrow();
        rebuildFrame();
    } else {
        updateSidebarInputs();
        updateStatusBar();
        updateAppBar();
    }
    // Sent last, so listeners find the frame already matching the new state.
    emit stateChanged();
}

bool DesktopShell::windowIsNarrow() const {
    // The window's width, not this widget's: the breakpoint follows the whole window.
    const QWidget* topLevel = window();
    // The comparison is strict: a window exactly kNarrowBreakpoint wide gets the wide frame.
    return topLevel->width() < kNarrowBreakpoint;
}

void DesktopShell::resizeEvent(QResizeEvent* event) {
    ShellFrame::resizeEvent(event);
    // Only crossing the breakpoint costs a rebuild; other size changes are left to the layouts.
    // m_narrow changes first because rebuildFrame() chooses the frame by it.
    if (windowIsNarrow() != m_narrow) {
        m_narrow = windowIsNarrow();
        rebuildFrame();
        emit stateChanged();
    }
    // The drawer is in no layout, so while open it has to be resized by hand; a closed one gets
    // its geometry in openDrawer().
    if (m_drawer && m_drawer->isVisible())
        m_drawer->setGeometry(rect());
}

// ---- frame

void DesktopShell::rebuildFrame() {
    // Set before anything is built: from now on stateUpdated() may rebuild, and it compares
    // against the view recorded here.
    m_frameBuilt = true;
    m_frameIsPlatformView = m_state.isPlatformView();
    // Keep the page and the header strip; everything else of the old frame goes.
    m_pageHost->setParent(this);
    // Deleting the old frame deletes its children too, so both widgets have to be moved out before
    // deleteLater() is called on it.
    m_headerSlot->setParent(this);
    m_pageHost->hide();
    // The page host is shown again below for either frame, the header slot only by
    // buildWideFrame(), so the strip stays hidden in the narrow one.
    m_headerSlot->hide();
    if (m_drawer) {
        m_drawer->hide();
        m_drawer->deleteLater();
    }
    if (m_frame) {
        m_frame->hide();
        // Deferred deletion lets a signal from a widget of the old frame finish its delivery if it
        // was what led here.
        m_frame->deleteLater();
    }
    // The platform sidebar's highlight follows taps, not the route: the new sidebar takes it over.
    if (m_platformSidebar)
        m_platformActiveKey = m_platformSidebar->activeKey();
    // Runs after the key was taken over above, so leaving the platform view forgets the highlight,
    // while a change of theme or width within it keeps the highlight.
    if (!m_frameIsPlatformView)
        m_platformActiveKey.clear();
    // The old widgets exist until the event loop deletes them. Dropping the references now makes
    // the update calls at the end reach only the new parts.
    m_statusLabels.clear();
    m_appBarParts.clear();
    m_schoolSidebar = nullptr;
    m_platformSidebar = nullptr;

    // A widget takes one layout at a time, so the old one must go before a new one can be
    // installed. Deleting a layout leaves its widgets alone, and on the first build there is none
    // to delete.
    delete layout();
    auto* root = new QVBoxLayout(this);
    // The frame's parts must not hold the window above the narrow breakpoint.
    root->setSizeConstraint(QLayout::SetNoConstraint);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_frame = m_narrow ? buildNarrowFrame() : buildWideFrame();
    root->addWidget(m_frame);
    m_pageHost->show();
    // These have to follow the build, which creates the sidebar and fills the label and app bar
    // lists; each of them passes over what the chosen frame lacks.
    updateSidebarInputs();
    updateStatusBar();
    updateAppBar();
}

// Each sidebar is built from the inputs it shows and where it is shown, so it is laid out and
// styled once.
QWidget* DesktopShell::createSidebar(bool inDrawer, QWidget* parent) {
    QWidget* sidebar = nullptr;
    if (m_state.isPlatformView()) {
        m_platformSidebar = new SuperAdminSidebar(platformSidebarInputs(inDrawer), parent);
        // An empty key means there is no highlight to carry over, and the new sidebar keeps the
        // one it starts with.
        if (!m_platformActiveKey.isEmpty())
            m_platformSidebar->setActiveKey(m_platformActiveKey);
        connect(m_platformSidebar, &SuperAdminSidebar::commandRequested, this, &DesktopShell::execute);
        // The sidebar only asks; the flag lives in the state and comes back to the sidebar through
        // platformSidebarInputs().
        connect(m_platformSidebar, &SuperAdminSidebar::toggleCollapseRequested, this,
                [this] { m_state.setAdminSidebarCollapsed(!m_state.isAdminSidebarCollapsed()); });
        sidebar = m_platformSidebar;
    } else {
        m_schoolSidebar = new SchoolErpSidebar(schoolSidebarInputs(inDrawer), parent);
        connect(m_schoolSidebar, &SchoolErpSidebar::commandRequested, this, &DesktopShell::execute);
        connect(m_schoolSidebar, &SchoolErpSidebar::toggleCollapseRequested, this,
                [this] { m_state.setSidebarExpanded(!m_state.isSidebarExpanded()); });
        sidebar = m_schoolSidebar;
    }
    // Remembered on the widget because updateSidebarInputs() has to compose later inputs for the
    // same placement.
    sidebar->setProperty("inDrawer", inDrawer);
    return sidebar;
}

SidebarBadgeCounts DesktopShell::sidebarBadges() const {
    SidebarBadgeCounts badges;
    // Counts only while they are known: a forgotten read shows no badge, a failed one shows that
    // the count is not known.
    if (const std::optional<PlatformOverviewModel> overview = m_state.knownPlatformOverview())
        badges = {overview->pendingApplications, overview->supportTickets, overview->contactInquiries};
    else
        badges.unknown = m_state.platformOverviewRead().phase() == ReadStatus::Phase::Failed;
    return badges;
}

SchoolSidebarInputs DesktopShell::schoolSidebarInputs(bool inDrawer) const {
    // The school flag says expanded and the input wants collapsed, hence the negation: an expanded
    // sidebar passes false. In the drawer the sidebar is shown in full whatever the flag says.
    return {m_state.user(),
            inDrawer ? false : !m_state.isSidebarExpanded(),
            !inDrawer,
            sidebarBadges(),
            m_state.schoolName(),
            m_state.selectedCampusName()};
}

PlatformSidebarInputs DesktopShell::platformSidebarInputs(bool inDrawer) const {
    // There may be no session, in which case the tenant name is left empty.
    const AuthSession* current = m_state.session();
    return {m_state.user(), inDrawer ? false : m_state.isAdminSidebarCollapsed(), !inDrawer, sidebarBadges(),
            current ? current->tenant.name : QString()};
}

// createSidebar() makes one of the two kinds per frame and rebuildFrame() clears both pointers
// first, so at most one branch runs; before the first frame neither does.
void DesktopShell::updateSidebarInputs() {
    if (m_schoolSidebar) {
        m_schoolSidebar->setInputs(schoolSidebarInputs(m_schoolSidebar->property("inDrawer").toBool()));
        m_schoolSidebar->syncWithRoute(m_location);
    }
    if (m_platformSidebar)
        m_platformSidebar->setInputs(platformSidebarInputs(m_platformSidebar->property("inDrawer").toBool()));
}

QWidget* DesktopShell::buildWideFrame() {
    auto* frame = new QWidget(this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* titleBar = new CustomWindowTitleBar(kWindowTitle, true, frame);
    // Without a tray controller the title bar gets no such action. The controller is looked up
    // again when the action runs, so nothing is captured that could go stale.
    if (ServiceLocator::instance().isRegistered<SystemTrayController>())
        titleBar->setHideToTrayAction([] { sl<SystemTrayController>().hideToTray(); });
    column->addWidget(titleBar);

    m_headerSlot->setParent(frame);
    themedstyle::set(m_headerSlot, [](const ThemeColors& theme) {
        return QStringLiteral("#headerStripSlot { background: %1; border-bottom: 1px solid %2; }")
            .arg(theme.appBar.name(), theme.divider.name());
    });
    m_headerSlot->setAttribute(Qt::WA_StyledBackground);
    // Changing a widget's parent hides it, so it needs an explicit show even if it was visible in
    // the old frame.
    m_headerSlot->show();
    column->addWidget(m_headerSlot);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(createSidebar(false, frame));
    m_pageHost->setParent(frame);
    row->addWidget(m_pageHost, 1);
    column->addLayout(row, 1);
    column->addWidget(buildStatusBar(frame));
    return frame;
}

QWidget* DesktopShell::buildStatusBar(QWidget* parent) {
    const ThemeColors& theme = AppTheme::current();
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("statusBar"));
    scroll->setFixedHeight(kStatusBarHeight);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The line fills the bar while there is room and keeps its minimum width when there is not, at
    // which point the horizontal scroll bar appears.
    scroll->setWidgetResizable(true);
    themedstyle::set(scroll, [](const ThemeColors& theme) {
        return QStringLiteral("#statusBar { background: %1; border-top: 1px solid %2; }"
                              "#statusBar > QWidget > QWidget { background: transparent; }"
                              "QScrollBar:horizontal { height: 3px; }")
            .arg(theme.appBar.name(), theme.divider.name());
    });
    // Made without a parent; setWidget() below hands it to the scroll area.
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(24);
    // Colours and weights depend only on the theme and the platform view, and a change of either
    // builds a new frame, so they are set here once; updateStatusBar() sets the texts and the
    // connectivity colour, which follows the connectivity service.
    const QColor grey = theme.textMuted;
    const bool platformView = m_state.isPlatformView();
    const struct {
        QColor color;
        int weight;
    } looks[] = {{platformView ? theme.primary : grey, platformView ? 600 : 400},
                 {grey, 500},
                 {grey, 400},
                 {grey, 400}};
    // The position in the list ties a label to its text: index 0 takes the platform accent and
    // index 1 is recoloured by updateStatusBar(). Changing the number or order of labels means
    // changing that method and ShellState::statusTexts() as well.
    for (int i = 0; i < 4; ++i) {
        auto* label = statusLabel(line);
        label->setObjectName(QStringLiteral("statusText%1").arg(i + 1));
        label->setStyleSheet(statusStyle(looks[i].color, looks[i].weight));
        m_statusLabels.append(label);
        row->addWidget(label);
    }
    row->addStretch(1);
    scroll->setWidget(line);
    return scroll;
}

void DesktopShell::updateStatusBar() {
    // The narrow frame has no status bar and leaves the list empty.
    if (m_statusLabels.size() != 4)
        return;
    const QStringList texts = m_state.statusTexts();
    for (int i = 0; i < 4; ++i)
        m_statusLabels[i]->setText(texts.value(i));
    const CloudStatusText cloud = CloudStatusText::of(m_state.networkStatus(), AppTheme::current());
    // A new style sheet replaces the whole former one, so the weight of 500 given in
    // buildStatusBar() has to be repeated along with the colour.
    m_statusLabels[1]->setStyleSheet(statusStyle(cloud.color, 500));
}

QWidget* DesktopShell::buildNarrowFrame() {
    auto* frame = new QWidget(this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar(frame));
    m_pageHost->setParent(frame);
    column->addWidget(m_pageHost, 1);

    // The drawer: a dimmed backdrop over the shell with the sidebar at the left.
    auto* drawer = new QWidget(this);
    // The drawer is a child of the shell rather than of the frame, so it can cover the whole
    // shell. For the same reason rebuildFrame() has to delete it separately.
    drawer->setObjectName(QStringLiteral("drawer"));
    drawer->setAttribute(Qt::WA_StyledBackground);
    drawer->setStyleSheet(QStringLiteral("#drawer { background: rgba(0,0,0,110); }"));
    auto* drawerRow = new QHBoxLayout(drawer);
    drawerRow->setContentsMargins(0, 0, 0, 0);
    drawerRow->setSpacing(0);
    drawerRow->addWidget(createSidebar(true, drawer));
    // An invisible button fills the space beside the sidebar, so a click anywhere there closes the
    // drawer. It takes no focus, which stays where it was.
    auto* backdrop = new QToolButton(drawer);
    backdrop->setObjectName(QStringLiteral("drawerBackdrop"));
    backdrop->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    backdrop->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    backdrop->setFocusPolicy(Qt::NoFocus);
    connect(backdrop, &QToolButton::clicked, this, &DesktopShell::closeDrawer);
    drawerRow->addWidget(backdrop, 1);
    // Hidden explicitly, as it would otherwise appear together with the shell.
    drawer->hide();
    m_drawer = drawer;
    return frame;
}

QWidget* DesktopShell::buildAppBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    themedstyle::set(bar, [](const ThemeColors& theme) {
        return QStringLiteral("#appBar { background: %1; border-bottom: 1px solid %2; }")
            .arg(theme.appBar.name(), theme.divider.name());
    });
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    // Creates a button and enters it under its name in m_appBarParts, where appBarPart() finds it;
    // without a tooltip, the name also serves as the accessible name.
    const auto button = [&](const QString& name, const QString& glyph, const QString& tooltip) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setIcon(AppIcons::icon(glyph, &ThemeColors::text));
        b->setIconSize(QSize(22, 22));
        b->setFixedSize(40, 40);
        b->setToolTip(tooltip);
        b->setAccessibleName(tooltip.isEmpty() ? name : tooltip);
        b->setCursor(Qt::PointingHandCursor);
        m_appBarParts.insert(name, b);
        return b;
    };
    auto* menu =
        button(QStringLiteral("menu"), QStringLiteral("menu"), QStringLiteral("Open navigation menu"));
    connect(menu, &QToolButton::clicked, this, &DesktopShell::openDrawer);
    row->addWidget(menu);
    auto* title = new QLabel(bar);
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600;"));
    // An ignored width hint keeps a long school name from widening the bar; updateAppBar()
    // shortens the text instead.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_appBarParts.insert(QStringLiteral("title"), title);
    row->addWidget(title, 1);

    auto* bell = button(QStringLiteral("notifications"), QStringLiteral("notifications"),
                        QStringLiteral("Announcements & Notifications"));
    auto* badge = new CountBadge(bell);
    badge->setObjectName(QStringLiteral("badge"));
    // At its smallest size of 16 by 16 the badge spans x 22 to 38 and y 2 to 18 of the 40 pixel
    // button, which puts it in the upper right corner.
    badge->move(22, 2);
    m_appBarParts.insert(QStringLiteral("badge"), badge);
    connect(bell, &QToolButton::clicked, this, [this] {
        navigate(QStringLiteral("/notifications"));
        // Asks for the count again on each click, so the badge does not wait for some other
        // refresh.
        m_state.loadUnreadNotificationsCount();
    });
    row->addWidget(bell);
    auto* settings = button(QStringLiteral("settings"), QStringLiteral("settings"),
                            QStringLiteral("Application Settings"));
    connect(settings, &QToolButton::clicked, this, [this] { execute(ShellCommand::of(Kind::Settings)); });
    row->addWidget(settings);
    auto* more = button(QStringLiteral("more"), QStringLiteral("more_vert"), QStringLiteral("More options"));
    // The menu is a child of its button and so goes with the app bar when the frame is replaced.
    auto* moreMenu = new QMenu(more);
    moreMenu->addAction(QStringLiteral("About"), this, [this] { ShellPlatformDialogs::showAbout(this); });
    moreMenu->addAction(QStringLiteral("Sign out"), this, &DesktopShell::signOut);
    more->setMenu(moreMenu);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    row->addWidget(more);
    return bar;
}

void DesktopShell::updateAppBar() {
    // In the wide frame the map is empty; the lookups then give null and both blocks are skipped.
    if (auto* title = qobject_cast<QLabel*>(m_appBarParts.value(QStringLiteral("title")).data())) {
        const QString text =
            m_state.isPlatformView() ? QStringLiteral("Platform Admin") : m_state.schoolName();
        // Shortens to the label's width but never to less than 60 pixels: a width of 35 counts as
        // 60, one of 200 stays 200. The label then holds only the shortened text, so the full one
        // is kept in the tooltip and the property.
        title->setText(title->fontMetrics().elidedText(text, Qt::ElideRight, qMax(60, title->width())));
        title->setToolTip(text);
        title->setProperty("fullText", text);
    }
    if (auto* badge = qobject_cast<QLabel*>(m_appBarParts.value(QStringLiteral("badge")).data())) {
        bellbadge::show(*badge, m_state.unreadNotificationsCount(), m_state.unreadCountUnknown());
    }
}

QWidget* DesktopShell::appBarPart(const QString& name) const {
    return m_appBarParts.value(name);
}

bool DesktopShell::isDrawerOpen() const {
    return m_drawer && m_drawer->isVisible();
}

void DesktopShell::openDrawer() {
    if (!m_drawer)
        return;
    // The shell may have been resized while the drawer was closed, and resizeEvent() follows only
    // a visible one.
    m_drawer->setGeometry(rect());
    m_drawer->show();
    m_drawer->raise();
}

void DesktopShell::closeDrawer() {
    if (m_drawer)
        m_drawer->hide();
}

// ---- page

void DesktopShell::setPage(QWidget* page, const RouteLocation& location) {
    // Passing the current page again only updates its location; without the comparison the page
    // would be deleted here while still in use.
    if (m_page && m_page != page) {
        m_pageLayout->removeWidget(m_page);
        m_page->hide();
        // A page that has been given another parent in the meantime is left to that parent; one
        // still in the page host is deleted here.
        if (m_page->parentWidget() == m_pageHost)
            m_page->deleteLater();
    }
    // A null page leaves the host empty, but the location is still recorded so that the sidebar
    // can follow it.
    m_page = page;
    m_location = location.location;
    m_pagePath = location.path;
    if (page) {
        if (page->parentWidget() != m_pageHost)
            page->setParent(m_pageHost);
        m_pageLayout->addWidget(page);
        page->show();
        // Kept edits are offered only now that the page sits in the shell, and by path, the same
        // value keepFrom() was given for the page.
        m_keptEdits->offerTo(page, location.path);
    }
    if (m_schoolSidebar)
        m_schoolSidebar->syncWithRoute(m_location);
}

void DesktopShell::setHeaderStrip(QWidget* strip) {
    // Without this check, handing in the present strip again would schedule it for deletion and
    // then put it back.
    if (m_headerStrip == strip)
        return;
    if (m_headerStrip)
        m_headerStrip->deleteLater();
    m_headerStrip = strip;
    if (strip) {
        strip->setParent(m_headerSlot);
        m_headerSlot->layout()->addWidget(strip);
        strip->show();
    }
}

// ---- keys and commands

void DesktopShell::bindKeys() {
    for (const ShellKeyBinding& binding : ShellNavigation::keyBindings()) {
        auto* shortcut = new QShortcut(binding.keys, this);
        // Only while the focus is inside the shell, so a dialog drawn over it keeps its own keys.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Copied because the lambda outlives the loop and must not refer to the loop's binding.
        const ShellIntent intent = binding.intent;
        const int tabIndex = binding.tabIndex;
        connect(shortcut, &QShortcut::activated, this,
                [this, intent, tabIndex] { handleIntent(intent, tabIndex); });
        if (intent == ShellIntent::NavigateTab) {
            // Only the main-row digits move between modules. Without a binding of its own, Ctrl with a
            // keypad digit would fall back to the main-row shortcut, so it gets one that does nothing.
            const QKeyCombination main = binding.keys[0];
            auto* keypad = new QShortcut(
                QKeySequence(QKeyCombination(main.keyboardModifiers() | Qt::KeypadModifier, main.key())),
                this);
            keypad->setContext(Qt::WidgetWithChildrenShortcut);
        }
    }
}

// The tab index matters only to NavigateTab. Refresh starts a coroutine that is not awaited, so
// the key press returns at once.
void DesktopShell::handleIntent(ShellIntent intent, int tabIndex) {
    switch (intent) {
    case ShellIntent::RefreshSync:
        refreshOnlineData();
        break;
    case ShellIntent::Save:
        saveCurrentPage();
        break;
    case ShellIntent::GlobalSearch:
        GlobalSearchDialog::show(this, new RecordSearchReads(slIfRegistered<GlobalSearchCoordinator>()));
        break;
    case ShellIntent::HelpShortcuts:
        KeyboardShortcutsDialog::show(this);
        break;
    case ShellIntent::ToggleSidebar:
        m_state.toggleSidebars();
        break;
    case ShellIntent::OpenSettings:
        execute(ShellCommand::of(Kind::Settings));
        break;
    case ShellIntent::NavigateTab:
        // The destination is worked out at the key press, because the same digit can lead
        // elsewhere for another user or in the platform view.
        execute(ShellNavigation::destinationFor(tabIndex, m_state.user(), m_state.isPlatformView()));
        break;
    }
}

void DesktopShell::saveCurrentPage() {
    // A page that saves with Ctrl+S claims the key as Qt offers it to a focused widget: it gets the
    // key however the focus sits in the frame, and says itself what became of the save.
    if (m_page) {
        QKeyEvent claim(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier);
        // The event must start out ignored, so that being accepted below can only mean that the
        // page claimed the key.
        claim.ignore();
        QCoreApplication::sendEvent(m_page, &claim);
        if (claim.isAccepted()) {
            // The shortcut has already used up the user's own key event, so the page is sent a
            // press and a release of its own.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
            QCoreApplication::sendEvent(m_page, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier);
            QCoreApplication::sendEvent(m_page, &release);
            return;
        }
    }
    // Reached with no page or with one that did not claim the key.
    SnackBar::show(this, QStringLiteral("Nothing to save on this page."), SnackBar::Kind::Info, 2s);
}

// Runs the two steps in turn, not side by side; the outbox is synchronised even when the reload
// reported a failure, provided the shell still exists.
QCoro::Task<> DesktopShell::refreshOnlineData() {
    QPointer<DesktopShell> self(this);
    co_await reloadLiveData();
    if (self)
        co_await synchroniseOutbox();
}

QCoro::Task<> DesktopShell::synchroniseOutbox() {
    QPointer<DesktopShell> self(this);
    const bool completed = co_await m_state.synchroniseOutbox();
    // Only a failure is announced; a completed synchronisation adds no message here.
    if (self && !completed)
        SnackBar::show(this, QStringLiteral("Sync failed or device is offline."), SnackBar::Kind::Error, 3s);
}

QCoro::Task<> DesktopShell::reloadLiveData() {
    QPointer<DesktopShell> self(this);
    SnackBar::show(this, QStringLiteral("Refreshing live server data..."), SnackBar::Kind::Info, 1s);
    const std::optional<ShellState::RefreshOutcome> outcome = co_await m_state.reloadLiveData();
    // Without an outcome nothing more is shown than the notice above, and a destroyed shell can
    // show no message at all.
    if (!self || !outcome)
        co_return;
    if (outcome->allLoaded)
        SnackBar::show(this, outcome->message, SnackBar::Kind::Success, 2s);
    else
        SnackBar::show(this, outcome->message, SnackBar::Kind::Error, 4s);
}

void DesktopShell::navigate(const QString& location) {
    appRouter().go(location);
}

QCoro::Task<> DesktopShell::signOut() {
    // Nothing is signed out while the question is open, so a refusal, or the shell going away
    // meanwhile, leaves the session as it was.
    QPointer<DesktopShell> self(this);
    auto mayDiscardAllTask = unsavedwork::mayDiscardAll(this, QStringLiteral("Signing out"));
    const bool discard = co_await std::move(mayDiscardAllTask);
    if (!self || !discard)
        co_return;
    m_state.signOut();
    navigate(QStringLiteral("/auth"));
}

void DesktopShell::execute(const ShellCommand& command) {
    // Any command but a denied one closes the drawer first, so the page or dialog it leads to is
    // not covered; after a denial the entries stay in reach.
    if (isDrawerOpen() && command.kind != Kind::Denied)
        closeDrawer();
    switch (command.kind) {
    case Kind::None:
        return;
    case Kind::Navigate:
        navigate(command.route);
        return;
    case Kind::EnterPlatformView:
        navigate(Navigation::viewLocation(true));
        return;
    case Kind::LeavePlatformView:
        navigate(Navigation::viewLocation(false));
        return;
    case Kind::Denied:
        SnackBar::show(this, command.message, SnackBar::Kind::Error, command.duration);
        return;
    case Kind::QuickFind: {
        QPointer<DesktopShell> self(this);
        // The choice comes back as a command of its own and takes the same path as a sidebar
        // entry. It arrives later, hence the guarded pointer.
        QuickFindDialog::open(this, [self](const ShellCommand& chosen) {
            if (self)
                self->execute(chosen);
        });
        return;
    }
    case Kind::BackendAdmin:
        // Handed to the desktop as one address; nothing waits for or reports the outcome.
        UrlOpener::open(QUrl(QStringLiteral("https://%1/admin/").arg(ApiConstants::cloudHost())));
        return;
    case Kind::SignOut:
        signOut();
        return;
    // Kinds without a case of their own are taken for dialogs, so a new kind that does something
    // else needs a case above.
    default:
        openDialog(command);
        // Opening a dialog re-reads the route, so a dialog entry's highlight gives way to the route's.
        if (m_schoolSidebar)
            m_schoolSidebar->syncWithRoute(m_location);
        return;
    }
}

void DesktopShell::openDialog(const ShellCommand& command) {
    // The platform dialogs are tried first, with the overview and tenants known at this moment; a
    // true result means the command is dealt with.
    if (ShellPlatformDialogs::open(this, command.kind, m_state.knownPlatformOverview(),
                                   m_state.platformTenants()))
        return;
    // The returned task is not awaited, so execute() goes on to sync the sidebar while the
    // settings are still open.
    if (command.kind == Kind::Settings)
        AppSettingsDialog::show(this);
}
