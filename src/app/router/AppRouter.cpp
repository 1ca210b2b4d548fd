#include "app/router/AppRouter.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcRouter, "app.router")

RouteLocation RouteLocation::parse(const QString& location) {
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
    if (!query.hasQueryItem(name))
        return std::nullopt;
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

AppRouter::AppRouter(QList<RouteDefinition> routes, QString initialLocation, QObject* parent)
    : QObject(parent)
    , m_routes(std::move(routes))
    , m_initial(std::move(initialLocation)) {
    m_location = RouteLocation::parse(m_initial);
    m_current = routeFor(m_location.path);
}

const RouteDefinition* AppRouter::routeFor(const QString& path) const {
    for (const RouteDefinition& route : m_routes) {
        if (route.path == path)
            return &route;
    }
    return nullptr;
}

void AppRouter::go(const QString& location) {
    RouteLocation target = RouteLocation::parse(location);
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
    m_requests.next();
    QStringList edits = m_leaveGuard.dropped ? m_leaveGuard.dropped(target, route) : QStringList();
    if (edits.isEmpty() || !m_leaveGuard.ask) {
        show(std::move(target), route);
        return;
    }
    showOnceAllowed(std::move(edits), std::move(target), route);
}

QCoro::Task<> AppRouter::showOnceAllowed(QStringList edits, RouteLocation target,
                                         const RouteDefinition* route) {
    QPointer<AppRouter> self(this);
    const qint64 request = m_requests.current();
    const QString action = route && !route->title.isEmpty() ? QStringLiteral("Opening ") + route->title
                                                            : QStringLiteral("Leaving this page");
    bool allowed = false;
    try {
        QCoro::Task<bool> asking = m_leaveGuard.ask(std::move(edits), action);
        allowed = co_await std::move(asking);
    } catch (const std::exception& error) {
        qCWarning(lcRouter) << "The question before leaving a page failed:" << error.what();
    }
    if (!self || !m_requests.isLatest(request))
        co_return;
    if (allowed)
        show(std::move(target), route);
    else
        emit stayed();
}

void AppRouter::show(RouteLocation target, const RouteDefinition* route) {
    m_location = std::move(target);
    m_current = route;
    emit navigated(m_location, m_current);
}
