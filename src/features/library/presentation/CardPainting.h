#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QFont;
class QPainter;
struct StatusTone;

// Drawing helpers shared by the desk's card delegates.
namespace cardpainting {

constexpr int kCardMargin = 6;
// The square a card's leading icon is drawn in.
constexpr int kCardIcon = 32;

// Where a card was drawn, and its leading icon.
struct DrawnCard {
    QRect card;
    QRect icon;
};
// The rounded card inside a row's rect, with the glyph `icon` in `colour` at its left: each desk
// card begins so.
DrawnCard drawIconCard(QPainter* painter, const QRect& rowRect, const QString& icon, const QColor& colour);
// A rounded badge in a status's tone with its right edge at `right`, vertically centred on
// `centreY`; returns its rect.
QRect drawBadge(QPainter* painter, const QFont& font, const QString& text, const StatusTone& tone, int right,
                int centreY);

} // namespace cardpainting
