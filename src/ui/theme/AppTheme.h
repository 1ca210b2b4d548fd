#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The colours of one theme. The fixed values are the product's own; the rest are tones of the
// tonal palette generated from the seed colour.
struct ThemeColors {
    bool dark = false;
    QColor seed;
    QColor primary; // buttons, focus, selected navigation
    QColor onPrimary;
    QColor primaryContainer; // selected rows, tinted chips
    QColor onPrimaryContainer;
    QColor surface;  // scheme surface: dialogs, menus
    QColor scaffold; // page ground
    QColor card;
    QColor divider; // also the card and input border
    QColor inputFill;
    QColor inputFocus;
    QColor appBar; // title bar and header strips
    QColor navBackground;
    QColor navUnselected;
    QColor navSelected;
    QColor scrollThumb;
    QColor text;
    QColor textMuted;
    QColor textSecondary; // descriptions and legends: between text and muted
    QColor titleText;     // title bar text
    QColor titleIcon;     // title bar glyphs
    QColor error;
    QColor errorContainer;
    QColor success;
    QColor successContainer;
    QColor warning;
};

// A complete theme: colours, the palette built from them and the one application style sheet.
struct AppThemeData {
    ThemeColors colors;
    QPalette palette;
    QString styleSheet;
};

// The two themes of the application. Widgets pick roles through dynamic properties that the style
// sheet knows (see styleSheet()): card="true" on a QFrame, variant="filled|outlined|text|tonal|danger"
// on a QPushButton or QToolButton, role="page|muted|secondary|caption|title|headline|error|success" on
// widgets.
class AppTheme final {
public:
    static constexpr QRgb kSeed = 0xFF0F62FE;

    static AppThemeData lightTheme();
    static AppThemeData darkTheme();
    static ThemeColors lightColors();
    static ThemeColors darkColors();

    // Tone 0 (black) .. 100 (white) of the seed's hue, as a Material tonal palette orders them.
    static QColor tone(QColor seed, int tone, double chromaScale = 1.0);

    static QPalette paletteFor(const ThemeColors& colors);
    static QString styleSheetFor(const ThemeColors& colors);

    // A colour as a style-sheet value, alpha included: "rgba(r,g,b,a)".
    static QString css(const QColor& colour);
    static QColor withAlpha(QColor colour, int alpha);
    // The 15 % tint of a colour behind chips, badges and icons, as a style-sheet value.
    static QString tint(const QColor& colour);

    // Applies a theme to the running application and remembers it as current().
    static void apply(const AppThemeData& theme);
    static const ThemeColors& current();
};
