#pragma once

#include <QPointer>
#include <QString>
#include <QWindow>
#include <QtGlobal>
#include <functional>

// One hardware key event as every registered handler sees it, before the focused control does.
struct GlobalKeyEvent {
    enum class Kind { Down, Repeat, Up };

    Kind kind = Kind::Down;
    bool isMainEnter = false; // the main keyboard's Enter, never the keypad's
    QString text;             // the produced character; empty for modifier and function keys
    QPointer<QWindow> window; // the window the key is aimed at
    bool hiddenInput = false; // the focused control hides or protects what is typed (passwords)
};

// Hears every key of the application on the UI thread before the focused control. Handlers are
// registered and removed by token; a handler that answers true consumes the event, and the focused
// control never sees it.
class GlobalKeyHook {
public:
    using Handler = std::function<bool(const GlobalKeyEvent&)>;
    using Token = quint64;

    virtual ~GlobalKeyHook() = default;
    virtual Token addHandler(Handler handler) = 0;
    // Removing an unknown or already removed token does nothing.
    virtual void removeHandler(Token token) = 0;
};

// The process-wide hook of this platform, created on first use.
GlobalKeyHook& globalKeyHook();
