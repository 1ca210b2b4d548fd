/*
 * Builds the header strip once, then keeps it in step with its host, the theme and its own width.
 * The widgets are stored by name in m_parts; refresh() reads the host and repaints them, and
 * applyLayout() sets the texts and chooses between wide and compact forms. Clicks go to the host
 * or open a SwitcherMenu, whose chosen value comes back to one of the choose methods. School and
 * campus switches are coroutines that change the host's selection only after the switch has
 * succeeded.
 */
#include "app/widgets/header/HeaderStrip.h"

#include "app/widgets/header/HeaderStripHost.h"
#include "app/widgets/header/SwitcherMenu.h"
#include "app/widgets/settings/AppSettingsDialog.h"
#include "app/widgets/shell/BellBadge.h"
#include "app/widgets/shell/SidebarWidgets.h"
#include "core/navigation/Navigation.h"
#include "features/platform/presentation/PlatformSwitchDialogs.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ElidingLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace {

// A starting colour more than a final one: the quick actions and the super badge pass it through
// readableink to suit their ground. The theme button uses it unchanged in dark mode.
const QColor kHighlightAmber = QColor::fromRgb(0xF5, 0x9E, 0x0B);
const QColor kAccentBlue = QColor::fromRgba(AppTheme::kSeed);
// Measured from the top of the anchor. The anchors are 32 high, so a menu opens 4 pixels below
// them.
constexpr int kMenuOffset = 36;

// The label shows `text` whole up to `maxWidth`, shortened with "…" beyond it or where the row
// gives it less; its tooltip carries the whole text.
void setElided(QLabel* label, const QString& text, int maxWidth) {
    label->setMaximumWidth(maxWidth);
    label->setText(text);
}

// A text the header never shortens: it keeps the room its whole text needs.
void keepWhole(QLabel* label) {
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

} // namespace

// build() has to come first: refresh() and refreshTheme() look their widgets up by name in
// m_parts. The host is held by reference and must outlive the strip's use of it.
HeaderStrip::HeaderStrip(HeaderStripHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host) {
    setObjectName(QStringLiteral("HeaderStrip"));
    setFixedHeight(46);
    build();
    // A new mode alone changes only the theme button; new colours come with the theme applied.
    connect(&AppThemeController::notifier(), &AppThemeController::themeModeChanged, this,
            [this] { refreshTheme(); });
    themedstyle::follow(this, [this](const ThemeColors&) { refresh(); });
}

// For a caller that hands the host over. The pointer is dereferenced before it is moved, so it
// must not be null; moving it into m_ownedHost leaves the host at the same address, and m_host
// stays valid.
HeaderStrip::HeaderStrip(std::unique_ptr<HeaderStripHost> host, QWidget* parent)
    : HeaderStrip(*host, parent) {
    m_ownedHost = std::move(host);
}

// Defined in the source file, where HeaderStripHost is a complete type, as deleting an owned host
// requires.
HeaderStrip::~HeaderStrip() = default;

// `name` is both the object name and the key in m_parts, so it must be unique within the strip.
// The button shows no text, which is why the tooltip also serves as its accessible name.
QToolButton* HeaderStrip::iconButton(const QString& name, const QString& glyph, const QString& tooltip) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(AppIcons::icon(glyph, &ThemeColors::textMuted));
    button->setIconSize(QSize(19, 19));
    button->setFixedSize(32, 32);
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    // refresh() reads this property back to make the icon again, so it needs no second table of
    // glyph names.
    button->setProperty("glyph", glyph);
    m_parts.insert(name, button);
    return button;
}

// Registers four parts: the frame under `name`, and its icon, label and arrow under that name with
// a suffix, such as "schoolLabel". refresh() and applyLayout() put the same names together, so a
// changed suffix must change there too. Text and pixmaps are filled in later.
ClickableFrame* HeaderStrip::switcherButton(const QString& name, const QString& glyph) {
    auto* frame = new ClickableFrame(this);
    frame->setObjectName(name);
    frame->setFixedHeight(32);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(8, 0, 6, 0);
    row->setSpacing(6);
    auto* icon = new QLabel(frame);
    icon->setObjectName(name + QStringLiteral("Icon"));
    icon->setFixedSize(18, 18);
    icon->setProperty("glyph", glyph);
    row->addWidget(icon);
    auto* label = new ElidingLabel(frame);
    label->setObjectName(name + QStringLiteral("Label"));
    label->setStyleSheet(QStringLiteral("font-size: 12.5px; font-weight: 600;"));
    row->addWidget(label);
    auto* arrow = new QLabel(frame);
    arrow->setObjectName(name + QStringLiteral("Arrow"));
    arrow->setFixedSize(16, 16);
    row->addWidget(arrow);
    m_parts.insert(name, frame);
    m_parts.insert(name + QStringLiteral("Icon"), icon);
    m_parts.insert(name + QStringLiteral("Label"), label);
    m_parts.insert(name + QStringLiteral("Arrow"), arrow);
    return frame;
}

// Creates each fixed part once, from left to right. Both forms of the search and of the quick
// actions are made here; which one is visible is decided by applyLayout(), and what depends on the
// user or the theme is set by refresh(). Only the quick action buttons are made elsewhere.
void HeaderStrip::build() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Left group.
    auto* chip = new ClickableFrame(this);
    chip->setObjectName(QStringLiteral("platformChip"));
    chip->setFixedHeight(30);
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(10, 0, 10, 0);
    chipRow->setSpacing(6);
    auto* shield = new QLabel(chip);
    shield->setObjectName(QStringLiteral("platformChipShield"));
    chipRow->addWidget(shield);
    auto* chipText = new QLabel(QStringLiteral("Platform Admin"), chip);
    chipText->setObjectName(QStringLiteral("platformChipText"));
    keepWhole(chipText);
    chipRow->addWidget(chipText);
    auto* chipState = new QLabel(chip);
    chipState->setObjectName(QStringLiteral("platformChipState"));
    chipRow->addWidget(chipState);
    m_parts.insert(QStringLiteral("platformChip"), chip);
    m_parts.insert(QStringLiteral("platformChipShield"), shield);
    m_parts.insert(QStringLiteral("platformChipText"), chipText);
    m_parts.insert(QStringLiteral("platformChipState"), chipState);
    // The view is read at the click, not when the strip is built, so the chip leads to the
    // opposite of the view shown at that moment.
    connect(chip, &ClickableFrame::clicked, this,
            [this] { m_host.go(Navigation::viewLocation(!m_host.isPlatformView())); });
    row->addWidget(chip);
    // A widget instead of layout spacing, because spacing cannot be hidden: refresh() hides this
    // gap together with the chip, and the school button then starts at the left edge.
    auto* chipGap = new QWidget(this);
    chipGap->setFixedWidth(8);
    m_parts.insert(QStringLiteral("platformChipGap"), chipGap);
    row->addWidget(chipGap);

    ClickableFrame* school = switcherButton(QStringLiteral("school"), QStringLiteral("school"));
    connect(school, &ClickableFrame::clicked, this, [this] { openSchoolMenu(); });
    row->addWidget(school);
    row->addSpacing(6);
    ClickableFrame* campus = switcherButton(QStringLiteral("campus"), QStringLiteral("corporate_fare"));
    connect(campus, &ClickableFrame::clicked, this, [this] { openCampusMenu(); });
    row->addWidget(campus);
    row->addSpacing(8);

    QToolButton* searchIcon = iconButton(QStringLiteral("searchIcon"), QStringLiteral("search"),
                                         QStringLiteral("Search records (Ctrl+K)"));
    connect(searchIcon, &QToolButton::clicked, this, [this] { m_host.openSearch(); });
    row->addWidget(searchIcon);
    // The wide form of the search icon above. Both open the same search, and applyLayout() shows
    // exactly one of them.
    auto* searchBox = new ClickableFrame(this);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchBox->setFixedSize(240, 32);
    searchBox->setToolTip(QStringLiteral("Search records (Ctrl+K)"));
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(10, 0, 8, 0);
    searchRow->setSpacing(8);
    auto* searchGlyph = new QLabel(searchBox);
    searchGlyph->setObjectName(QStringLiteral("searchBoxIcon"));
    searchRow->addWidget(searchGlyph);
    auto* searchText = new QLabel(QStringLiteral("Search records..."), searchBox);
    searchText->setProperty("role", "muted");
    searchRow->addWidget(searchText, 1);
    auto* keyCap = new QLabel(QStringLiteral("Ctrl+K"), searchBox);
    keyCap->setObjectName(QStringLiteral("searchKeyCap"));
    searchRow->addWidget(keyCap);
    m_parts.insert(QStringLiteral("searchBox"), searchBox);
    m_parts.insert(QStringLiteral("searchBoxIcon"), searchGlyph);
    m_parts.insert(QStringLiteral("searchKeyCap"), keyCap);
    connect(searchBox, &ClickableFrame::clicked, this, [this] { m_host.openSearch(); });
    row->addWidget(searchBox);

    // Takes up the free width, which pushes the groups before and after it to opposite ends.
    row->addStretch(1);

    // Right group.
    auto* quickMenu = new ClickableFrame(this);
    // The compact form of the quick actions; m_quickRow below is the wide one. Both offer the list
    // in m_quickActions.
    quickMenu->setObjectName(QStringLiteral("quickMenu"));
    quickMenu->setFixedHeight(32);
    quickMenu->setToolTip(QStringLiteral("Quick Navigation Actions"));
    auto* quickMenuRow = new QHBoxLayout(quickMenu);
    quickMenuRow->setContentsMargins(8, 0, 6, 0);
    quickMenuRow->setSpacing(6);
    auto* appsIcon = new QLabel(quickMenu);
    appsIcon->setObjectName(QStringLiteral("quickMenuIcon"));
    quickMenuRow->addWidget(appsIcon);
    quickMenuRow->addWidget(new QLabel(QStringLiteral("Quick Actions"), quickMenu));
    auto* quickArrow = new QLabel(quickMenu);
    quickArrow->setObjectName(QStringLiteral("quickMenuArrow"));
    quickMenuRow->addWidget(quickArrow);
    m_parts.insert(QStringLiteral("quickMenu"), quickMenu);
    m_parts.insert(QStringLiteral("quickMenuIcon"), appsIcon);
    m_parts.insert(QStringLiteral("quickMenuArrow"), quickArrow);
    connect(quickMenu, &ClickableFrame::clicked, this, [this] { openQuickActionsMenu(); });
    row->addWidget(quickMenu);
    // Starts empty. rebuildQuickActions() fills its layout once refresh() knows the user and the
    // view.
    m_quickRow = new QWidget(this);
    m_quickRow->setObjectName(QStringLiteral("quickRow"));
    m_quickRowLayout = new QHBoxLayout(m_quickRow);
    m_quickRowLayout->setContentsMargins(0, 0, 0, 0);
    m_quickRowLayout->setSpacing(4);
    m_parts.insert(QStringLiteral("quickRow"), m_quickRow);
    row->addWidget(m_quickRow);
    row->addSpacing(4);

    QToolButton* bell = iconButton(QStringLiteral("bell"), QStringLiteral("notifications"),
                                   QStringLiteral("Announcements & Notifications"));
    // A child of the bell but in no layout, so it can lie over the icon. refresh() positions it by
    // hand.
    auto* badge = new QLabel(bell);
    badge->setObjectName(QStringLiteral("badge"));
    // Lets a click that lands on the badge reach the bell beneath it.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumSize(14, 14);
    m_parts.insert(QStringLiteral("badge"), badge);
    // The returned task is not awaited here; the coroutine carries on by itself after the click.
    connect(bell, &QToolButton::clicked, this, [this] { openNotifications(); });
    row->addWidget(bell);

    QToolButton* help = iconButton(QStringLiteral("help"), QStringLiteral("keyboard"),
                                   QStringLiteral("Keyboard Shortcuts (F1)"));
    connect(help, &QToolButton::clicked, this, [this] { m_host.openShortcuts(); });
    row->addWidget(help);
    // Built without a tooltip because the text names the current theme; refreshTheme() supplies it
    // along with the right icon.
    QToolButton* theme = iconButton(QStringLiteral("theme"), QStringLiteral("brightness_auto"), QString());
    // Nothing is repainted here. The themeModeChanged connection made in the constructor brings
    // the button up to date.
    connect(theme, &QToolButton::clicked, this, [] { AppThemeController::toggleTheme(); });
    row->addWidget(theme);
    QToolButton* settings = iconButton(QStringLiteral("settings"), QStringLiteral("settings"),
                                       QStringLiteral("Application Settings (Ctrl+,)"));
    connect(settings, &QToolButton::clicked, this, [this] { AppSettingsDialog::show(m_host.context()); });
    row->addWidget(settings);
    QToolButton* about = iconButton(QStringLiteral("about"), QStringLiteral("info_outline"),
                                    QStringLiteral("About Vantora School ERP"));
    connect(about, &QToolButton::clicked, this, [this] { m_host.openAbout(); });
    row->addWidget(about);

    row->addSpacing(8);
    auto* avatar = new QLabel(this);
    avatar->setObjectName(QStringLiteral("avatar"));
    avatar->setFixedSize(24, 24);
    avatar->setAlignment(Qt::AlignCenter);
    // The radius of 12 is half the fixed size of 24, which makes the label a circle.
    avatar->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 12px; font-size: 11px; "
                       "font-weight: 700;")
            .arg(kAccentBlue.name()));
    m_parts.insert(QStringLiteral("avatar"), avatar);
    row->addWidget(avatar);
    row->addSpacing(6);
    auto* userName = new ElidingLabel(this);
    userName->setObjectName(QStringLiteral("userName"));
    userName->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600;"));
    m_parts.insert(QStringLiteral("userName"), userName);
    row->addWidget(userName);
    // Hidden and shown with the super badge, for the same reason as the gap beside the platform
    // chip.
    auto* badgeGap = new QWidget(this);
    badgeGap->setFixedWidth(4);
    m_parts.insert(QStringLiteral("superBadgeGap"), badgeGap);
    row->addWidget(badgeGap);
    auto* superBadge = new QLabel(this);
    superBadge->setObjectName(QStringLiteral("superBadge"));
    superBadge->setFixedHeight(18);
    superBadge->setAlignment(Qt::AlignCenter);
    keepWhole(superBadge);
    m_parts.insert(QStringLiteral("superBadge"), superBadge);
    row->addWidget(superBadge, 0, Qt::AlignVCenter);
    row->addSpacing(6);
    QToolButton* signOut =
        iconButton(QStringLiteral("signOut"), QStringLiteral("logout"), QStringLiteral("Sign out"));
    connect(signOut, &QToolButton::clicked, this, [this] { m_host.signOut(); });
    row->addWidget(signOut);
}

// Brings the whole strip in line with the host and the theme. It can run any number of times:
// fixed widgets are updated in place, and the quick action buttons are replaced only when their
// list has changed. Code that changes the host's user, school, campus or view needs a refresh()
// for the strip to show it.
void HeaderStrip::refresh() {
    const ThemeColors& theme = AppTheme::current();
    // A pixmap has its colour and pixel density fixed when it is drawn, so the glyphs below are
    // drawn anew on each refresh, at the density of the strip's screen.
    const qreal ratio = devicePixelRatioF();
    const bool superAdmin = m_host.isSuperAdmin();
    const bool platformView = m_host.isPlatformView();

    // Platform chip.
    auto* chip = static_cast<ClickableFrame*>(part(QStringLiteral("platformChip")));
    chip->setVisible(superAdmin);
    part(QStringLiteral("platformChipGap"))->setVisible(superAdmin);
    QColor chipGround = theme.primary;
    // Platform view fills the chip with the solid primary colour; otherwise an alpha of 28 out of
    // 255 leaves a tint of about 11 percent.
    if (!platformView)
        chipGround.setAlpha(28);
    chip->setFill(ThemedColour::fixed(chipGround), &ThemeColors::primary, 8);
    // The tint lets the app bar show through, so the ink is judged against the two colours
    // blended, not against the chip's own colour alone.
    const QColor chipInk = readableink::on(platformView ? theme.onPrimary : theme.primary,
                                           readableink::over(chipGround, theme.appBar));
    chip->setProperty("highlighted", platformView);
    chip->setToolTip(platformView
                         ? QStringLiteral("Platform Mode Active (Click to switch to School Dashboard)")
                         : QStringLiteral("Switch to Platform Administration (Tenants, Applications, SaaS)"));
    static_cast<QLabel*>(part(QStringLiteral("platformChipShield")))
        ->setPixmap(AppIcons::pixmap(QStringLiteral("admin_panel_settings"), chipInk, 16,
                                     AppIcons::Style::Filled, ratio));
    auto* chipText = static_cast<QLabel*>(part(QStringLiteral("platformChipText")));
    chipText->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; font-weight: 700;").arg(chipInk.name(QColor::HexArgb)));
    const QString stateGlyph = platformView ? QStringLiteral("check_circle") : QStringLiteral("swap_horiz");
    auto* chipState = static_cast<QLabel*>(part(QStringLiteral("platformChipState")));
    chipState->setProperty("glyph", stateGlyph);
    chipState->setPixmap(AppIcons::pixmap(stateGlyph, chipInk, 14, AppIcons::Style::Filled, ratio));

    // Switchers.
    const QString schoolName = m_host.schoolName();
    // Only the platform operator may switch schools; others are told which school is active.
    const QString schoolTip = QStringLiteral("Active School: ") + schoolName +
                              (m_host.isSuperAdmin() ? QStringLiteral(" (Click to switch)") : QString());
    part(QStringLiteral("school"))->setToolTip(schoolTip);
    // Set on the label as well as on the frame, so that pointing at the text shows the same words
    // as pointing beside it.
    part(QStringLiteral("schoolLabel"))->setToolTip(schoolTip);
    const QString campusName = m_host.selectedCampusName();
    const QString campusTip =
        QStringLiteral("Active Campus: ") + campusName + QStringLiteral(" (Click to switch)");
    part(QStringLiteral("campus"))->setToolTip(campusTip);
    part(QStringLiteral("campusLabel"))->setToolTip(campusTip);
    // The two switchers differ only in the glyph: the school's is fixed, while the campus one
    // follows the selected campus name.
    for (const QString& name : {QStringLiteral("school"), QStringLiteral("campus")}) {
        auto* frame = static_cast<ClickableFrame*>(part(name));
        QColor ground = theme.primary;
        // A dark theme gets nearly twice the alpha of a light one, 30 against 16.
        ground.setAlpha(theme.dark ? 30 : 16);
        frame->setFill(ThemedColour::fixed(ground), &ThemeColors::divider, 8);
        auto* icon = static_cast<QLabel*>(part(name + QStringLiteral("Icon")));
        const QString glyph = name == QLatin1String("school") ? QStringLiteral("school")
                                                              : HeaderRules::campusNameGlyph(campusName);
        icon->setProperty("glyph", glyph);
        icon->setPixmap(AppIcons::pixmap(glyph, theme.primary, 18, AppIcons::Style::Filled, ratio));
        static_cast<QLabel*>(part(name + QStringLiteral("Arrow")))
            ->setPixmap(AppIcons::pixmap(QStringLiteral("arrow_drop_down"), theme.textMuted, 16,
                                         AppIcons::Style::Filled, ratio));
    }

    // Search box.
    auto* searchBox = static_cast<ClickableFrame*>(part(QStringLiteral("searchBox")));
    searchBox->setFill(ThemedColour::perTheme(Qt::white, QColor(255, 255, 255, 12)), &ThemeColors::divider,
                       8);
    static_cast<QLabel*>(part(QStringLiteral("searchBoxIcon")))
        ->setPixmap(
            AppIcons::pixmap(QStringLiteral("search"), theme.textMuted, 16, AppIcons::Style::Filled, ratio));
    // The style is given as a function of the theme, so its colours are taken from the theme
    // passed in. The inner `theme` hides the local one on purpose of the same name.
    themedstyle::set(part(QStringLiteral("searchKeyCap")), [](const ThemeColors& theme) {
        return QStringLiteral("color: %1; border: 1px solid %2; border-radius: 4px; padding: 0 4px; "
                              "font-size: 10px;")
            .arg(theme.textMuted.name(), theme.divider.name());
    });

    // Quick actions.
    auto* quickMenu = static_cast<ClickableFrame*>(part(QStringLiteral("quickMenu")));
    quickMenu->setFill(ThemedColour::fixed(Qt::transparent), &ThemeColors::divider, 8);
    static_cast<QLabel*>(part(QStringLiteral("quickMenuIcon")))
        ->setPixmap(
            AppIcons::pixmap(QStringLiteral("apps"), theme.primary, 16, AppIcons::Style::Filled, ratio));
    static_cast<QLabel*>(part(QStringLiteral("quickMenuArrow")))
        ->setPixmap(AppIcons::pixmap(QStringLiteral("arrow_drop_down"), theme.textMuted, 16,
                                     AppIcons::Style::Filled, ratio));
    const std::optional<User> user = m_host.user();
    // The pointer refers to the local copy of the user and is needed only during the call; without
    // a user it is null, which leaves the approvals action out.
    const QList<QuickAction> actions = HeaderRules::quickActions(user ? &*user : nullptr, platformView);
    // Buttons style themselves for a new theme, so a theme change alone needs no rebuild. The flag
    // makes the first refresh build the row whatever m_quickActions starts with.
    if (!m_quickActionsBuilt || actions != m_quickActions) {
        m_quickActions = actions;
        rebuildQuickActions();
    }

    // Notifications.
    auto* badge = static_cast<QLabel*>(part(QStringLiteral("badge")));
    bellbadge::show(*badge, m_host.unreadNotificationsCount(), m_host.unreadCountUnknown());
    // Aligns the badge with the right edge of the bell, which is 32 wide: a badge of 14 goes to x
    // = 18, one of 20 to x = 12. The width is read after bellbadge::show() has set up the badge
    // for this count.
    badge->move(32 - badge->width(), 0);

    // The theme button is left out because its glyph depends on the mode; refreshTheme() sets it
    // just after.
    for (const QString& name :
         {QStringLiteral("bell"), QStringLiteral("help"), QStringLiteral("settings"), QStringLiteral("about"),
          QStringLiteral("signOut"), QStringLiteral("searchIcon")}) {
        auto* button = static_cast<QToolButton*>(part(name));
        button->setIcon(AppIcons::icon(button->property("glyph").toString(), &ThemeColors::textMuted));
    }
    refreshTheme();

    // User.
    static_cast<QLabel*>(part(QStringLiteral("avatar")))->setText(m_host.userInitial());
    part(QStringLiteral("userName"))->setToolTip(m_host.userDisplayName());
    part(QStringLiteral("superBadge"))->setVisible(superAdmin);
    // Ink and ground are worked out as a pair from the amber and the app bar colour, and both go
    // into the badge's style below.
    const readableink::Tinted role = readableink::tinted(kHighlightAmber, theme.appBar, 40);
    part(QStringLiteral("superBadge"))
        ->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 5px; padding: 1px 6px; "
                                       "font-size: 10px; font-weight: 700;")
                            .arg(role.ink.name(), role.ground.name()));
    part(QStringLiteral("superBadgeGap"))->setVisible(superAdmin);

    // Called even when the width is the same, since this is where new school, campus and user
    // names reach their labels. resizeEvent() would not do it within one width band.
    applyLayout();
}

// Touches the theme button only, so a change of mode can call it without a full refresh(). The
// icon is amber in dark mode and takes the muted text colour otherwise.
void HeaderStrip::refreshTheme() {
    auto* theme = static_cast<QToolButton*>(part(QStringLiteral("theme")));
    theme->setIcon(AppThemeController::currentThemeIcon(
        AppThemeController::isDarkMode() ? ThemedColour::fixed(kHighlightAmber) : &ThemeColors::textMuted));
    theme->setProperty("glyph", AppThemeController::currentThemeIconName());
    theme->setToolTip(QStringLiteral("Theme: ") + AppThemeController::currentThemeLabel() +
                      QStringLiteral(" (Click to toggle)"));
}

// Replaces the row's buttons with one for each entry of m_quickActions. refresh() must store the
// new list before calling this.
void HeaderStrip::rebuildQuickActions() {
    m_quickActionsBuilt = true;
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted.
    // Deleting at once, not later, means quickButtons() finds only the new buttons afterwards.
    while (QLayoutItem* item = m_quickRowLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QuickAction& action : m_quickActions) {
        auto* button = new QToolButton(m_quickRow);
        button->setObjectName(QStringLiteral("quickButton"));
        button->setText(action.buttonText);
        // Lets code that holds a button from quickButtons() see which action it stands for.
        button->setProperty("value", action.value);
        button->setProperty("highlighted", action.highlighted);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        const bool highlighted = action.highlighted;
        // Captures a copy of the flag, because the function lives on in the theme callbacks after
        // this loop has ended.
        const auto inkIn = [highlighted](const ThemeColors& theme) {
            return readableink::on(highlighted ? kHighlightAmber : theme.primary, theme.appBar);
        };
        // The order of the tests matters. Approvals is recognised by its highlight before any path
        // is compared, so "/classes?tab=approvals" gets "fact_check", while plain "/classes"
        // matches nothing and falls through to "class".
        const QString glyph = action.value == HeaderRules::kAuditValue      ? QStringLiteral("policy")
                              : action.highlighted                          ? QStringLiteral("fact_check")
                              : action.value == QLatin1String("/staff")     ? QStringLiteral("badge")
                              : action.value == QLatin1String("/timetable") ? QStringLiteral("schedule")
                                                                            : QStringLiteral("class");
        // The ink is made to read on the strip, so it is worked out again in each theme.
        themedstyle::follow(button, [button, glyph, inkIn](const ThemeColors& theme) {
            button->setIcon(AppIcons::icon(glyph, ThemedColour::fixed(inkIn(theme))));
        });
        themedstyle::set(button, [inkIn, highlighted](const ThemeColors& theme) {
            return QStringLiteral("QToolButton { color: %1; font-size: 12px; font-weight: %2; }")
                .arg(inkIn(theme).name(), highlighted ? QStringLiteral("700") : QStringLiteral("600"));
        });
        // Copied for the click handler, as `action` is a loop reference that is gone by the time
        // of a click.
        const QString value = action.value;
        connect(button, &QToolButton::clicked, this, [this, value] { chooseQuickAction(value); });
        m_quickRowLayout->addWidget(button);
    }
}

// Finds the buttons by the object name that rebuildQuickActions() gives them. The pointers hold
// only until the next rebuild deletes the buttons.
QList<QToolButton*> HeaderStrip::quickButtons() const {
    return m_quickRow->findChildren<QToolButton*>(QStringLiteral("quickButton"));
}

// Applies the form that fits the present width and stores it in m_layout for resizeEvent() to
// compare. At 1400 the strip shows the search icon and the quick menu, at 1600 the search box and
// the menu, at 1700 the box and the row of buttons.
void HeaderStrip::applyLayout() {
    m_layout = HeaderRules::layoutFor(width());
    // Text and width limit are set together here, so a new name and a new width band both go
    // through the same step.
    setElided(static_cast<QLabel*>(part(QStringLiteral("schoolLabel"))), m_host.schoolName(),
              m_layout.schoolLabelMax);
    setElided(static_cast<QLabel*>(part(QStringLiteral("campusLabel"))), m_host.selectedCampusName(),
              m_layout.campusLabelMax);
    setElided(static_cast<QLabel*>(part(QStringLiteral("userName"))), m_host.userDisplayName(),
              m_layout.userNameMax);
    static_cast<QLabel*>(part(QStringLiteral("superBadge")))->setText(m_layout.superBadgeText);
    // Each pair is driven by one flag and its negation, so one form is visible and the other
    // hidden.
    part(QStringLiteral("searchIcon"))->setVisible(!m_layout.searchBox);
    part(QStringLiteral("searchBox"))->setVisible(m_layout.searchBox);
    part(QStringLiteral("quickMenu"))->setVisible(!m_layout.quickActionsRow);
    m_quickRow->setVisible(m_layout.quickActionsRow);
}

void HeaderStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Compares all fields of the layout, so resizing within a band does no work: 1300 to 1400
    // gives equal layouts, 1490 to 1510 does not.
    if (HeaderRules::layoutFor(width()) != m_layout)
        applyLayout();
}

// A super admin gets the list of schools to switch to; other users get a single row that cannot be
// selected. chooseSchool() checks the same right again when a value arrives.
SwitcherMenu* HeaderStrip::openSchoolMenu() {
    auto* menu = new SwitcherMenu(this);
    if (m_host.isSuperAdmin())
        addSchoolSwitchRows(*menu);
    else
        addActiveSchoolRow(*menu);
    // Connected before the menu opens, so that no choice can be made unheard.
    connect(menu, &SwitcherMenu::chosen, this, [this](const QString& value) { chooseSchool(value); });
    QWidget* anchor = part(QStringLiteral("school"));
    menu->popupAt(anchor->mapToGlobal(QPoint(0, kMenuOffset)));
    return menu;
}

// A school user works in the school of the session: the menu names it and offers no switch.
void HeaderStrip::addActiveSchoolRow(SwitcherMenu& menu) const {
    menu.addHeading(QStringLiteral("ACTIVE SCHOOL"));
    const std::optional<Tenant> tenant = m_host.sessionTenant();
    const QString name = m_host.schoolName();
    // The row's value is left unset, as a row that cannot be selected has nothing to hand back.
    SwitcherMenu::Row row;
    row.title = name;
    row.subtitle = tenant ? tenant->code : QString();
    // The first letter of the name in upper case, "G" for "green hill"; "S" takes its place when
    // there is no name.
    row.initial = name.isEmpty() ? QStringLiteral("S") : name.left(1).toUpper();
    row.height = 44;
    row.current = true;
    row.selectable = false;
    menu.addRow(row);
}

// Lists the platform entry, then the schools, then the directory entry, with dividers between. The
// fixed rows carry the special values from HeaderRules that chooseSchool() tests for, and the
// school rows carry an id or code.
void HeaderStrip::addSchoolSwitchRows(SwitcherMenu& menu) const {
    menu.addRow({HeaderRules::kPlatformModeValue,
                 QStringLiteral("Main Menu (Platform Admin)"),
                 {},
                 QStringLiteral("admin_panel_settings"),
                 {},
                 QStringLiteral("arrow_forward_ios"),
                 40});
    menu.addDivider();
    menu.addHeading(QStringLiteral("SWITCH SCHOOL (TENANT)"));
    const QList<PlatformTenantItem> tenants = m_host.platformTenants();
    const std::optional<Tenant> tenant = m_host.sessionTenant();
    // Without a session the tenant pointer is null, and only the school name can mark a row as
    // current.
    for (const SwitcherEntry& entry :
         HeaderRules::schoolEntries(tenants, m_host.schoolName(), tenant ? &*tenant : nullptr)) {
        SwitcherMenu::Row row;
        row.value = entry.value;
        row.title = entry.title;
        row.subtitle = entry.subtitle;
        row.initial = entry.title.isEmpty() ? QStringLiteral("S") : entry.title.left(1).toUpper();
        row.height = 44;
        row.current = entry.current;
        // A school that is not usable stays in the list with its state in the subtitle, but cannot
        // be picked.
        row.selectable = entry.usable;
        menu.addRow(row);
    }
    // The retry row appears only when there is nothing to show and the read failed. If the host
    // still holds schools, they are listed without it; an empty list without a failure gets a
    // plain heading instead.
    if (tenants.isEmpty() && m_host.platformTenantsFailed())
        menu.addRow({HeaderRules::kRetryTenantsValue,
                     QStringLiteral("The school list could not be read"),
                     QStringLiteral("Click to try again"),
                     QStringLiteral("refresh"),
                     {},
                     {},
                     44});
    else if (tenants.isEmpty())
        menu.addHeading(QStringLiteral("No schools listed yet"));
    menu.addDivider();
    menu.addRow({HeaderRules::kManageTenantsValue,
                 QStringLiteral("Tenants Directory & Quotas..."),
                 {},
                 QStringLiteral("corporate_fare"),
                 {},
                 {},
                 38});
}

// Open to every user, unlike the school switch. The whole-school row comes first, then one row for
// each campus the host holds at this moment.
SwitcherMenu* HeaderStrip::openCampusMenu() {
    auto* menu = new SwitcherMenu(this);
    menu->addHeading(QStringLiteral("CAMPUS / BRANCH CONTEXT"));
    const QString selectedName = m_host.selectedCampusName();
    const std::optional<QString> selectedId = m_host.selectedCampusId();
    SwitcherMenu::Row all;
    all.value = HeaderRules::kAllCampusesValue;
    all.title = HeaderRules::kAllCampuses;
    all.subtitle = QStringLiteral("School-wide centralized view across all branches");
    all.glyph = QStringLiteral("corporate_fare");
    all.height = 44;
    // Uses the same selection as the campus rows below, but its own test, which also accepts a
    // missing id.
    all.current = HeaderRules::allCampusesIsCurrent(selectedName, selectedId);
    menu->addRow(all);
    menu->addDivider();
    const QList<CampusBranchModel> branches = m_host.liveBranches();
    for (const SwitcherEntry& entry : HeaderRules::campusEntries(branches, selectedName, selectedId)) {
        SwitcherMenu::Row row;
        row.value = entry.value;
        row.title = entry.title;
        row.subtitle = entry.subtitle;
        row.glyph = entry.glyph;
        row.height = 44;
        row.current = entry.current;
        menu->addRow(row);
    }
    // An empty list is all a failed or unfinished campus read leaves.
    if (branches.isEmpty())
        menu->addRow({HeaderRules::kRetryCampusesValue,
                      QStringLiteral("No campuses listed for this school"),
                      QStringLiteral("Click to read the list again"),
                      QStringLiteral("refresh"),
                      {},
                      {},
                      44});
    // The value is resolved later against the list the host holds then, not against the rows shown
    // here.
    connect(menu, &SwitcherMenu::chosen, this, [this](const QString& value) { chooseCampus(value); });
    QWidget* anchor = part(QStringLiteral("campus"));
    menu->popupAt(anchor->mapToGlobal(QPoint(0, kMenuOffset)));
    return menu;
}

// Offers the list stored by the last refresh(), so the menu and the button row cannot differ in
// what they contain.
SwitcherMenu* HeaderStrip::openQuickActionsMenu() {
    auto* menu = new SwitcherMenu(this);
    for (const QuickAction& action : m_quickActions) {
        SwitcherMenu::Row row;
        row.value = action.value;
        row.title = action.menuText;
        row.height = 36;
        // The amber is fitted to the theme's surface colour here, while the buttons in the strip
        // fit it to the app bar. It can be a fixed colour because the rows are made anew each time
        // the menu opens.
        if (action.highlighted) {
            row.titleColor =
                ThemedColour::fixed(readableink::on(kHighlightAmber, AppTheme::current().surface));
            row.bold = true;
        }
        menu->addRow(row);
    }
    connect(menu, &SwitcherMenu::chosen, this, [this](const QString& value) { chooseQuickAction(value); });
    QWidget* anchor = part(QStringLiteral("quickMenu"));
    menu->popupAt(anchor->mapToGlobal(QPoint(0, kMenuOffset)));
    return menu;
}

// Takes the value by copy: a coroutine can outlive the signal that started it, and a reference
// would then dangle. The special rows are dealt with first and end at once; anything else must
// name a listed, usable school, and only then does the switch begin.
QCoro::Task<> HeaderStrip::chooseSchool(QString value) {
    // Only the platform operator switches schools; the server decides whether the switch holds.
    if (!m_host.isSuperAdmin())
        co_return;
    // The fixed values are compared before the tenant lookup, since resolveSchool() knows only ids
    // and codes.
    if (value == HeaderRules::kPlatformModeValue) {
        m_host.go(Navigation::viewLocation(true));
        co_return;
    }
    if (value == HeaderRules::kManageTenantsValue) {
        PlatformSwitchDialogs::showTenantsDirectoryDialog(m_host.context(), m_host.platformTenants());
        co_return;
    }
    if (value == HeaderRules::kRetryTenantsValue) {
        // Only starts the reading; the new list is seen when the menu is next opened.
        m_host.reloadPlatformTenants();
        co_return;
    }
    // Looks in the list as it is now, so a school that has gone or become unusable since the menu
    // opened ends the choice without a switch.
    const std::optional<SchoolChoice> school = HeaderRules::resolveSchool(value, m_host.platformTenants());
    if (!school)
        co_return;
    // The strip may be destroyed while the switch is awaited. The guarded pointer then turns null,
    // and neither the members nor m_host may be touched after that.
    QPointer<HeaderStrip> self(this);
    // The campus context changes only once the session has the new school; a failed switch keeps
    // the previous school's campuses.
    auto switchSchoolTask =
        PlatformSwitchDialogs::switchSchool(m_host.context(), school->code, school->id, school->name);
    const bool switched = co_await std::move(switchSchoolTask);
    if (!self || !switched)
        co_return;
    // The selection goes back to the whole school and the old campuses are cleared before the new
    // ones are requested. Otherwise the campus menu could offer the previous school's campuses
    // while the read is under way.
    m_host.setSelectedCampus(HeaderRules::kAllCampuses, std::nullopt);
    m_host.setLiveBranches({});
    m_host.reloadLiveBranches(school->id);
}

// Takes its value by copy for the same reason as chooseSchool(). It needs no super admin right;
// the value must be the retry row, the whole school or a campus in the host's current list.
QCoro::Task<> HeaderStrip::chooseCampus(QString value) {
    if (value == HeaderRules::kRetryCampusesValue) {
        const std::optional<Tenant> tenant = m_host.sessionTenant();
        // Reads again for the school of the session: by its id, by its code when the id is empty,
        // and with no key when there is no session.
        m_host.reloadLiveBranches(HeaderRules::tenantKey(tenant ? &*tenant : nullptr));
        co_return;
    }
    // The whole school resolves to a choice without an id, which is passed on as it is; an unknown
    // value gives no choice and ends here.
    const std::optional<CampusChoice> campus = HeaderRules::resolveCampus(value, m_host.liveBranches());
    if (!campus)
        co_return;
    // Guards the code after the await: if the strip is gone by then, nothing more is done.
    QPointer<HeaderStrip> self(this);
    auto switchCampusTask = PlatformSwitchDialogs::switchCampus(m_host.context(), campus->id, campus->name);
    const bool switched = co_await std::move(switchCampusTask);
    if (!self || !switched)
        co_return;
    // Reached only after a successful switch, so a refused or failed one leaves the earlier campus
    // selected.
    m_host.setSelectedCampus(campus->name, campus->id);
}

// Serves both the buttons and the menu. Apart from the audit value, an action's value is itself
// the location to open, query included.
void HeaderStrip::chooseQuickAction(const QString& value) {
    if (value == HeaderRules::kAuditValue)
        m_host.openAuditStream();
    else
        m_host.go(value);
}

// Waits for the host to finish with the notifications page, then has the unread count read again,
// since it may have changed meanwhile.
QCoro::Task<> HeaderStrip::openNotifications() {
    QPointer<HeaderStrip> self(this);
    // Catches the failure here so that it does not skip the reload below or leave the coroutine,
    // whose task the click handler does not await.
    try {
        co_await m_host.pushNotifications();
    } catch (const std::exception&) {
        // The page could not be shown; the count is still worth reading again.
    }
    // The strip may have been destroyed during the wait, and m_host is reached through it.
    if (self)
        m_host.reloadUnreadCount();
}
