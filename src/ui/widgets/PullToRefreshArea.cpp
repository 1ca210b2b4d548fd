/*
 * Turns wheeling up or dragging down at the top of a scroll area into a refresh request.
 * eventFilter() watches the viewport and the content, measures the movement and calls pull() at
 * the threshold, which shows the strip and emits refreshRequested(). The strip's visibility is the
 * refreshing state itself, with no separate flag to keep in step.
 */
#include "ui/widgets/PullToRefreshArea.h"

#include "ui/theme/AppTheme.h"
#include "ui/widgets/ProgressRing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

PullToRefreshArea::PullToRefreshArea(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("refreshStrip"));
    auto* stripLayout = new QHBoxLayout(m_strip);
    stripLayout->setContentsMargins(0, 8, 0, 8);
    stripLayout->addStretch();
    stripLayout->addWidget(new ProgressRing(24, &ThemeColors::primary, m_strip));
    stripLayout->addStretch();
    m_strip->hide();
    layout->addWidget(m_strip);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
}

void PullToRefreshArea::setContent(QWidget* content) {
    m_scroll->setWidget(content);
    content->installEventFilter(this);
}

void PullToRefreshArea::setRefreshing(bool refreshing) {
    m_strip->setVisible(refreshing);
}

bool PullToRefreshArea::isRefreshing() const {
    // Not isVisible(): a refresh still counts while the page around the area is off screen.
    return !m_strip->isHidden();
}

bool PullToRefreshArea::atTop() const {
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // Also true when the content fits, as the bar's range is then empty.
    return bar->value() == bar->minimum();
}

void PullToRefreshArea::pull() {
    // Cleared first, so the rest of the same drag cannot ask again. The strip shows before the
    // signal goes out, so a slot that ends the refresh at once leaves it hidden.
    m_wheelPull = 0;
    m_dragStartY = -1;
    setRefreshing(true);
    emit refreshRequested();
}

bool PullToRefreshArea::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Wheel: {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // Wheeling down, or up before the top is reached, starts the count anew; three steps of 40
        // at the top make the 120 needed.
        if (delta <= 0 || !atTop()) {
            m_wheelPull = 0;
            break;
        }
        m_wheelPull += delta;
        if (m_wheelPull >= kWheelThreshold)
            pull();
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // -1 means no drag to follow, as a pull must begin at the top. Pressed at 300, it comes at
        // 364.
        m_dragStartY = mouse->button() == Qt::LeftButton && atTop() ? int(mouse->globalPosition().y()) : -1;
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_dragStartY >= 0 && (mouse->buttons() & Qt::LeftButton) &&
            int(mouse->globalPosition().y()) - m_dragStartY >= kDragThreshold)
            pull();
        break;
    }
    case QEvent::MouseButtonRelease:
        m_dragStartY = -1;
        break;
    default:
        break;
    }
    // Nothing is consumed here, so the scroll area still scrolls as usual.
    return QWidget::eventFilter(watched, event);
}
