/*
 * Supplies the drawing steps that painted rows share: scaled fonts, icon badges, text chips and
 * wrapped lines. Nothing is kept between calls, but tintedBadge(), glyph() and chip() leave their
 * pen, brush or font set on the painter, so a caller that needs the old ones must save it first.
 * wrapped() and drawLines() form a pair: the painter must already have the font the text was
 * wrapped in.
 */
#include "features/academics/presentation/classes/RowPainting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace rowpainting {

namespace {
constexpr int kChipPadding = 8;
}

QFont scaled(QFont font, qreal factor, bool bold) {
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

void tintedBadge(QPainter* painter, const QRect& circle, const QString& name, const QColor& color,
                 AppIcons::Style style) {
    // Only the copy is made translucent; the glyph needs `color` at full strength.
    QColor tint = color;
    tint.setAlphaF(0.10f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    painter->drawEllipse(circle);
    // The glyph is a little over half the circle: 36 high gives 18 + 2 = 20.
    glyph(painter, circle, name, color, circle.height() / 2 + 2, style);
}

void glyph(QPainter* painter, const QRect& rect, const QString& name, const QColor& color, int pixels,
           AppIcons::Style style) {
    painter->setPen(color);
    AppIcons::drawGlyph(*painter, rect, name, pixels, style);
}

int chipWidth(const QString& text, const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(text) + 2 * kChipPadding;
}

QRect chip(QPainter* painter, int left, int middle, const QString& text, const QColor& foreground,
           const QColor& background, const QFont& font) {
    const QFontMetrics metrics(font);
    const int height = metrics.height() + 4;
    // A height of 20 around a middle of 50 puts the top at 40.
    const QRect rect(left, middle - height / 2, chipWidth(text, font), height);
    painter->setPen(Qt::NoPen);
    painter->setBrush(background);
    painter->drawRoundedRect(rect, 6, 6);
    painter->setFont(font);
    painter->setPen(foreground);
    painter->drawText(rect, Qt::AlignCenter, text);
    return rect;
}

QStringList wrapped(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width decides how much text the line takes, so it must come before
        // textStart() and textLength() are read.
        line.setLineWidth(std::max(1, width));
        QString part = text.mid(line.textStart(), line.textLength());
        while (part.endsWith(QLatin1Char(' ')))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    // With at least one line, a height computed from the count is not zero.
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

int drawLines(QPainter* painter, QPoint topLeft, int width, int lineHeight, const QStringList& lines) {
    QRect line(topLeft, QSize(width, lineHeight));
    for (const QString& text : lines) {
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
        line.translate(0, lineHeight);
    }
    return lineHeight * static_cast<int>(lines.size());
}

} // namespace rowpainting
