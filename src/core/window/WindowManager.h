#pragma once

// The operations the application performs on its one main window: the tray controller, the title
// bar and start-up all go through this, so tests can watch them and platforms can differ.
class WindowManager {
public:
    virtual ~WindowManager() = default;

    virtual bool isVisible() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void focus() = 0;

    virtual bool isMinimized() const = 0;
    virtual void minimize() = 0;
    virtual void restore() = 0; // back from minimised

    virtual bool isMaximized() const = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;

    virtual bool isFullScreen() const = 0;
    virtual void leaveFullScreen() = 0;

    // A system move, as if the caption were dragged; false where the platform offers none.
    virtual bool startDragging() = 0;
    virtual void close() = 0;   // ends the application
    virtual void destroy() = 0; // ends the application, also while the window is hidden

    // The main window's manager, set by start-up; null before that.
    static WindowManager* current();
    static void setCurrent(WindowManager* manager);
};
