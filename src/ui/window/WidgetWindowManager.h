/*
 * Lets code written against the WindowManager interface drive a widget, whose lifetime stays with
 * its owner.
 */
#pragma once

#include "core/window/WindowManager.h"

#include <QPointer>
#include <QWidget>
#include <functional>

// The window manager over a top-level QWidget.
class WidgetWindowManager final : public WindowManager {
public:
    explicit WidgetWindowManager(QWidget* window);

    bool isVisible() const override;
    void show() override;
    void hide() override;
    void focus() override;
    bool isMinimized() const override;
    void minimize() override;
    void restore() override;
    bool isMaximized() const override;
    void maximize() override;
    void unmaximize() override;
    bool isFullScreen() const override;
    void leaveFullScreen() override;
    bool startDragging() override;
    void close() override;
    void destroy() override;

    // What ends the process after destroy(); QCoreApplication::quit by default. For tests.
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }
    QWidget* window() const { return m_window; }

private:
    void setState(Qt::WindowStates state);

    // Clears itself when the widget is deleted, so window() may return null and the methods test
    // it before use.
    QPointer<QWidget> m_window;
    // Empty until setQuitHandler() is called; destroy() then takes the default.
    std::function<void()> m_quit;
};
