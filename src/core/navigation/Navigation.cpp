#include "core/navigation/Navigation.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNavigation, "app.navigation")

namespace {
Navigation::Handler& handler() {
    static Navigation::Handler installed;
    return installed;
}
} // namespace

namespace Navigation {

void setHandler(Handler newHandler) {
    handler() = std::move(newHandler);
}

void go(const QString& location) {
    if (!handler()) {
        qCWarning(lcNavigation) << "No router installed; not navigating to" << location;
        return;
    }
    handler()(location);
}

} // namespace Navigation
