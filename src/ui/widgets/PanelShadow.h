#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QSize>

class QPainter;
class QRect;

// The soft shadow under a floating panel with rounded corners, blurred once for each size the panel
// takes and drawn from that picture at every repaint. A blur redone at every repaint (a graphics
// effect on the panel) costs far more than the panel's own painting while it is typed into.
class PanelShadow final {
public:
    PanelShadow(int cornerRadius, int blurRadius, QPoint offset, QColor color);

    // Draws the shadow of a panel at `panel` (in the painter's coordinates).
    void paint(QPainter& painter, const QRect& panel, qreal devicePixelRatio);

private:
    // How far the shadow reaches beyond the panel on each side.
    int margin() const;
    void render(QSize panel, qreal devicePixelRatio);

    int m_cornerRadius;
    int m_blurRadius;
    QPoint m_offset;
    QColor m_color;
    QPixmap m_picture;
    QSize m_pictureFor;
    qreal m_pictureRatio = 0;
};
