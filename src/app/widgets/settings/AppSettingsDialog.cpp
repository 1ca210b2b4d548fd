/*
 * Shows a tabbed settings dialog whose choices take effect at once, so closing it saves nothing
 * further. A click on a theme tile sets the mode in AppThemeController, whose signal leads back to
 * refreshTheme() to restyle the tiles. A click on a server preset runs applyServerUrl(), which
 * updates the shared client, stores the address and only then moves the selection.
 * m_selectedServerUrl is the address shown as selected and the one the connection test uses. The
 * constructor must build the pages first, since the later steps and the accessors use widgets
 * created there.
 */
#include "app/widgets/settings/AppSettingsDialog.h"

#include "core/di/ServiceLocator.h"
#include "core/network/ApiConstants.h"
#include "core/network/DioClient.h"
#include "core/platform/SecureKeyValueStore.h"
#include "core/storage/SecureStorageService.h"
#include "features/auth/presentation/ConnectionTestRow.h"
#include "features/auth/presentation/ServerPresetList.h"
#include "features/updater/presentation/AppUpdatePrompt.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/SnackBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSettings, "app.settings")

using namespace std::chrono_literals;

namespace {

// These accents are the same in both themes. Where they serve as text on a themed surface they go
// through readableink first, which adapts them to the ground behind.
const QColor kBrandBlue = QColor::fromRgba(0xFF0F62FE);
const QColor kUpdateBlue = QColor::fromRgba(0xFF2563EB);
const QColor kSecurityGreen = QColor::fromRgb(0x16, 0xA3, 0x4A);
const QColor kLightThemeAmber = QColor::fromRgb(0xF5, 0x9E, 0x0B);
const QColor kDarkThemePurple = QColor::fromRgb(0x93, 0x33, 0xEA);

// The fixed declarations are appended to `style`, so `style` has to end with a semicolon:
// "font-weight: 700;" becomes "font-weight: 700; background: transparent; border: none;". Without
// it the last declaration would run into the next.
QLabel* label(const QString& text, const QString& style, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(style + QStringLiteral(" background: transparent; border: none;"));
    return l;
}

// Captions and muted texts take their colour from the theme's roles, so they follow a theme change.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = label(text, QStringLiteral("font-weight: 700;"), parent);
    l->setProperty("role", "caption");
    return l;
}

// Word wrap lets the longer descriptions break over several lines instead of forcing the page
// wider, which matters as the pages do not scroll sideways.
QLabel* muted(const QString& text, QWidget* parent) {
    auto* l = label(text, QStringLiteral("font-size: 12px;"), parent);
    l->setProperty("role", "muted");
    l->setWordWrap(true);
    return l;
}

// An icon label; an invalid colour means the theme's muted ink, redrawn when the theme changes.
QLabel* glyph(const QString& name, const QColor& colour, int size, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFixedSize(size, size);
    // Mouse events pass through the icon to the widget beneath it.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    themedstyle::follow(l, [l, name, colour, size](const ThemeColors&) {
        const QColor ink = colour.isValid() ? colour : AppTheme::current().textMuted;
        l->setPixmap(AppIcons::pixmap(name, ink, size, AppIcons::Style::Filled, l->devicePixelRatioF()));
    });
    return l;
}

// What one theme tile shows and the mode it stands for. The visible tiles are matched to these
// entries by position.
struct ThemeTile {
    QString title;
    QString badge;
    QColor badgeColour;
    QString description;
    QString glyph;
    ThemeMode mode;
};

// buildAppearancePage() creates the tiles from this list and refreshTheme() calls it again to
// restyle them, so the order must be the same on each call.
QList<ThemeTile> themeTilesSpec() {
    return {
        {QStringLiteral("System Default (Recommended)"), QStringLiteral("Dynamic OS"), kBrandBlue,
         QStringLiteral("Automatically synchronizes with Windows operating system appearance settings"),
         QStringLiteral("brightness_auto"), ThemeMode::System},
        {QStringLiteral("Light Theme"), QStringLiteral("Webapp Theme"), kLightThemeAmber,
         QStringLiteral("High-contrast clean daytime workspace matching the official web platform"),
         QStringLiteral("light_mode"), ThemeMode::Light},
        {QStringLiteral("Dark Theme"), QStringLiteral("Night Mode"), kDarkThemePurple,
         QStringLiteral("Eye-friendly low-light slate palette designed for low eye strain"),
         QStringLiteral("dark_mode"), ThemeMode::Dark},
    };
}

// Removes every slash at the end, not just one: "host/api//" becomes "host/api". An empty string
// comes back unchanged.
QString withoutTrailingSlash(QString url) {
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

// Wraps a page so that it follows the width of the dialog and scrolls only vertically. The pages
// are created without a parent; setWidget() makes the scroll area their owner.
QScrollArea* scrolling(QWidget* page, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pages lie on the sheet's own surface, not on the window's ground.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(page);
    return scroll;
}

} // namespace

// Starts from the address the app is configured with, so the preset list has a selection even when
// no address is stored or reading it fails. loadSavedServerUrl() may replace it later.
AppSettingsDialog::AppSettingsDialog(QWidget* context)
    : OverlayDialog(context, 620)
    , m_selectedServerUrl(withoutTrailingSlash(ApiConstants::baseUrl())) {
    setObjectName(QStringLiteral("AppSettingsDialog"));
    setMaximumPanelHeight(580);
    panelLayout()->setContentsMargins(0, 18, 0, 14);
    panelLayout()->setSpacing(0);

    QWidget* header = buildHeader(
        QStringLiteral("settings"), ThemedColour::fixed(kBrandBlue), QStringLiteral("Application Settings"),
        QStringLiteral("Customize appearance theme, cloud gateway, and desktop environment"), true);
    header->setContentsMargins(24, 0, 24, 12);
    // The lookup is by the object name that the header's button is expected to carry; if none is
    // found, only the tooltip is left out.
    if (auto* close = header->findChild<QWidget*>(QStringLiteral("dialogCloseButton")))
        close->setToolTip(QStringLiteral("Close"));
    panelLayout()->addWidget(header);

    auto* rule = new QFrame(panel());
    rule->setProperty("role", "divider");
    panelLayout()->addWidget(rule);

    m_tabs = new QTabBar(panel());
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->addTab(QStringLiteral("Appearance"));
    m_tabs->addTab(QStringLiteral("Cloud Gateway"));
    // "&&" shows one ampersand; a single one would become a mnemonic.
    m_tabs->addTab(QStringLiteral("System && Security"));
    // The lambda captures the tab bar itself rather than the dialog, and reads the palette afresh
    // each time it runs, so that icons and text change together with the theme.
    themedstyle::follow(m_tabs, [tabs = m_tabs](const ThemeColors&) {
        const ThemeColors& theme = AppTheme::current();
        // Listed in the order of the tabs added above, because the loop assigns each icon by
        // index.
        const QStringList glyphs{QStringLiteral("palette"), QStringLiteral("cloud"),
                                 QStringLiteral("shield")};
        for (int i = 0; i < glyphs.size(); ++i)
            tabs->setTabIcon(i, AppIcons::icon(glyphs.at(i), &ThemeColors::textMuted));
        // Tabs that are not selected keep a transparent border of the same 2.5px, so the text does
        // not move when a tab gains its underline.
        tabs->setStyleSheet(
            QStringLiteral("QTabBar::tab { color: %1; padding: 10px 16px; border: none; "
                           "border-bottom: 2.5px solid transparent; background: transparent; }"
                           "QTabBar::tab:selected { color: %2; border-bottom: 2.5px solid %2; }")
                .arg(AppTheme::css(theme.textMuted),
                     AppTheme::css(readableink::on(kBrandBlue, theme.surface))));
    });
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(16, 0, 16, 0);
    tabRow->addWidget(m_tabs);
    tabRow->addStretch(1);
    panelLayout()->addLayout(tabRow);

    m_pages = new QStackedWidget(panel());
    // The pages are added in the order of the tabs, since the tab index is passed straight on as
    // the page index. A new tab needs its page at the same position.
    m_pages->addWidget(scrolling(buildAppearancePage(), m_pages));
    m_pages->addWidget(scrolling(buildCloudPage(), m_pages));
    m_pages->addWidget(scrolling(buildSystemPage(), m_pages));
    m_pages->setMinimumHeight(360);
    panelLayout()->addWidget(m_pages, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    auto* footerRule = new QFrame(panel());
    footerRule->setProperty("role", "divider");
    panelLayout()->addWidget(footerRule);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(24, 12, 24, 0);
    m_footer = new QLabel(panel());
    m_footer->setObjectName(QStringLiteral("activeThemeLabel"));
    m_footer->setProperty("role", "muted");
    m_footer->setStyleSheet(QStringLiteral("font-size: 12px;"));
    footer->addWidget(m_footer, 1);
    m_doneButton = new QPushButton(QStringLiteral("Done"), panel());
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    m_doneButton->setProperty("variant", "filled");
    m_doneButton->setCursor(Qt::PointingHandCursor);
    // Done only closes the dialog. Theme and server choices have already been applied when they
    // were clicked.
    connect(m_doneButton, &QPushButton::clicked, this, &OverlayDialog::accept);
    footer->addWidget(m_doneButton);
    panelLayout()->addLayout(footer);

    // Needed beside the follower below because the mode can change while the colours do not: going
    // from Light to System on a light desktop must still move the selection to another tile.
    connect(&AppThemeController::notifier(), &AppThemeController::themeModeChanged, this,
            [this] { refreshTheme(); });
    // Covers the opposite case: in System mode the desktop can turn dark while the mode stays the
    // same. refreshTheme() writes to the footer label and the tiles, so both hookups come after
    // these are built.
    themedstyle::follow(this, [this](const ThemeColors&) { refreshTheme(); });
    // Select the configured address before the load starts. A QCoro task runs at once up to its
    // first real suspension, so in the other order a stored address read without waiting would be
    // overwritten in the list.
    m_presetList->setSelectedUrl(m_selectedServerUrl);
    loadSavedServerUrl();
}

// Opens the dialog over `context` and completes once the wait for it ends; with a null context it
// returns without showing anything. The QPointer turns null if the dialog is deleted meanwhile.
QCoro::Task<> AppSettingsDialog::show(QWidget* context) {
    if (!context)
        co_return;
    QPointer<OverlayDialog> dialog = new AppSettingsDialog(context);
    dialog->open();
    auto waitForTask = OverlayDialog::waitFor(dialog);
    co_await std::move(waitForTask);
}

// Lays out one clickable tile for each theme entry. Only the fixed parts are set here; colours,
// icons and radio marks are filled in by refreshTheme(), which finds the labels by their object
// names. Renaming one means changing both places.
QWidget* AppSettingsDialog::buildAppearancePage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    column->addWidget(caption(QStringLiteral("APPEARANCE THEME"), page));
    column->addWidget(
        muted(QStringLiteral("Choose how Vantora School ERP renders on this device. System Default "
                             "dynamically matches Windows OS dark or light mode."),
              page));
    const QList<ThemeTile> tiles = themeTilesSpec();
    for (int i = 0; i < tiles.size(); ++i) {
        const ThemeTile& spec = tiles.at(i);
        auto* tile = new QFrame(page);
        // The name has to be unique for each tile, as refreshTheme() uses it as the style
        // selector. "#themeTile0" keeps the border and ground on the frame, so the labels inside
        // do not inherit them.
        tile->setObjectName(QStringLiteral("themeTile%1").arg(i));
        // eventFilter() recognises a tile by this property and converts the number back to a
        // ThemeMode.
        tile->setProperty("themeMode", static_cast<int>(spec.mode));
        tile->setCursor(Qt::PointingHandCursor);
        tile->installEventFilter(this);
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        auto* iconBox = new QLabel(tile);
        iconBox->setObjectName(QStringLiteral("tileIcon"));
        iconBox->setFixedSize(36, 36);
        iconBox->setAlignment(Qt::AlignCenter);
        row->addWidget(iconBox);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(8);
        auto* title = new QLabel(spec.title, tile);
        title->setObjectName(QStringLiteral("tileTitle"));
        titleRow->addWidget(title);
        // Coloured by refreshTheme(), on the ground of the tile as it stands.
        auto* tag = new QLabel(spec.badge, tile);
        tag->setObjectName(QStringLiteral("tileTag"));
        titleRow->addWidget(tag);
        titleRow->addStretch(1);
        texts->addLayout(titleRow);
        texts->addWidget(muted(spec.description, tile));
        row->addLayout(texts, 1);
        auto* radio = new QLabel(tile);
        radio->setObjectName(QStringLiteral("tileRadio"));
        radio->setFixedSize(20, 20);
        row->addWidget(radio);
        // Makes a click on any label count as a click on the tile, which alone has the event
        // filter. It has to run after all children have been added, as later ones would swallow
        // the click.
        for (QWidget* child : tile->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Appended in the order of the spec list, because refreshTheme() pairs tile i with entry
        // i.
        m_themeTiles.append(tile);
        column->addWidget(tile);
    }
    auto* info = new QFrame(page);
    info->setObjectName(QStringLiteral("themeInfo"));
    info->setStyleSheet(
        QStringLiteral("#themeInfo { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(AppTheme::css(AppTheme::withAlpha(kBrandBlue, 20)),
                 AppTheme::css(AppTheme::withAlpha(kBrandBlue, 70))));
    auto* infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(12, 10, 12, 10);
    infoRow->setSpacing(10);
    infoRow->addWidget(glyph(QStringLiteral("info"), kBrandBlue, 18, info));
    infoRow->addWidget(muted(QStringLiteral("Your theme preference is automatically remembered and restored "
                                            "whenever you open the desktop app."),
                             info),
                       1);
    column->addWidget(info);
    column->addStretch(1);
    return page;
}

// Creates m_presetList and m_test, which the constructor, the address coroutines and the accessors
// use without a null check. This page must therefore always be built.
QWidget* AppSettingsDialog::buildCloudPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    column->addWidget(caption(QStringLiteral("ACTIVE CLOUD BACKEND"), page));
    column->addWidget(
        muted(QStringLiteral("Select the primary cloud server or failover gateway for optimal connectivity."),
              page));
    m_presetList = new ServerPresetList(serverPresets(), QStringLiteral("1.6px"), page);
    connect(m_presetList, &ServerPresetList::presetClicked, this,
            [this](int index) { applyServerUrl(m_presetList->presets().at(index).url); });
    column->addWidget(m_presetList);
    m_test = new ConnectionTestRow(page);
    connect(m_test, &ConnectionTestRow::testRequested, this, [this] { pingServer(); });
    column->addSpacing(4);
    column->addWidget(m_test);
    column->addStretch(1);
    return page;
}

namespace {
// What keeps the secure store's key (the desktop keyring or a key file), as the store last found it.
QString secureStoreProtection() {
    // An unregistered store and one that reports an empty text are treated alike: both end in the
    // fallback wording. The text is read when the page is built and does not change while the
    // dialog is open.
    auto& locator = ServiceLocator::instance();
    const QString protection = locator.isRegistered<SecureKeyValueStore>()
                                   ? locator.get<SecureKeyValueStore>().protection()
                                   : QString();
    return protection.isEmpty() ? QStringLiteral("Not known until the store is first used") : protection;
}
} // namespace

// Shows the information rows followed by the update box. A row with an invalid colour gets a muted
// icon through glyph() and leaves its value in the normal text colour.
QWidget* AppSettingsDialog::buildSystemPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(caption(QStringLiteral("SECURITY & LOCAL STORAGE"), page));
    struct InfoRow {
        QString glyph;
        QColor colour; // invalid: grey icon, normal text
        QString label;
        QString value;
    };
    const QList<InfoRow> rows{
        {QStringLiteral("lock"), kSecurityGreen, QStringLiteral("Local Database Encryption"),
         QStringLiteral("SQLite AES-256 (SQLCipher)")},
        {QStringLiteral("vpn_key"), QColor(), QStringLiteral("Secure Storage (sign-in tokens, store key)"),
         secureStoreProtection()},
        {QStringLiteral("verified_user"), kSecurityGreen, QStringLiteral("SSL / TLS Certificate Validation"),
         QStringLiteral("Enforced (system certificate authorities)")},
        {QStringLiteral("sync"), kBrandBlue, QStringLiteral("Sync Engine Protocol"),
         QStringLiteral("Push/Pull FIFO Delta Replication")},
        {QStringLiteral("computer"), QColor(), QStringLiteral("Client Build Architecture"),
         QStringLiteral("Vantora ERP v1.2.3 (Production Release)")},
    };
    for (const InfoRow& info : rows) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(glyph(info.glyph, info.colour, 20, page));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* name = label(info.label, QStringLiteral("font-size: 11px;"), page);
        name->setProperty("role", "muted");
        texts->addWidget(name);
        // Without a colour of its own the value takes the theme's text colour; a colour of its own is
        // taken as far as the sheet of the theme shown needs to read.
        auto* value = label(info.value, QStringLiteral("font-weight: 600;"), page);
        value->setObjectName(QStringLiteral("infoValue"));
        if (info.colour.isValid()) {
            // The colour is captured by copy because `info` refers to the local list, which is
            // gone when this method returns, while the lambda runs again on later theme changes.
            themedstyle::follow(value, [value, colour = info.colour](const ThemeColors&) {
                value->setStyleSheet(
                    QStringLiteral("color: %1; font-weight: 600; background: transparent; border: none;")
                        .arg(AppTheme::css(readableink::on(colour, AppTheme::current().surface))));
            });
        }
        texts->addWidget(value);
        row->addLayout(texts, 1);
        column->addLayout(row);
    }

    auto* box = new QFrame(page);
    box->setObjectName(QStringLiteral("updateBox"));
    // The ground depends on whether the theme is dark, so the whole style is rebuilt on a theme
    // change. The selector names the box to keep the border off its labels.
    themedstyle::follow(box, [box](const ThemeColors&) {
        box->setStyleSheet(
            QStringLiteral("#updateBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                .arg(AppTheme::current().dark ? QStringLiteral("#1E293B") : QStringLiteral("#F8FAFC"),
                     AppTheme::css(AppTheme::withAlpha(kUpdateBlue, 140))));
    });
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(14, 12, 14, 12);
    boxRow->setSpacing(12);
    boxRow->addWidget(glyph(QStringLiteral("system_update"), kUpdateBlue, 24, box));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(QStringLiteral("Software Updates"), QStringLiteral("font-weight: 700;"), box));
    texts->addWidget(muted(QStringLiteral("Check Vantora cloud for new releases & security patches"), box));
    boxRow->addLayout(texts, 1);
    m_updateButton = new QPushButton(QStringLiteral("Check for Updates"), box);
    m_updateButton->setObjectName(QStringLiteral("checkUpdatesButton"));
    // White in both themes, to match the button's text on its fixed blue ground.
    m_updateButton->setIcon(AppIcons::icon(QStringLiteral("refresh"), ThemedColour::fixed(Qt::white)));
    m_updateButton->setCursor(Qt::PointingHandCursor);
    m_updateButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; "
                                                 "border-radius: 8px; padding: 8px 14px; font-weight: 600; }")
                                      .arg(AppTheme::css(kUpdateBlue)));
    connect(m_updateButton, &QPushButton::clicked, this, [this] { checkForUpdates(); });
    boxRow->addWidget(m_updateButton);
    column->addSpacing(6);
    column->addWidget(box);
    column->addStretch(1);
    return page;
}

// A mouse release on a widget carrying the themeMode property sets that mode and is consumed. The
// tile is not restyled here; that happens in refreshTheme() when the controller announces the
// change. Everything else goes on to the base class.
bool AppSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (const QVariant mode = watched->property("themeMode"); mode.isValid()) {
            AppThemeController::setThemeMode(static_cast<ThemeMode>(mode.toInt()));
            return true;
        }
    }
    return OverlayDialog::eventFilter(watched, event);
}

// Restyles the tiles and footer from the current mode and palette. The mode decides which tile is
// selected, while theme.dark decides the shades. In System mode on a dark desktop, the first tile
// is selected and drawn with the lighter blue, an alpha of 36 and a 1.8px border; the others get a
// 1px divider line and no fill.
void AppSettingsDialog::refreshTheme() {
    const ThemeColors& theme = AppTheme::current();
    const QColor blue = theme.dark ? QColor::fromRgba(0xFF4589FF) : kBrandBlue;
    const ThemeMode mode = AppThemeController::themeMode();
    const QList<ThemeTile> tiles = themeTilesSpec();
    for (int i = 0; i < m_themeTiles.size(); ++i) {
        QFrame* tile = m_themeTiles.at(i);
        const bool selected = tiles.at(i).mode == mode;
        tile->setProperty("selected", selected);
        tile->setStyleSheet(
            QStringLiteral("#%1 { background: %2; border: %3 solid %4; border-radius: 12px; }")
                .arg(tile->objectName(),
                     selected ? AppTheme::css(AppTheme::withAlpha(blue, theme.dark ? 36 : 14))
                              : QStringLiteral("transparent"),
                     selected ? QStringLiteral("1.8px") : QStringLiteral("1px"),
                     selected ? AppTheme::css(blue) : AppTheme::css(theme.divider)));
        // The selected fill is translucent, so it is blended with the surface to get the colour
        // actually seen behind the text. The tag and title inks are chosen against that. The alpha
        // values must match those in the style above.
        const QColor tileGround =
            selected ? readableink::over(AppTheme::withAlpha(blue, theme.dark ? 36 : 14), theme.surface)
                     : theme.surface;
        const readableink::Tinted tag = readableink::tinted(tiles.at(i).badgeColour, tileGround);
        tile->findChild<QLabel*>(QStringLiteral("tileTag"))
            ->setStyleSheet(QStringLiteral("color: %1; background: %2; border: none; border-radius: 6px; "
                                           "padding: 2px 8px; font-size: 10px; font-weight: 700;")
                                .arg(tag.ink.name(), tag.ground.name()));
        // Shared by the icon, its box and the radio mark, so the three change together with the
        // selection.
        const QColor ink = selected ? blue : theme.textMuted;
        auto* icon = tile->findChild<QLabel*>(QStringLiteral("tileIcon"));
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; border: none;")
                                .arg(AppTheme::css(AppTheme::withAlpha(ink, 30))));
        // A pixmap has its colour and resolution drawn in, so a style sheet cannot recolour it. It
        // is drawn anew on each refresh for the current ink and pixel ratio.
        icon->setPixmap(
            AppIcons::pixmap(tiles.at(i).glyph, ink, 20, AppIcons::Style::Filled, devicePixelRatioF()));
        tile->findChild<QLabel*>(QStringLiteral("tileTitle"))
            ->setStyleSheet(
                QStringLiteral("color: %1; font-weight: 600; background: transparent; border: none;")
                    .arg(AppTheme::css(selected ? readableink::on(blue, tileGround) : theme.text)));
        tile->findChild<QLabel*>(QStringLiteral("tileRadio"))
            ->setPixmap(AppIcons::pixmap(selected ? QStringLiteral("radio_button_checked")
                                                  : QStringLiteral("radio_button_unchecked"),
                                         ink, 20, AppIcons::Style::Filled, devicePixelRatioF()));
    }
    m_footer->setText(QStringLiteral("Active Theme: ") + AppThemeController::currentThemeLabel());
}

// The state of the connection test lives in the test row; this and the accessors below only pass
// on what the row or the preset list holds.
bool AppSettingsDialog::isTesting() const {
    return m_test->isTesting();
}

std::optional<QString> AppSettingsDialog::pingMessage() const {
    return m_test->message();
}

std::optional<bool> AppSettingsDialog::pingSuccess() const {
    return m_test->success();
}

QList<QFrame*> AppSettingsDialog::presetCards() const {
    return m_presetList->cards();
}

QPushButton* AppSettingsDialog::testButton() const {
    return m_test->button();
}

QFrame* AppSettingsDialog::resultBox() const {
    return m_test->resultBox();
}

// Replaces the configured address with the stored one, if there is one. Without a registered
// storage service, with no or an empty stored address, or when reading throws, the selection stays
// as it is. A failure is only logged, so the dialog remains usable.
QCoro::Task<> AppSettingsDialog::loadSavedServerUrl() {
    auto& locator = ServiceLocator::instance();
    if (!locator.isRegistered<SecureStorageService>())
        co_return;
    QPointer<AppSettingsDialog> self(this);
    try {
        auto getTask = locator.get<SecureStorageService>().getServerUrl();
        const std::optional<QString> stored = co_await std::move(getTask);
        // The dialog may have been deleted or closed during the wait. `self` is tested first
        // because isFinished() and the members below need a living dialog.
        if (!self || isFinished() || !stored || stored->isEmpty())
            co_return;
        m_selectedServerUrl = *stored;
        m_presetList->setSelectedUrl(m_selectedServerUrl);
    } catch (const std::exception& error) {
        qCInfo(lcSettings) << "Stored server address not read:" << error.what();
    }
}

// Makes `url` the server address for the running app and for later starts. It is taken by value
// because the coroutine can outlast the caller's string. The client, the store and the selection
// all get the same sanitized form.
QCoro::Task<> AppSettingsDialog::applyServerUrl(QString url) {
    QPointer<AppSettingsDialog> self(this);
    const QString address = ApiConstants::sanitizeBaseUrl(url);
    auto& locator = ServiceLocator::instance();
    try {
        // The client is switched before the wait, so new requests need not wait for the store.
        // Each service is optional and skipped when not registered.
        if (locator.isRegistered<DioClient>())
            locator.get<DioClient>().updateBaseUrl(address);
        if (locator.isRegistered<SecureStorageService>()) {
            auto getTask = locator.get<SecureStorageService>().saveServerUrl(address);
            co_await std::move(getTask);
        }
    } catch (const std::exception& error) {
        // The shared client keeps the new address for this run; the stored one and the selection stay.
        qCWarning(lcSettings) << "Storing the server address failed:" << error.what();
        co_return;
    }
    // Client and store are already updated here; only the dialog's own display is skipped when it
    // has been closed or deleted meanwhile.
    if (!self || isFinished())
        co_return;
    m_selectedServerUrl = address;
    m_presetList->setSelectedUrl(m_selectedServerUrl);
    SnackBar::show(this, QStringLiteral("Server configuration updated successfully."),
                   SnackBar::Kind::Success, 3s);
}

// Tests the address selected at the moment of the call. A preset clicked just before counts only
// once applyServerUrl() has stored it, since m_selectedServerUrl is set after that. The row runs
// the test and shows the result.
QCoro::Task<> AppSettingsDialog::pingServer() {
    return m_test->run(m_selectedServerUrl, m_testTimeout);
}

// The dialog is handed over as the widget the update check works from; the check itself and its
// messages belong to AppUpdatePrompt.
void AppSettingsDialog::checkForUpdates() {
    AppUpdatePrompt::startManualCheck(this);
}
