#pragma once

#include "ui/theme/ThemedStyle.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>

class QLabel;
class QPainter;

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
    // Draws the glyph at the given pixel size, centred in `box`, in the painter's pen colour.
    static void drawGlyph(QPainter& painter, const QRectF& box, const QString& name, int pixelSize,
                          Style style = Style::Filled);
    // Outlined falls back to Filled for a name that has no outline glyph.
    static Style effectiveStyle(const QString& name, Style style);
    static bool hasGlyph(const QString& name, Style style = Style::Filled);

    // A crisp icon of the glyph in one colour, looked up whenever it is drawn, so it follows the
    // theme; disabled mode is drawn at half opacity.
    static QIcon icon(const QString& name, const ThemedColour& color, Style style = Style::Filled);
    // The same, drawn in `activeColor` while the pointer is over its button (the active mode).
    static QIcon icon(const QString& name, const ThemedColour& color, const ThemedColour& activeColor,
                      Style style = Style::Filled);
    // The glyph drawn once in a colour, for painting now.
    static QPixmap pixmap(const QString& name, const QColor& color, int size, Style style = Style::Filled,
                          qreal devicePixelRatio = 1.0);
    // Shows the glyph as the label's pixmap, drawn again in each theme it is shown in.
    static void show(QLabel* label, const QString& name, const ThemedColour& color, int size,
                     Style style = Style::Filled);

    // The application's own icon (resources/icons/app_icon.svg), drawn at whatever size is asked
    // for, and one rounded pixmap of it for title bars and headers.
    static QIcon appIcon();
    static QPixmap appPixmap(int size, qreal devicePixelRatio = 1.0);
    static QString appIconResource();
};
