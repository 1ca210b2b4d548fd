/*
 * Draws an arc whose start angle a timer moves on, with a repaint after each tick. The timer
 * follows the widget's show and hide events, so a hidden ring costs no ticks.
 */
#include "features/productivity/presentation/BusyRing.h"

#include <QPainter>
#include <QPen>

namespace {
constexpr int kFrameMs = 16;
constexpr int kDegreesPerFrame = 6;
constexpr int kArcDegrees = 270;
} // namespace

BusyRing::BusyRing(int diameter, qreal strokeWidth, QWidget* parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_strokeWidth(strokeWidth)
    , m_color(palette().color(QPalette::Highlight)) {
    setFixedSize(diameter, diameter);
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The modulo keeps the angle in 0 to 354. A turn takes 360 / 6 = 60 ticks, about 960 ms.
        m_angle = (m_angle + kDegreesPerFrame) % 360;
        update();
    });
}

void BusyRing::setColor(const QColor& color) {
    m_color = color;
    update();
}

void BusyRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Half the stroke falls outside the arc's path; with a stroke of 2 the inset is 2, which
    // leaves one pixel spare.
    const qreal inset = m_strokeWidth / 2 + 1;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt counts angles in sixteenths of a degree, counter-clockwise.
    painter.drawArc(ring, -m_angle * 16, kArcDegrees * 16);
}

void BusyRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void BusyRing::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}
