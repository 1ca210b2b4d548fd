#pragma once

#include <QUrl>
#include <functional>

// Hands a web address to the desktop's default handler. The address travels as one argument to
// the desktop service and never through a command interpreter. Tests install a handler so that
// nothing is opened for real.
class UrlOpener final {
public:
    UrlOpener() = delete;

    using Handler = std::function<bool(const QUrl&)>;

    // True when the desktop (or the installed handler) accepted the address.
    static bool open(const QUrl& url);

    // Replaces the desktop service; an empty handler restores it.
    static void setHandler(Handler handler);
};
