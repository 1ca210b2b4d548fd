#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

// Icons drawn from the Material icon fonts, named as in the Material icon set ("home", "dark_mode",
// "person"). Filled glyphs come from "Material Icons"; outlined ones from "Material Icons Outlined",
// else from the "-outline" glyphs of "Material Design Icons", else the filled glyph stands in.
class AppIcons final {
public:
    enum class Style { Filled, Outlined };

    // The glyph as text (one character) for a label in iconFont(); empty when the name is unknown.
    static QString glyph(const QString& name, Style style = Style::Filled);
    // The font that draws glyph(name, style), at the given pixel size.
    static QFont iconFont(const QString& name, int pixelSize, Style style = Style::Filled);
    // Outlined falls back to Filled for a name that has no outline glyph.
    static Style effectiveStyle(const QString& name, Style style);
    static bool hasGlyph(const QString& name, Style style = Style::Filled);

    // A crisp icon of the glyph in one colour; disabled mode is drawn at half opacity.
    static QIcon icon(const QString& name, const QColor& color, Style style = Style::Filled);
    // The same, drawn in `activeColor` while the pointer is over its button (the active mode).
    static QIcon icon(const QString& name, const QColor& color, const QColor& activeColor,
                      Style style = Style::Filled);
    static QPixmap pixmap(const QString& name, const QColor& color, int size, Style style = Style::Filled,
                          qreal devicePixelRatio = 1.0);

    // The application's own icon (resources/icons/app_icon.svg), drawn at whatever size is asked
    // for, and one rounded pixmap of it for title bars and headers.
    static QIcon appIcon();
    static QPixmap appPixmap(int size, qreal devicePixelRatio = 1.0);
    static QString appIconResource();

    // Font families, each loaded when first used from the TrueType files of the Debian font folders
    // (the outlined one from the application's resources), else as fontconfig knows them.
    static QString materialIconsFamily();
    static QString materialDesignIconsFamily();
};
