/*
 * Stops a layout request whose three size hints equal those stored from the last one passed on;
 * nothing is stored at first, so the first request passes.
 */
#include "features/library/presentation/DeskTabWidget.h"

#include <QEvent>
#include <QTabBar>

bool DeskTabWidget::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        const Hints now{tabBar()->sizeHint(), sizeHint(), minimumSizeHint()};
        if (m_hints == now)
            return true;
        m_hints = now;
    }
    return QTabWidget::event(event);
}
