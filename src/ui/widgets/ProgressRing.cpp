/*
 * Draws a three-quarter arc that a timer turns by 8 degrees every 16 ms, a full turn in 45 ticks
 * or about 0.7 s. The timer is started by the show event and stopped by the hide event, so a
 * hidden ring asks for no repaints.
 */
#include "ui/widgets/ProgressRing.h"

#include <QPainter>
#include <QTimer>

ProgressRing::ProgressRing(int diameter, ThemedColour color, QWidget* parent)
    : QWidget(parent)
    , m_color(std::move(color))
    , m_strokeWidth(qMax(2.0, diameter / 9.0))
    , m_timer(new QTimer(this)) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void ProgressRing::setColor(const ThemedColour& color) {
    m_color = color;
    update();
}

void ProgressRing::setStrokeWidth(qreal width) {
    m_strokeWidth = width;
    update();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = m_strokeWidth;
    QPen arc(m_color.now(), pen, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arc);
    // Inset by half the pen, as the stroke is centred on the arc and would be clipped at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    // Angles are in sixteenths of a degree and grow counter-clockwise, so the negated start turns
    // the arc clockwise.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

void ProgressRing::showEvent(QShowEvent* event) {
    m_timer->start();
    QWidget::showEvent(event);
}

void ProgressRing::hideEvent(QHideEvent* event) {
    m_timer->stop();
    QWidget::hideEvent(event);
}
