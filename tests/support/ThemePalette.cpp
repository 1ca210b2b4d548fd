/*
 * Finds colours that a widget tree still shows from a theme it has left. The colours of the old
 * theme that the new one lacks form a set; the tree under a root widget is then walked, and the
 * colours in each visible widget's style sheet, palette and label pixmap are looked up in it.
 * Colours are compared as opaque RGB, so a tint at any transparency counts as its base colour.
 * Each hit becomes a line naming the widget, the colour and the place.
 */
#include "support/ThemePalette.h"

#include "ui/theme/AppTheme.h"

#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

namespace {

QSet<QRgb> roleColours(const ThemeColors& c) {
    // The seed, the brand's blue, is a colour of either theme.
    QSet<QRgb> colours{c.seed.rgb()};
    // QColor::rgb() drops the alpha and returns it as 255, so a translucent role is stored as its
    // opaque colour. The lookup in coloursOfTheOtherTheme relies on that form.
    for (const QColor& colour :
         {c.primary,  c.onPrimary,      c.primaryContainer, c.onPrimaryContainer, c.surface,
          c.scaffold, c.card,           c.divider,          c.inputFill,          c.inputFocus,
          c.appBar,   c.navBackground,  c.navUnselected,    c.navSelected,        c.scrollThumb,
          c.text,     c.textMuted,      c.textSecondary,    c.titleText,          c.titleIcon,
          c.error,    c.errorContainer, c.success,          c.successContainer,   c.warning})
        colours.insert(colour.rgb());
    return colours;
}

QList<QRgb> sheetColours(const QString& sheet) {
    // The lookahead keeps an id selector such as "#facade-box" from being read as a colour. Eight
    // digits are tried before six, and a run of seven matches neither.
    static const QRegularExpression colour(
        QStringLiteral("#(?<hex>[0-9a-fA-F]{8}|[0-9a-fA-F]{6})(?![0-9A-Za-z_-])"
                       "|rgba?\\(\\s*(?<r>\\d+)\\s*,\\s*(?<g>\\d+)\\s*,\\s*(?<b>\\d+)"));
    QList<QRgb> colours;
    for (auto it = colour.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString hex = match.captured(u"hex");
        // Qt writes eight digits as #AARRGGBB, so the last six are the colour: "#80112233" gives
        // 112233, and the OR then sets its alpha to 255. An empty hex capture means the rgb() or
        // rgba() branch matched, whose alpha isn't read.
        colours << (hex.isEmpty() ? qRgb(match.captured(u"r").toInt(), match.captured(u"g").toInt(),
                                         match.captured(u"b").toInt())
                                  : (hex.right(6).toUInt(nullptr, 16) | 0xFF000000u));
    }
    return colours;
}

QList<QRgb> paletteColours(const QWidget& widget) {
    QList<QRgb> colours;
    // A widget that was never given a palette of its own is skipped, so a colour is not reported
    // again for each child that merely inherits it.
    if (!widget.testAttribute(Qt::WA_SetPalette))
        return colours;
    const QPalette palette = widget.palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colourRole = static_cast<QPalette::ColorRole>(role);
        // NoRole lies inside the enum's range but is no real role, so the loop has to step over
        // it.
        if (colourRole != QPalette::NoRole && palette.isBrushSet(QPalette::Active, colourRole))
            colours << palette.color(QPalette::Active, colourRole).rgb();
    }
    return colours;
}

// The colour of a glyph's opaque pixels, where they are all one.
QList<QRgb> glyphColours(const QWidget& widget) {
    const auto* label = qobject_cast<const QLabel*>(&widget);
    if (!label || label->pixmap().isNull())
        return {};
    const QImage image = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> opaque;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Antialiased edges are partly transparent and are passed over. A picture with two or
            // more opaque colours has no single ink and yields nothing.
            if (qAlpha(image.pixel(x, y)) == 255)
                opaque.insert(image.pixel(x, y));
        }
    }
    return opaque.size() == 1 ? opaque.values() : QList<QRgb>();
}

// The widget, its text and where it sits ("QFrame<QFrame#OverlayDialogPanel<…").
QString widgetName(const QWidget& widget) {
    const QString name = widget.objectName();
    const QString cls = QString::fromLatin1(widget.metaObject()->className());
    const auto* label = qobject_cast<const QLabel*>(&widget);
    const QString text =
        label && !label->text().isEmpty() ? QStringLiteral(" \"%1\"").arg(label->text()) : QString();
    QString chain;
    for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget())
        chain += QStringLiteral("<%1#%2").arg(QString::fromLatin1(up->metaObject()->className()),
                                              up->objectName());
    return (name.isEmpty() ? cls : QStringLiteral("%1#%2").arg(cls, name)) + text + chain;
}

} // namespace

QStringList coloursOfTheOtherTheme(const QWidget& root, const ThemeColors& left, const ThemeColors& shown) {
    // A colour that both themes use is subtracted, as seeing it can't tell which theme a widget
    // was built in.
    QSet<QRgb> kept = roleColours(left) - roleColours(shown);
    kept.remove(qRgb(255, 255, 255));
    kept.remove(qRgb(0, 0, 0));
    QStringList faults;
    // findChildren() descends through all levels but leaves out the root, so the root is added by
    // hand.
    QList<const QWidget*> widgets{&root};
    for (const QWidget* child : root.findChildren<QWidget*>())
        widgets << child;
    for (const QWidget* widget : std::as_const(widgets)) {
        // isVisible() is also false when a parent is hidden, so the root must be shown before the
        // call or the answer is empty whatever its colours.
        if (!widget->isVisible())
            continue;
        const std::array<std::pair<const char*, QList<QRgb>>, 3> places{
            {{"style sheet", sheetColours(widget->styleSheet())},
             {"palette", paletteColours(*widget)},
             {"glyph", glyphColours(*widget)}}};
        for (const auto& [place, colours] : places) {
            for (const QRgb colour : colours) {
                if (kept.contains(colour | 0xFF000000u))
                    faults << QStringLiteral("%1 keeps %2 of the other theme in its %3")
                                  .arg(widgetName(*widget), QColor::fromRgb(colour).name(),
                                       QString::fromLatin1(place));
            }
        }
    }
    return faults;
}
