/*
 * Replaces the real window with a log and a few flags. Commands append their name to `calls` in
 * the order they arrive, and those that change visibility, minimizing or maximizing also set the
 * flag that the matching query returns. The flags are public, so a test can choose the starting
 * state.
 */
#pragma once

#include "core/window/WindowManager.h"

#include <QStringList>

// Records what the controller asks of the window, and keeps a small window state.
class RecordingWindowManager final : public WindowManager {
public:
    bool isVisible() const override { return visible; }
    void show() override { calls << "show", visible = true; }
    void hide() override { calls << "hide", visible = false; }
    void focus() override { calls << "focus"; }
    bool isMinimized() const override { return minimized; }
    void minimize() override { calls << "minimize", minimized = true; }
    void restore() override { calls << "restore", minimized = false; }
    bool isMaximized() const override { return maximized; }
    void maximize() override { calls << "maximize", maximized = true; }
    void unmaximize() override { calls << "unmaximize", maximized = false; }
    bool isFullScreen() const override { return false; }
    // Leaves no entry in `calls`, and isFullScreen() is false throughout.
    void leaveFullScreen() override {}
    bool startDragging() override {
        calls << "startDragging";
        return systemMove;
    }
    void close() override { calls << "close"; }
    void destroy() override { calls << "destroy"; }

    bool visible = true;
    bool minimized = false;
    bool maximized = false;
    // The answer startDragging() gives; the call is logged whichever value is set.
    bool systemMove = true;
    QStringList calls;
};
