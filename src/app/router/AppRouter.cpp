/*
 * Turns a requested location into the page to show: go() splits it, takes out the view it asks
 * for, follows redirects and consults the leave guard, then show() stores the result and announces
 * it with navigated(). When edits would be lost, showOnceAllowed() puts a question in between and
 * the change waits for the answer. The request counter, advanced by each go(), decides whether
 * that answer still counts.
 */
#include "app/router/AppRouter.h"

#include "core/navigation/Navigation.h"
#include "core/navigation/PlatformModeController.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcRouter, "app.router")

RouteLocation RouteLocation::parse(const QString& location) {
    // The fragment is cut from path and query alike: "/students?tab=1#top" gives the path
    // "/students" and the tab "1", while location keeps the full text.
    RouteLocation result;
    result.location = location;
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    QString path = q < 0 ? location : location.left(q);
    path = path.section(QLatin1Char('#'), 0, 0);
    result.path = path.isEmpty() ? QStringLiteral("/") : path;
    if (q >= 0)
        result.query = QUrlQuery(location.mid(q + 1).section(QLatin1Char('#'), 0, 0));
    return result;
}

std::optional<QString> RouteLocation::queryValue(const QString& name) const {
    // A parameter that is present but empty, as in "?tab=", yields an empty string, not an absent
    // value.
    if (!query.hasQueryItem(name))
        return std::nullopt;
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

AppRouter::AppRouter(QList<RouteDefinition> routes, QString initialLocation, QObject* parent)
    : QObject(parent)
    , m_routes(std::move(routes))
    , m_initial(std::move(initialLocation)) {
    // The initial location is taken as it stands: no redirect runs and no signal is sent.
    m_location = RouteLocation::parse(m_initial);
    m_current = routeFor(m_location.path);
}

// The pointer refers into m_routes, which stays unchanged after construction, so it is valid as
// long as the router lives. Null means that no path matches.
const RouteDefinition* AppRouter::routeFor(const QString& path) const {
    for (const RouteDefinition& route : m_routes) {
        if (route.path == path)
            return &route;
    }
    return nullptr;
}

namespace {
// The view a location asks for, taken out of it: pages never see it in their query.
std::optional<bool> takeRequestedView(RouteLocation& target) {
    const std::optional<bool> view = Navigation::requestedView(target.location);
    if (!target.query.hasQueryItem(Navigation::viewParameter()))
        return view;
    target.query.removeAllQueryItems(Navigation::viewParameter());
    const QString rest = target.query.toString(QUrl::FullyEncoded);
    target.location = rest.isEmpty() ? target.path : target.path + QLatin1Char('?') + rest;
    return view;
}
} // namespace

void AppRouter::go(const QString& location) {
    RouteLocation target = RouteLocation::parse(location);
    const std::optional<bool> view = takeRequestedView(target);
    const RouteDefinition* route = routeFor(target.path);
    // Redirects may chain; a cycle in the table must not hang the interface.
    for (int hops = 0; route && route->redirect && hops < 8; ++hops) {
        const std::optional<QString> next = route->redirect();
        if (!next || *next == target.location)
            break;
        qCDebug(lcRouter) << "redirect" << target.path << "->" << *next;
        target = RouteLocation::parse(*next);
        route = routeFor(target.path);
    }
    // Counted even when no question follows, so a go() that shows its page at once also outdates
    // an answer still pending.
    m_requests.next();
    QStringList edits = m_leaveGuard.dropped ? m_leaveGuard.dropped(target, route) : QStringList();
    if (edits.isEmpty() || !m_leaveGuard.ask) {
        show(std::move(target), route, view);
        return;
    }
    showOnceAllowed(std::move(edits), std::move(target), route, view);
}

QCoro::Task<> AppRouter::showOnceAllowed(QStringList edits, RouteLocation target,
                                         const RouteDefinition* route, std::optional<bool> view) {
    // The router may be destroyed while the question is open, so self is tested before any member
    // is touched again.
    QPointer<AppRouter> self(this);
    const qint64 request = m_requests.current();
    const QString action = route && !route->title.isEmpty() ? QStringLiteral("Opening ") + route->title
                                                            : QStringLiteral("Leaving this page");
    bool allowed = false;
    try {
        QCoro::Task<bool> asking = m_leaveGuard.ask(std::move(edits), action);
        allowed = co_await std::move(asking);
    } catch (const std::exception& error) {
        // A failed question counts as a refusal: allowed is still false, and stayed() follows.
        qCWarning(lcRouter) << "The question before leaving a page failed:" << error.what();
    }
    // An overtaken request ends without show() or stayed(), since the newer go() settles what is
    // shown.
    if (!self || !m_requests.isLatest(request))
        co_return;
    if (allowed)
        show(std::move(target), route, view);
    else
        emit stayed();
}

void AppRouter::show(RouteLocation target, const RouteDefinition* route, std::optional<bool> view) {
    // The view changes with the page it belongs to, never before the page shown may be left.
    if (view)
        PlatformModeController::setPlatformMode(*view);
    // Both members are set before the signal, so a slot that calls location() or currentRoute()
    // sees the new page.
    m_location = std::move(target);
    m_current = route;
    emit navigated(m_location, m_current);
}
