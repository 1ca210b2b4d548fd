/*
 * Carries out window commands on a widget it does not own. Once that widget is deleted the queries
 * answer false and the commands do nothing, except that destroy() still asks for the quit. State
 * changes add or clear flags of the current state and go through setState(), which skips a state
 * already set.
 */
#include "ui/window/WidgetWindowManager.h"

#include <QCoreApplication>
#include <QWindow>

WidgetWindowManager::WidgetWindowManager(QWidget* window)
    : m_window(window) {}

bool WidgetWindowManager::isVisible() const {
    return m_window && m_window->isVisible();
}

void WidgetWindowManager::show() {
    if (m_window)
        m_window->show();
}

void WidgetWindowManager::hide() {
    if (m_window)
        m_window->hide();
}

void WidgetWindowManager::focus() {
    if (!m_window)
        return;
    m_window->raise();
    m_window->activateWindow();
}

bool WidgetWindowManager::isMinimized() const {
    return m_window && (m_window->windowState() & Qt::WindowMinimized);
}

void WidgetWindowManager::setState(Qt::WindowStates state) {
    if (m_window && m_window->windowState() != state)
        m_window->setWindowState(state);
}

void WidgetWindowManager::minimize() {
    if (m_window)
        setState(m_window->windowState() | Qt::WindowMinimized);
}

void WidgetWindowManager::restore() {
    // Only the minimised flag goes, so a window that was maximised before comes back maximised.
    if (m_window)
        setState(m_window->windowState() & ~Qt::WindowMinimized);
}

bool WidgetWindowManager::isMaximized() const {
    return m_window && (m_window->windowState() & Qt::WindowMaximized);
}

void WidgetWindowManager::maximize() {
    // A window that kept the minimised flag would stay out of sight, so it is cleared in the same
    // step.
    if (m_window)
        setState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void WidgetWindowManager::unmaximize() {
    if (m_window)
        setState(m_window->windowState() & ~Qt::WindowMaximized);
}

bool WidgetWindowManager::isFullScreen() const {
    return m_window && (m_window->windowState() & Qt::WindowFullScreen);
}

void WidgetWindowManager::leaveFullScreen() {
    if (m_window)
        setState(m_window->windowState() & ~Qt::WindowFullScreen);
}

bool WidgetWindowManager::startDragging() {
    // windowHandle() is null until the widget has a native window; the drag then reports false.
    return m_window && m_window->windowHandle() && m_window->windowHandle()->startSystemMove();
}

void WidgetWindowManager::close() {
    if (m_window)
        m_window->close();
}

void WidgetWindowManager::destroy() {
    if (m_window)
        m_window->close();
    // Reached whatever close() returned, and also when the widget is already gone.
    if (m_quit)
        m_quit();
    else
        QCoreApplication::quit();
}
