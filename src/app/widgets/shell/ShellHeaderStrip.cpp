/*
 * Lays out the header row once and afterwards updates only the parts that depend on shell state.
 * The constructor creates the widgets and files the changing and clickable ones by name in
 * m_parts; refresh() looks them up there and fills in school, campus, unread count and user. It
 * runs once at the end of construction and again at each stateChanged from the shell. Clicks go
 * the other way, straight to the shell as intents, commands or a sign-out.
 */
#include "app/widgets/shell/ShellHeaderStrip.h"

#include "app/theme/AppIcons.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/shell/DesktopShell.h"
#include "app/widgets/shell/SchoolErpSidebar.h"
#include "app/widgets/shell/SidebarWidgets.h"
#include "app/widgets/shell/SuperAdminSidebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
// These buttons show only an icon, so the tooltip text also serves as the accessible name for
// screen readers.
QToolButton* stripButton(const QString& glyph, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(AppIcons::icon(glyph, AppTheme::current().textMuted));
    button->setIconSize(QSize(19, 19));
    button->setFixedSize(32, 32);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

// The shell is both parent and data source. It must not be null, because its signals are connected
// and its state is read before the constructor ends.
ShellHeaderStrip::ShellHeaderStrip(DesktopShell* shell)
    : QWidget(shell)
    , m_shell(shell) {
    setObjectName(QStringLiteral("ShellHeaderStrip"));
    const ThemeColors& theme = AppTheme::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    // Returns the box for the row but files the label inside it under `name`, since the label is
    // what refresh() has to reach. The text stays empty until then.
    const auto chip = [&](const QString& name, const QString& glyph) {
        auto* box = new QWidget(this);
        auto* boxRow = new QHBoxLayout(box);
        boxRow->setContentsMargins(0, 0, 0, 0);
        boxRow->setSpacing(6);
        boxRow->addWidget(SidebarParts::glyphLabel(glyph, 17, theme.primary, box));
        auto* label = new QLabel(box);
        label->setObjectName(name);
        label->setStyleSheet(QStringLiteral("font-size: 12.5px; font-weight: 600;"));
        // Caps the label so that a long name cannot squeeze the search box. The school name is
        // elided at 200 pixels and so stays under this limit.
        label->setMaximumWidth(220);
        boxRow->addWidget(label);
        m_parts.insert(name, label);
        return box;
    };
    row->addWidget(chip(QStringLiteral("school"), QStringLiteral("school")));
    auto* separator = new QLabel(QStringLiteral("/"), this);
    separator->setProperty("role", "muted");
    row->addWidget(separator);
    row->addWidget(chip(QStringLiteral("campus"), QStringLiteral("apartment")));
    row->addSpacing(12);

    auto* search = new ClickableFrame(this);
    search->setObjectName(QStringLiteral("search"));
    // On a dark theme the fill is white at alpha 12 of 255, about 5 percent, which only tints the
    // background.
    search->setFill(theme.dark ? QColor(255, 255, 255, 12) : QColor(Qt::white), theme.divider, 8);
    search->setFixedSize(260, 32);
    search->setToolTip(QStringLiteral("Search records (Ctrl+K)"));
    auto* searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(10, 0, 8, 0);
    searchRow->setSpacing(8);
    searchRow->addWidget(SidebarParts::glyphLabel(QStringLiteral("search"), 16, theme.textMuted, search));
    searchRow->addWidget(SidebarParts::textLabel(QStringLiteral("Search records..."), 12, QFont::Normal,
                                                 theme.textMuted, search),
                         1);
    searchRow->addWidget(
        SidebarParts::keyCap(QStringLiteral("Ctrl+K"), theme.textMuted, theme.divider, search));
    // The frame is a button, not an input field. It raises the same intent that Ctrl+K and Ctrl+F
    // are bound to.
    connect(search, &ClickableFrame::clicked, shell,
            [shell] { shell->handleIntent(ShellIntent::GlobalSearch); });
    m_parts.insert(QStringLiteral("search"), search);
    row->addWidget(search);
    row->addStretch(1);

    auto* bell =
        stripButton(QStringLiteral("notifications"), QStringLiteral("Announcements & Notifications"), this);
    // A child of the bell and in no layout, so its position and size are set by hand. At the
    // minimum width of 14 it spans x 17 to 31 inside the 32-pixel button.
    auto* badge = new QLabel(bell);
    // Lets clicks on the badge through to the bell beneath; otherwise the label would cover that
    // corner of the button.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(
        QStringLiteral("background: #E11D48; color: white; border-radius: 7px; font-size: 9px;"
                       " font-weight: 700; padding: 0 3px;"));
    badge->setFixedHeight(14);
    badge->setMinimumWidth(14);
    badge->move(17, 1);
    m_parts.insert(QStringLiteral("badge"), badge);
    // Navigation is requested first, then the unread count is loaded again so that the badge can
    // follow.
    connect(bell, &QToolButton::clicked, shell, [shell] {
        shell->execute(ShellCommand::navigate(QStringLiteral("/notifications")));
        shell->loadUnreadNotificationsCount();
    });
    m_parts.insert(QStringLiteral("notifications"), bell);
    row->addWidget(bell);
    auto* help = stripButton(QStringLiteral("keyboard"), QStringLiteral("Keyboard Shortcuts (F1)"), this);
    connect(help, &QToolButton::clicked, shell, [shell] { shell->handleIntent(ShellIntent::HelpShortcuts); });
    m_parts.insert(QStringLiteral("help"), help);
    row->addWidget(help);
    row->addSpacing(8);

    // Only an empty container for now; refresh() puts the avatar and name into it.
    auto* user = new QWidget(this);
    user->setObjectName(QStringLiteral("user"));
    m_parts.insert(QStringLiteral("user"), user);
    row->addWidget(user);
    auto* signOut = stripButton(QStringLiteral("logout"), QStringLiteral("Sign out"), this);
    connect(signOut, &QToolButton::clicked, shell, &DesktopShell::signOut);
    m_parts.insert(QStringLiteral("signOut"), signOut);
    row->addWidget(signOut);

    // Has to come after all the parts are filed, because refresh() finds them by name. The direct
    // call supplies the first values without waiting for a signal.
    connect(shell, &DesktopShell::stateChanged, this, &ShellHeaderStrip::refresh);
    refresh();
}

// Each part is looked up and tested first. A missing name or a destroyed widget gives a null
// QPointer, and that section is skipped.
void ShellHeaderStrip::refresh() {
    if (auto* school = qobject_cast<QLabel*>(m_parts.value(QStringLiteral("school")).data())) {
        const QString name = m_shell->schoolName();
        // Elided at 200 pixels in the label's own font; the tooltip keeps the full name.
        school->setText(school->fontMetrics().elidedText(name, Qt::ElideRight, 200));
        school->setToolTip(name);
    }
    if (auto* campus = qobject_cast<QLabel*>(m_parts.value(QStringLiteral("campus")).data()))
        campus->setText(m_shell->selectedCampusName());
    if (auto* badge = qobject_cast<QLabel*>(m_parts.value(QStringLiteral("badge")).data())) {
        const int count = m_shell->unreadNotificationsCount();
        badge->setText(QString::number(count));
        // No layout manages the badge, so it must be resized by hand whenever the number changes,
        // for instance from 9 to 10.
        badge->adjustSize();
        // Hidden at zero, so the "0" just set is not shown.
        badge->setVisible(count > 0);
    }
    if (QWidget* user = m_parts.value(QStringLiteral("user"))) {
        // The old layout must go first, because Qt does not install a second layout on a widget
        // that still has one. Deleting a layout leaves its widgets alive, so they are removed
        // separately below.
        delete user->layout();
        // Direct children only: deleting a child also destroys its own children, so a recursive
        // list would contain pointers already freed.
        qDeleteAll(user->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        auto* row = new QHBoxLayout(user);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        // Read again at each refresh, so the recreated avatar and name take the theme current at
        // that time.
        const ThemeColors& theme = AppTheme::current();
        row->addWidget(
            new InitialsTile(m_shell->userInitial(), 24, 11, true, theme.primary, Qt::white, user));
        auto* name =
            SidebarParts::textLabel(m_shell->userDisplayName(), 12, QFont::DemiBold, theme.text, user);
        name->setMaximumWidth(140);
        row->addWidget(name);
    }
}
