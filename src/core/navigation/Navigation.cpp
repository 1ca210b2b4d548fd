/*
 * Passes navigation requests to one installed handler, and writes and reads the view choice
 * carried in a location's query.
 */
#include "core/navigation/Navigation.h"

#include <QLoggingCategory>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcNavigation, "app.navigation")

namespace {
const QString kViewWordPlatform = QStringLiteral("platform");
const QString kViewWordSchool = QStringLiteral("school");

// A function-local static is constructed on first use, so a handler can be installed whatever the
// order of static initialisation.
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

QString viewParameter() {
    return QStringLiteral("shell_view");
}

QString viewLocation(bool platformView) {
    return QStringLiteral("/?%1=%2").arg(viewParameter(), platformView ? kViewWordPlatform : kViewWordSchool);
}

std::optional<bool> requestedView(const QString& location) {
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    if (q < 0)
        return std::nullopt;
    // Takes the text after the first '?' and cuts it at '#', so "/?shell_view=school#top" is
    // parsed as "shell_view=school" and gives false.
    const QUrlQuery query(location.mid(q + 1).section(QLatin1Char('#'), 0, 0));
    const QString view = query.queryItemValue(viewParameter());
    if (view == kViewWordPlatform)
        return true;
    if (view == kViewWordSchool)
        return false;
    // A missing item or any other word means no view was asked for, which callers must tell apart
    // from false, the school view.
    return std::nullopt;
}

} // namespace Navigation
