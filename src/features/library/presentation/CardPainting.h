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

// The rounded card inside a row's rect; returns the card's rect.
QRect drawCard(QPainter* painter, const QRect& rowRect);
void drawGlyph(QPainter* painter, const QRect& rect, const QString& name, const QColor& colour, int size);
// A rounded badge in a status's tone with its right edge at `right`, vertically centred on
// `centreY`; returns its rect.
QRect drawBadge(QPainter* painter, const QFont& font, const QString& text, const StatusTone& tone, int right,
                int centreY);

} // namespace cardpainting
