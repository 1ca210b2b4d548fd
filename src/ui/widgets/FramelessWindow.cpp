/*
 * Runs a top-level window that has no system frame and supplies the resizing and edge line itself.
 * A filter on the application watches the mouse over this window's widgets, edgesAt() turns a
 * position into window edges, setEdgeCursor() shows them, and the platform carries out the resize.
 * Maximized and full-screen states switch off the layout margin, the hairline and the resize edges
 * alike, so the checks in updateMargins(), edgesAt() and paintEvent() must stay in step.
 */
#include "ui/widgets/FramelessWindow.h"

#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

FramelessWindow::FramelessWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("MainWindow"));
    setMouseTracking(true);
    // On the application rather than on this widget, because mouse events go to the child under
    // the pointer. eventFilter() therefore sees events of other windows too and has to sort them
    // out.
    qApp->installEventFilter(this);
    // The frame looks its colours up when it paints: a theme change only asks for a paint.
    themedstyle::follow(this, [this](const ThemeColors&) { update(); });
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // Needs the layout created above: updateMargins() uses layout() without a null check.
    updateMargins();
}

// `content` must not be null. The old content goes through deleteLater(), so it lives until
// control returns to the event loop, and a call from one of its own handlers does not destroy it
// mid-call.
void FramelessWindow::setContent(QWidget* content) {
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    content->setParent(this);
    layout()->addWidget(content);
}

void FramelessWindow::prepareForShow(const QString& title) {
    Qt::WindowStates state = windowState();
    // Clears just these three flags, before the resize, so that the size and position below apply
    // to a normal window.
    state &= ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized);
    setWindowState(state);
    resize(kInitialSize);
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Centres within the area left free by taskbars: with 1920×1040 available at (0, 0), the
        // 1280×800 frame lands at (320, 120).
        QRect frame(QPoint(0, 0), kInitialSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setMinimumSize(kMinimumSize);
    setWindowTitle(title);
}

void FramelessWindow::updateMargins() {
    const bool edge = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    // The one pixel keeps the content off the hairline that paintEvent() draws; with no hairline
    // the content reaches the border.
    const int m = edge ? 1 : 0;
    layout()->setContentsMargins(m, m, m, m);
}

Qt::Edges FramelessWindow::edgesAt(const QPoint& pos) const {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return {};
    // Two edges can be set at once, which makes a corner: in a 1280×800 window (3, 2) gives left
    // and top. The right edge starts at x = 1275 and the bottom edge at y = 795.
    Qt::Edges edges;
    if (pos.x() <= kResizeMargin)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - kResizeMargin)
        edges |= Qt::RightEdge;
    if (pos.y() <= kResizeMargin)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - kResizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

void FramelessWindow::setEdgeCursor(Qt::Edges edges) {
    // Corners are tested before single edges, since a corner would also match the single-edge
    // tests and get a straight arrow.
    Qt::CursorShape shape = Qt::ArrowCursor;
    if ((edges & Qt::LeftEdge && edges & Qt::TopEdge) || (edges & Qt::RightEdge && edges & Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else if ((edges & Qt::RightEdge && edges & Qt::TopEdge) ||
             (edges & Qt::LeftEdge && edges & Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        shape = Qt::SizeVerCursor;
    // Override cursors form a stack shared by the whole application. m_overrideCursor records that
    // this window has pushed one, so moving from edge to edge changes that entry, and leaving the
    // edges pops it exactly once.
    if (edges && !m_overrideCursor) {
        QGuiApplication::setOverrideCursor(shape);
        m_overrideCursor = true;
    } else if (edges) {
        QGuiApplication::changeOverrideCursor(shape);
    } else if (m_overrideCursor) {
        QGuiApplication::restoreOverrideCursor();
        m_overrideCursor = false;
    }
}

bool FramelessWindow::eventFilter(QObject* watched, QEvent* event) {
    // The pages cover the whole window, so the resize edge is found from any widget of this window.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The event's own position is relative to whichever widget received it, so the global position
    // is mapped into this window.
    const Qt::Edges edges = edgesAt(mapFromGlobal(mouse->globalPosition().toPoint()));
    if (type == QEvent::MouseMove) {
        // While the left button is held the cursor stays as it is, so a drag that starts in the
        // content and crosses an edge does not change it.
        if (!(mouse->buttons() & Qt::LeftButton))
            setEdgeCursor(edges);
        return false;
    }
    // The press is swallowed only when the platform takes over the resize; otherwise the widget
    // under the pointer receives it as usual. windowHandle() is null until the native window
    // exists.
    if (mouse->button() == Qt::LeftButton && edges && windowHandle() &&
        windowHandle()->startSystemResize(edges))
        return true;
    return false;
}

void FramelessWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange)
        updateMargins();
    QWidget::changeEvent(event);
}

void FramelessWindow::paintEvent(QPaintEvent*) {
    // The window ground is transparent; the content paints itself and a hairline edge frames it.
    QPainter painter(this);
    const ThemeColors& c = AppTheme::current();
    painter.fillRect(rect(), c.scaffold);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        painter.setPen(c.dark ? QColor::fromRgba(0xFF393939) : QColor::fromRgba(0xFFC6C6C6));
        // A one-pixel outline extends one pixel past the rectangle's width and height, so without
        // the adjustment the right and bottom lines would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void FramelessWindow::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the application, tray icon or not.
    event->accept();
    QCoreApplication::quit();
}
