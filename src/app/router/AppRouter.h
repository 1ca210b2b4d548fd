#pragma once

#include "core/utils/RequestSequenceTracker.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <functional>
#include <optional>

class QWidget;

// A location the router was asked for, split into path and query.
struct RouteLocation {
    QString location; // as given, e.g. "/students?tab=1"
    QString path;     // "/students"
    QUrlQuery query;

    static RouteLocation parse(const QString& location);
    // The decoded value of a query parameter; absent when the parameter is missing.
    std::optional<QString> queryValue(const QString& name) const;
};

// Builds a route's page inside `parent`, where it is shown: a page built elsewhere and moved there
// has every widget restyled by the move.
using PageFactory = std::function<QWidget*(const RouteLocation&, QWidget* parent)>;
// Hands a new location on the same path to the page already shown; false when that page cannot
// take it, so a new page is built.
using PageUpdater = std::function<bool(QWidget* page, const RouteLocation&)>;
// Answers the path to go to instead, or nothing to open the route.
using RouteRedirect = std::function<std::optional<QString>()>;

struct RouteDefinition {
    QString path;
    bool insideShell = true;
    RouteRedirect redirect; // may be empty
    PageFactory build;
    QString title;      // the module's name, for placeholders and window titles
    PageUpdater update; // may be empty: every visit builds a new page
    // The page lives on, hidden, while the user is on other pages of the shell, and the next visit
    // shows it again (handed the new location through `update`) with its rows, selection and tab.
    bool keptBetweenVisits = false;
};

// Asked before the page shown is left: what going to `target` would drop, and whether it may be.
struct LeaveGuard {
    // The unsaved edits that going to `target` would drop; none lets the router go at once.
    std::function<QStringList(const RouteLocation& target, const RouteDefinition* route)> dropped;
    // Asks whether `edits` may be dropped to do `action` ("Opening Students").
    std::function<QCoro::Task<bool>(QStringList edits, QString action)> ask;
};

// Maps paths to pages. go() resolves redirects and announces the page to show; the view that hosts
// the pages (RouterView) listens. Paths match exactly; the query is handed to the page factory.
// With a leave guard, a route change that would drop unsaved edits goes only once the user lets them
// go, whatever asked for it (the sidebar, a shortcut, a page); a later go() meanwhile overrides it.
// A location may ask for the super administrator's view (Navigation::viewLocation): the view changes
// only when the page is shown, so the same question decides both.
class AppRouter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppRouter)

public:
    AppRouter(QList<RouteDefinition> routes, QString initialLocation, QObject* parent = nullptr);

    void go(const QString& location);
    void setLeaveGuard(LeaveGuard guard) { m_leaveGuard = std::move(guard); }
    // The location shown now (after redirects).
    const RouteLocation& location() const { return m_location; }
    const RouteDefinition* currentRoute() const { return m_current; }
    const RouteDefinition* routeFor(const QString& path) const;
    const QList<RouteDefinition>& routes() const { return m_routes; }
    const QString& initialLocation() const { return m_initial; }

signals:
    // `route` is null when no route matches the path.
    void navigated(const RouteLocation& location, const RouteDefinition* route);
    // A change of route was asked for and turned down (the page's unsaved edits were kept): the
    // location is as it was, and what marked the asked-for route as current marks this one again.
    void stayed();

private:
    // `view`: the platform (true) or school (false) view the location asked for, if any.
    void show(RouteLocation target, const RouteDefinition* route, std::optional<bool> view);
    QCoro::Task<> showOnceAllowed(QStringList edits, RouteLocation target, const RouteDefinition* route,
                                  std::optional<bool> view);

    QList<RouteDefinition> m_routes;
    LeaveGuard m_leaveGuard;
    RequestSequenceTracker m_requests; // go() calls: a question answered after a newer go() is moot
    QString m_initial;
    RouteLocation m_location;
    const RouteDefinition* m_current = nullptr;
};
