/*
 * Draws a panel's drop shadow from a cached picture. paint() has render() make a new picture when
 * the panel's size or the pixel ratio differs from the ones it was made for, then places it around
 * the panel. Both take the border from margin(), so picture and placement agree. Radius, blur,
 * offset and colour are set only by the constructor, so the cache check leaves them out.
 */
#include "ui/widgets/PanelShadow.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdlib>

PanelShadow::PanelShadow(int cornerRadius, int blurRadius, QPoint offset, QColor color)
    : m_cornerRadius(cornerRadius)
    , m_blurRadius(blurRadius)
    , m_offset(offset)
    , m_color(color) {}

// The larger offset is added on every side, which keeps the picture centred on the panel: blur 24
// with offset (0, 4) gives 28 all round.
int PanelShadow::margin() const {
    return m_blurRadius + std::max(std::abs(m_offset.x()), std::abs(m_offset.y()));
}

void PanelShadow::paint(QPainter& painter, const QRect& panel, qreal devicePixelRatio) {
    if (panel.isEmpty())
        return;
    if (m_picture.isNull() || m_pictureFor != panel.size() || m_pictureRatio != devicePixelRatio)
        render(panel.size(), devicePixelRatio);
    painter.drawPixmap(panel.topLeft() - QPoint(margin(), margin()), m_picture);
}

void PanelShadow::render(QSize panel, qreal devicePixelRatio) {
    // The same shadow the toolkit's drop shadow effect casts, cast once by a shape of the panel's
    // outline in a scene of its own.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(panel)), m_cornerRadius, m_cornerRadius);
    QGraphicsScene scene;
    // The scene owns the shape and the shape its effect, so both go when the scene does.
    QGraphicsPathItem* shape = scene.addPath(outline, Qt::NoPen, Qt::black);
    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setBlurRadius(m_blurRadius);
    shadow->setOffset(m_offset);
    shadow->setColor(m_color);
    shape->setGraphicsEffect(shadow);

    const int reach = margin();
    const QRectF area(-reach, -reach, panel.width() + 2 * reach, panel.height() + 2 * reach);
    // Sized in device pixels: a 300 x 200 panel with a margin of 28 at ratio 2 makes a 712 x 512
    // image.
    QImage image((area.size() * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    // The shape itself lies under the panel, which paints its own ground: only the shadow is kept.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(outline.translated(reach, reach), Qt::transparent);
    // The painter must let go of the image before it is moved from.
    painter.end();
    m_picture = QPixmap::fromImage(std::move(image));
    m_pictureFor = panel;
    m_pictureRatio = devicePixelRatio;
}
