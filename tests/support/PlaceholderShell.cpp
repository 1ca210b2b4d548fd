/*
 * Builds a frame of title bar, module rail, header and page slot, and swaps the page shown in it.
 * The constructor lays everything out once but leaves the rail buttons without icons and the
 * heading empty; setPage fills these in on each page change. A rail click only asks the router for
 * a path and touches nothing in the frame, so the highlight follows the page that was set, not the
 * button that was pressed. The rail buttons carry their route and glyph as dynamic properties,
 * which setPage reads back.
 */
#include "support/PlaceholderShell.h"

#include "app/router/AppRoutes.h"
#include "core/di/ServiceLocator.h"
#include "features/auth/domain/AuthBloc.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/CustomWindowTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct RailEntry {
    const char* path;
    const char* glyph;
};
// The rail shows its buttons in this order. Each path serves both as the router target and as the
// key matched against the route table and the current location, so it must be spelled as in
// AppRoutes::table().
constexpr RailEntry kRail[] = {
    {"/", "dashboard"},
    {"/students", "school"},
    {"/attendance", "fact_check"},
    {"/staff", "badge"},
    {"/classes", "class"},
    {"/timetable", "calendar_month"},
    {"/fees", "payments"},
    {"/exams", "grading"},
    {"/library", "local_library"},
    {"/notifications", "notifications"},
    {"/sync_center", "sync"},
};
} // namespace

PlaceholderShell::PlaceholderShell(QWidget* parent)
    : ShellFrame(parent) {
    setObjectName(QStringLiteral("PlaceholderShell"));
    const ThemeColors& c = AppTheme::current();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        new CustomWindowTitleBar(QStringLiteral("Vantora School System — Desktop Client"), true, this));

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    layout->addLayout(row, 1);

    auto* rail = new QWidget(this);
    rail->setObjectName(QStringLiteral("shellRail"));
    rail->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and border on the rail itself; a bare declaration would
    // cascade to the buttons inside it.
    rail->setStyleSheet(QStringLiteral("#shellRail { background: %1; border-right: 1px solid %2; }")
                            .arg(c.navBackground.name(), c.divider.name()));
    // 68 is the 48 px button plus the 10 px margin on either side.
    rail->setFixedWidth(68);
    auto* railLayout = new QVBoxLayout(rail);
    railLayout->setContentsMargins(10, 12, 10, 12);
    railLayout->setSpacing(6);
    const QList<RouteDefinition> routes = AppRoutes::table();
    for (const RailEntry& entry : kRail) {
        const QString path = QString::fromLatin1(entry.path);
        auto* button = new QToolButton(rail);
        button->setProperty("route", path);
        button->setProperty("glyph", QString::fromLatin1(entry.glyph));
        button->setFixedSize(48, 40);
        button->setIconSize(QSize(22, 22));
        button->setCursor(Qt::PointingHandCursor);
        // The route's title becomes the tooltip, and setPage later copies the active button's
        // tooltip into the heading, so changing the tooltip changes the heading too.
        for (const RouteDefinition& route : routes) {
            if (route.path == path)
                button->setToolTip(route.title);
        }
        connect(button, &QToolButton::clicked, this, [path] { appRouter().go(path); });
        railLayout->addWidget(button, 0, Qt::AlignHCenter);
        m_rail.append(button);
    }
    railLayout->addStretch(1);
    // This button stays out of m_rail, so setPage never restyles it; its icon is therefore set
    // here once, and it has no route or glyph property.
    auto* signOut = new QToolButton(rail);
    signOut->setObjectName(QStringLiteral("signOutButton"));
    signOut->setToolTip(QStringLiteral("Sign Out"));
    signOut->setIcon(AppIcons::icon(QStringLiteral("logout"), &ThemeColors::navUnselected));
    signOut->setIconSize(QSize(22, 22));
    signOut->setFixedSize(48, 40);
    signOut->setCursor(Qt::PointingHandCursor);
    connect(signOut, &QToolButton::clicked, this, &PlaceholderShell::signOutRequested);
    // Slots run in the order they were connected, so signOutRequested goes out before the logout
    // event and the move to "/auth". Without a registered AuthBloc the click still navigates.
    connect(signOut, &QToolButton::clicked, this, [] {
        if (ServiceLocator::instance().isRegistered<AuthBloc>())
            sl<AuthBloc>().add(LogoutRequested{});
        appRouter().go(QStringLiteral("/auth"));
    });
    railLayout->addWidget(signOut, 0, Qt::AlignHCenter);
    row->addWidget(rail);

    auto* content = new QVBoxLayout;
    content->setSpacing(0);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("shellHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#shellHeader { background: %1; border-bottom: 1px solid %2; }")
                              .arg(c.card.name(), c.divider.name()));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 12, 24, 12);
    m_heading = new QLabel(header);
    m_heading->setProperty("role", "title");
    headerRow->addWidget(m_heading);
    headerRow->addStretch(1);
    m_location = new QLabel(header);
    m_location->setProperty("role", "muted");
    // Without this the label would guess the format, and a location that looks like markup would
    // be rendered as rich text.
    m_location->setTextFormat(Qt::PlainText);
    headerRow->addWidget(m_location);
    content->addWidget(header);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    content->addLayout(m_body, 1);
    row->addLayout(content, 1);
}

void PlaceholderShell::setPage(QWidget* page, const RouteLocation& location) {
    // m_page is a QPointer and reads as null once the page has been destroyed elsewhere. A page
    // that has since been given another parent is only taken out of the layout, not deleted.
    // deleteLater waits for the event loop, so a page whose own click led here outlives its
    // handler.
    if (m_page) {
        m_body->removeWidget(m_page);
        if (m_page->parentWidget() == this)
            m_page->deleteLater();
    }
    m_page = page;
    m_location->setText(location.location);
    const ThemeColors& c = AppTheme::current();
    for (QToolButton* button : m_rail) {
        // The whole path must match: "/students" lights its button, while "/students/12" lights
        // none.
        const bool active = button->property("route").toString() == location.path;
        button->setIcon(AppIcons::icon(button->property("glyph").toString(),
                                       active ? &ThemeColors::navSelected : &ThemeColors::navUnselected,
                                       active ? AppIcons::Style::Filled : AppIcons::Style::Outlined));
        // HexArgb keeps the alpha of 30 in the colour's name, which the default format would drop.
        // The empty string clears the highlight of a button that was active before.
        button->setStyleSheet(active ? QStringLiteral("QToolButton { background: %1; border-radius: 10px; }")
                                           .arg(AppTheme::withAlpha(c.navSelected, 30).name(QColor::HexArgb))
                                     : QString());
        if (active)
            m_heading->setText(button->toolTip());
    }
    // A null page leaves the slot empty. Moving a widget to a new parent hides it, so show() has
    // to come after setParent.
    if (page) {
        page->setParent(this);
        m_body->addWidget(page);
        page->show();
    }
}
