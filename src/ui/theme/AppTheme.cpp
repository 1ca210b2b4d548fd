/*
 * Turns a set of colour roles into what Qt needs to paint the application light or dark. The two
 * colour functions fill a ThemeColors from fixed values and from tones of the seed; the palette
 * and the style sheet are then both derived from that one struct, so the two ways of painting
 * agree. Applying a theme stores its colours, then sets the palette, the sheet and last the
 * widgets' own styles, and that order matters. The stored colours are the only state kept here.
 */
#include "ui/theme/AppTheme.h"

#include "ui/theme/ThemedStyle.h"

#include <QApplication>
#include <QFont>

namespace {
// Starts as the light colours, so current() gives usable values before the first apply().
ThemeColors g_current = AppTheme::lightColors();
} // namespace

// Alpha is written on the same 0 to 255 scale as the other channels, as Qt style sheets accept,
// not as the 0 to 1 fraction of web CSS. The light primary comes out as "rgba(15,92,240,255)".
QString AppTheme::css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Works on its own copy, so the caller's colour is untouched. The new alpha, 0 to 255, replaces
// the old one rather than scaling it.
QColor AppTheme::withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

QString AppTheme::tint(const QColor& colour) {
    return css(withAlpha(colour, 38));
}

// Keeps only the seed's hue and saturation: t replaces its lightness, and its alpha is dropped, so
// the result is opaque. The lightness is that of HSL, so equal tones of different hues need not
// look equally bright.
QColor AppTheme::tone(QColor seed, int t, double chromaScale) {
    float h = 0, s = 0, l = 0;
    seed.getHslF(&h, &s, &l);
    // Very light and very dark tones lose saturation, as perceived chroma does near black and white.
    const double lightness = qBound(0, t, 100) / 100.0;
    // This is 1 at tone 50 and falls evenly to 0 at tones 0 and 100, so the saturation factor
    // below runs from 1 down to 0.35. For tone 93 it is 1 - 0.43 * 2 = 0.14, and the factor is
    // 0.35 + 0.65 * 0.14 = 0.441.
    const double edge = 1.0 - qAbs(lightness - 0.5) * 2.0;
    const double sat = qBound(0.0, s * chromaScale * (0.35 + 0.65 * edge), 1.0);
    // Greys have no hue and report -1; 0 serves as well, since their saturation is 0 too.
    return QColor::fromHslF(h < 0 ? 0 : h, sat, lightness);
}

// Give every role a value both here and in darkColors(): a QColor left unset is invalid, yet css()
// would print it as opaque black.
ThemeColors AppTheme::lightColors() {
    const QColor seed = QColor::fromRgba(kSeed);
    ThemeColors c;
    c.dark = false;
    c.seed = seed;
    // A shade under the seed, so that blue text reads on the header strips' grey too.
    c.primary = QColor::fromRgba(0xFF0F5CF0);
    c.onPrimary = Qt::white;
    // Container and ink are a pair from opposite ends of the seed's scale, tone 93 under tone 20,
    // so the text stays dark on light if the seed changes.
    c.primaryContainer = tone(seed, 93);
    c.onPrimaryContainer = tone(seed, 20);
    c.surface = Qt::white;
    c.scaffold = QColor::fromRgba(0xFFF4F6FB);
    c.card = Qt::white;
    c.divider = QColor::fromRgba(0xFFE0E0E0);
    c.inputFill = Qt::white;
    c.inputFocus = seed;
    c.appBar = QColor::fromRgba(0xFFF0F2F5);
    c.navBackground = Qt::white;
    c.navUnselected = QColor::fromRgba(0xFF525252);
    c.navSelected = seed;
    c.scrollThumb = QColor::fromRgba(0xFFBDBDBD); // grey 400
    c.text = QColor::fromRgba(0xFF161616);
    c.textMuted = QColor::fromRgba(0xFF5C5C5C);
    c.textSecondary = QColor::fromRgba(0xFF525252);
    c.titleText = QColor::fromRgba(0xFF161616);
    c.titleIcon = QColor::fromRgba(0xFF525252);
    c.error = QColor::fromRgba(0xFFCC1C26);
    c.errorContainer = QColor::fromRgba(0xFFFFF1F1);
    c.success = QColor::fromRgba(0xFF16783A);
    c.successContainer = QColor::fromRgba(0xFFDEFBE6);
    c.warning = QColor::fromRgba(0xFF7F5F00);
    return c;
}

// The greys get lighter step by step: page ground 0x16, dialogs and inputs 0x1E, strips 0x20,
// cards 0x26, borders 0x39. Keep that order when changing one, or a part no longer stands out from
// what lies beneath it.
ThemeColors AppTheme::darkColors() {
    const QColor seed = QColor::fromRgba(kSeed);
    ThemeColors c;
    c.dark = true;
    c.seed = seed;
    // A shade lighter than the focus blue, so that blue text reads on the alternate rows too.
    c.primary = QColor::fromRgba(0xFF5C97FF);
    // A light blue takes dark ink, as the dark scheme's filled controls do: white reads at 3.4:1 on it.
    c.onPrimary = QColor::fromRgba(0xFF001141);
    // The light scheme's pair turned round: a dark container at tone 24 under light ink at tone
    // 90.
    c.primaryContainer = tone(seed, 24);
    c.onPrimaryContainer = tone(seed, 90);
    c.surface = QColor::fromRgba(0xFF1E1E1E);
    c.scaffold = QColor::fromRgba(0xFF161616);
    c.card = QColor::fromRgba(0xFF262626);
    c.divider = QColor::fromRgba(0xFF393939);
    c.inputFill = QColor::fromRgba(0xFF1E1E1E);
    c.inputFocus = QColor::fromRgba(0xFF4589FF);
    c.appBar = QColor::fromRgba(0xFF202020);
    c.navBackground = QColor::fromRgba(0xFF1E1E1E);
    c.navUnselected = QColor::fromRgba(0xFFC6C6C6);
    c.navSelected = QColor::fromRgba(0xFF4589FF);
    c.scrollThumb = QColor::fromRgba(0xFF616161); // grey 700
    c.text = QColor::fromRgba(0xFFF4F4F4);
    c.textMuted = QColor::fromRgba(0xFFA8A8A8);
    c.textSecondary = QColor::fromRgba(0xFFC6C6C6);
    c.titleText = QColor::fromRgba(0xFFF4F4F4);
    c.titleIcon = QColor::fromRgba(0xFFC6C6C6);
    c.error = QColor::fromRgba(0xFFFF8389);
    c.errorContainer = QColor::fromRgba(0xFF3A1517);
    c.success = QColor::fromRgba(0xFF42BE65);
    c.successContainer = QColor::fromRgba(0xFF0E2A18);
    c.warning = QColor::fromRgba(0xFFF1C21B);
    return c;
}

// Serves whatever paints from palette roles instead of the style sheet. All three groups are
// written in full, since a group left out would not follow the theme.
QPalette AppTheme::paletteFor(const ThemeColors& c) {
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // Alpha 160 of 255 is about 63 %, so disabled text blends into the ground it is drawn on.
        const QColor text = disabled ? withAlpha(c.text, 160) : c.text;
        p.setColor(group, QPalette::Window, c.scaffold);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, c.inputFill);
        // In the dark theme the card's grey of 38 rises to about 42. White cannot be made lighter,
        // so the light theme takes the page ground for its alternate rows.
        p.setColor(group, QPalette::AlternateBase, c.dark ? c.card.lighter(110) : c.scaffold);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, withAlpha(c.textMuted, disabled ? 180 : 255));
        p.setColor(group, QPalette::Button, c.card);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, c.error);
        p.setColor(group, QPalette::Highlight, disabled ? c.divider : c.primary);
        p.setColor(group, QPalette::HighlightedText, c.onPrimary);
        p.setColor(group, QPalette::Link, c.primary);
        p.setColor(group, QPalette::LinkVisited, c.primary.darker(120));
        // Tooltips are inverted, light in the dark theme and dark in the light one. The same four
        // values appear in styleSheetFor() as @tipBg and @tipText, so change both places together.
        p.setColor(group, QPalette::ToolTipBase,
                   c.dark ? QColor::fromRgba(0xFFF4F4F4) : QColor::fromRgba(0xFF262626));
        p.setColor(group, QPalette::ToolTipText,
                   c.dark ? QColor::fromRgba(0xFF161616) : QColor::fromRgba(0xFFF4F4F4));
        p.setColor(group, QPalette::Light, c.card.lighter(120));
        p.setColor(group, QPalette::Midlight, c.divider.lighter(110));
        p.setColor(group, QPalette::Mid, c.divider);
        p.setColor(group, QPalette::Dark, c.divider.darker(130));
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0, c.dark ? 160 : 60));
    }
    return p;
}

// Fills a template, so the same rules serve both themes. Border and padding are balanced so that
// focus does not move an input's text: 1 + 11 px becomes 2 + 10 at the top, and 1 + 14 becomes 2 +
// 13 at the left. Selectors in brackets match dynamic properties, which Qt reads when it polishes
// a widget; after changing one on a widget already shown, polish it again.
QString AppTheme::styleSheetFor(const ThemeColors& c) {
    // %-placeholders keep the sheet readable; every colour comes from the theme.
    QString s = QStringLiteral(R"QSS(
* { outline: none; }
QWidget[role="page"], QScrollArea[role="page"] > QWidget > QWidget { background: @scaffold; }
QAbstractScrollArea[role="page"] { background: @scaffold; border: none; }
QLabel { background: transparent; }
QLabel[role="muted"] { color: @muted; }
QLabel[role="secondary"] { color: @secondary; }
QLabel[role="caption"] { color: @muted; font-size: 11px; letter-spacing: 1px; font-weight: 600; }
QLabel[role="title"] { font-size: 15px; font-weight: 700; }
QLabel[role="headline"] { font-size: 22px; font-weight: 700; }
QLabel[role="error"] { color: @error; }
QLabel[role="success"] { color: @success; }
QLabel[role="fieldError"] { color: @error; font-size: 11px; padding-left: 4px; }

QFrame[card="true"] { background: @card; border: 1px solid @divider; border-radius: 8px; }
QFrame[card="true"][elevated="true"] { border-radius: 16px; }
QFrame[role="divider"] { background: @divider; border: none; max-height: 1px; min-height: 1px; }
QFrame[role="errorBox"] { background: @errorContainer; border: 1px solid @error; border-radius: 8px; }
QFrame[role="errorBox"] QLabel { color: @error; }

QDialog, QMenu { background: @surface; }
QDialog[role="sheet"] { border: 1px solid @divider; border-radius: 16px; }

QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QDateEdit, QComboBox {
    background: @inputFill; border: 1px solid @divider; border-radius: 8px;
    padding: 11px 14px; selection-background-color: @primary; selection-color: @onPrimary;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,
QDateEdit:focus, QComboBox:focus { border: 2px solid @focus; padding: 10px 13px; }
QLineEdit[invalid="true"] { border: 1px solid @error; }
QLineEdit:disabled, QComboBox:disabled { color: @muted; }
QComboBox { padding-right: 10px; combobox-popup: 0; }
QComboBox:focus { padding-right: 9px; }
QComboBox::drop-down { subcontrol-origin: content; subcontrol-position: center right; border: none; width: 16px; }
QComboBox::down-arrow { image: url(@arrowDown); width: 12px; height: 12px; }
QComboBox QAbstractItemView { background: @surface; border: 1px solid @divider; selection-background-color: @primaryContainer; selection-color: @onPrimaryContainer; }
QComboBox QAbstractItemView::item { min-height: 28px; padding: 0 10px; }

QPushButton, QToolButton[variant] {
    border-radius: 8px; padding: 9px 18px; font-weight: 600; border: 1px solid @divider; background: @card;
}
QPushButton:hover, QToolButton[variant]:hover { background: @hover; }
QPushButton:disabled { color: @muted; }
QPushButton[variant="filled"], QToolButton[variant="filled"] { background: @primary; color: @onPrimary; border: 1px solid @primary; }
QPushButton[variant="filled"]:hover, QToolButton[variant="filled"]:hover { background: @primaryHover; border-color: @primaryHover; }
QPushButton[variant="filled"]:pressed { background: @primaryPressed; }
QPushButton[variant="filled"]:disabled { background: @divider; border-color: @divider; color: @muted; }
QPushButton[variant="outlined"], QToolButton[variant="outlined"] { background: transparent; color: @primary; border: 1px solid @divider; }
QPushButton[variant="outlined"]:hover { background: @primaryTint; border-color: @primary; }
QPushButton[variant="outlined"]:disabled { color: @muted; }
QPushButton[variant="text"], QToolButton[variant="text"] { background: transparent; border: none; color: @primary; padding: 6px 10px; }
QPushButton[variant="text"]:hover, QToolButton[variant="text"]:hover { background: @primaryTint; }
QPushButton[variant="tonal"] { background: @primaryContainer; color: @onPrimaryContainer; border: none; }
QToolButton[variant="tonal"] { background: @primaryContainer; border: none; padding: 4px; }
QToolButton[variant="tonal"]:hover { background: @primaryTint; }
QPushButton[variant="danger"] { background: @error; color: @onError; border: 1px solid @error; }

QToolButton { background: transparent; border: none; border-radius: 6px; padding: 4px; }
QToolButton:hover { background: @hover; }

QCheckBox, QRadioButton { spacing: 8px; background: transparent; }
QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid @muted; border-radius: 4px; background: @card; }
QCheckBox::indicator:hover { border-color: @primary; }
QCheckBox::indicator:checked { background: @primary; border-color: @primary; image: url(:/icons/check.svg); }
QCheckBox::indicator:disabled { border-color: @divider; }
QCheckBox::indicator:checked:disabled { background: @divider; }
QToolTip { background: @tipBg; color: @tipText; border: none; border-radius: 4px; padding: 6px 8px; }

QMenu { border: 1px solid @divider; border-radius: 8px; padding: 6px; }
QMenu::item { padding: 7px 28px 7px 12px; border-radius: 6px; }
QMenu::item:selected { background: @primaryTint; color: @text; }
QMenu::separator { height: 1px; background: @divider; margin: 5px 8px; }

QTabWidget::pane { border: none; }
QTabBar::tab { background: transparent; color: @muted; padding: 10px 16px; border: none; border-bottom: 2px solid transparent; font-weight: 600; }
QTabBar::tab:selected { color: @primary; border-bottom: 2px solid @primary; }
QTabBar[narrowTabs="true"]::tab { padding: 10px 8px; }
QTabBar[twoLineTabs="true"]::tab { padding: 4px 8px; min-height: 36px; }
QTabBar::tab:hover:!selected { color: @text; }

QHeaderView::section { background: @appBar; color: @muted; border: none; border-bottom: 1px solid @divider; padding: 8px 10px; font-weight: 600; }
QTableView, QTreeView, QListView { background: @card; alternate-background-color: @alt; border: 1px solid @divider; border-radius: 8px; gridline-color: @divider; selection-background-color: @primaryContainer; selection-color: @onPrimaryContainer; }

QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }
QScrollBar::handle { background: @thumb; border-radius: 4px; min-height: 28px; min-width: 28px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QProgressBar { background: @divider; border: none; border-radius: 3px; height: 6px; text-align: center; }
QProgressBar::chunk { background: @primary; border-radius: 3px; }
)QSS");
    // The list's order is the order of replacement, so a name that begins with another must stand
    // before it. With "@primary" first, "@primaryContainer" would turn into
    // "rgba(15,92,240,255)Container", which is no colour. "@onPrimary" is not at risk from
    // "@primary", because the @ is part of the name. A new placeholder in the sheet needs an entry
    // here, or its name stays in the text. Hover and pressed shades move away from the ground:
    // lighter in the dark theme, darker in the light one.
    const QList<QPair<QString, QColor>> vars = {
        {"@primaryContainer", c.primaryContainer},
        {"@onPrimaryContainer", c.onPrimaryContainer},
        {"@primaryHover", c.dark ? c.primary.lighter(112) : c.primary.darker(112)},
        {"@primaryPressed", c.dark ? c.primary.lighter(125) : c.primary.darker(125)},
        {"@primaryTint", withAlpha(c.primary, c.dark ? 40 : 22)},
        {"@primary", c.primary},
        {"@onPrimary", c.onPrimary},
        {"@scaffold", c.scaffold},
        {"@surface", c.surface},
        {"@card", c.card},
        {"@divider", c.divider},
        {"@inputFill", c.inputFill},
        {"@focus", c.inputFocus},
        {"@appBar", c.appBar},
        {"@thumb", c.scrollThumb},
        {"@text", c.text},
        {"@muted", c.textMuted},
        {"@secondary", c.textSecondary},
        {"@errorContainer", c.errorContainer},
        {"@onError", c.dark ? c.scaffold : QColor(Qt::white)},
        {"@error", c.error},
        {"@success", c.success},
        {"@hover", c.dark ? QColor(255, 255, 255, 18) : QColor(0, 0, 0, 12)},
        {"@alt", c.dark ? c.card.lighter(108) : c.scaffold},
        {"@tipBg", c.dark ? QColor::fromRgba(0xFFF4F4F4) : QColor::fromRgba(0xFF262626)},
        {"@tipText", c.dark ? QColor::fromRgba(0xFF161616) : QColor::fromRgba(0xFFF4F4F4)},
    };
    // The picker's arrow is drawn in the theme's muted ink.
    s.replace(QStringLiteral("@arrowDown"), c.dark ? QStringLiteral(":/icons/arrow-down-dark.svg")
                                                   : QStringLiteral(":/icons/arrow-down.svg"));
    // Longer names first, so "@primaryContainer" is not eaten by "@primary".
    for (const auto& [name, colour] : vars)
        s.replace(name, css(colour));
    return s;
}

// Palette and sheet are built from the same local colours, so the parts of the result cannot
// disagree. The braces follow the declared order of AppThemeData.
AppThemeData AppTheme::lightTheme() {
    const ThemeColors c = lightColors();
    return {c, paletteFor(c), styleSheetFor(c)};
}

AppThemeData AppTheme::darkTheme() {
    const ThemeColors c = darkColors();
    return {c, paletteFor(c), styleSheetFor(c)};
}

// Without a QApplication, as in a program with no widgets, the colours are remembered but nothing
// is styled.
void AppTheme::apply(const AppThemeData& theme) {
    // Comes first, so that code running during the restyle that asks current() gets the new
    // colours.
    g_current = theme.colors;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Set before the sheet, so that polishing the widgets with the sheet starts from the new
        // roles.
        QApplication::setPalette(theme.palette);
        app->setStyleSheet(theme.styleSheet);
        // After the application's sheet: a new one gives widgets back the palettes they were
        // polished with, and what is open writes its own colours again from the new roles.
        themedstyle::restyleAll(theme.colors);
    }
}

// The reference is to the stored colours themselves, which the next apply() overwrites; take a
// copy to keep the colours of one theme.
const ThemeColors& AppTheme::current() {
    return g_current;
}
