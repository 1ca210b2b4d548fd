/*
 * Paints the parts that cards share and returns the rects used, so that a caller can lay out the
 * rest around them. Both functions change the painter's pen without restoring it, and drawBadge
 * its font too.
 */
#include "features/library/presentation/CardPainting.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace cardpainting {

DrawnCard drawIconCard(QPainter* painter, const QRect& rowRect, const QString& icon, const QColor& colour) {
    const ThemeColors& theme = AppTheme::current();
    // Half the margin above and below makes 3 + 3 = 6 between stacked rows, equal to the side
    // margin.
    const QRect card = rowRect.adjusted(kCardMargin, kCardMargin / 2, -kCardMargin, -kCardMargin / 2);
    QPainterPath path;
    // The half-pixel inset puts the thin outline on pixel centres, so antialiasing does not smear
    // it over two pixels.
    path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->fillPath(path, theme.card);
    painter->setPen(theme.divider);
    painter->drawPath(path);
    const QRect iconRect(card.left() + 12, card.center().y() - kCardIcon / 2, kCardIcon, kCardIcon);
    painter->setPen(colour);
    AppIcons::drawGlyph(*painter, iconRect, icon, 26);
    return {card, iconRect};
}

QRect drawBadge(QPainter* painter, const QFont& font, const QString& text, const StatusTone& tone, int right,
                int centreY) {
    QFont bold = font;
    bold.setBold(true);
    // Measured in bold, as drawn; the regular font's width could be too small.
    const QFontMetrics metrics(bold);
    const int width = metrics.horizontalAdvance(text) + 16;
    const int height = metrics.height() + 6;
    const QRect badge(right - width, centreY - height / 2, width, height);
    QPainterPath path;
    path.addRoundedRect(badge, 6, 6);
    painter->fillPath(path, tone.ground);
    painter->setPen(tone.ink);
    painter->setFont(bold);
    painter->drawText(badge, Qt::AlignCenter, text);
    return badge;
}

} // namespace cardpainting
