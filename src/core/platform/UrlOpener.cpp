/*
 * Opens addresses through a replaceable handler kept in one function-local static, which is
 * created at first use and shared by open and setHandler.
 */
#include "core/platform/UrlOpener.h"

#include <QDesktopServices>

namespace {
UrlOpener::Handler& installedOpener() {
    static UrlOpener::Handler instance;
    return instance;
}
} // namespace

bool UrlOpener::open(const QUrl& url) {
    if (installedOpener())
        return installedOpener()(url);
    return QDesktopServices::openUrl(url);
}

void UrlOpener::setHandler(Handler replacement) {
    installedOpener() = std::move(replacement);
}
