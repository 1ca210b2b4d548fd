#pragma once

#include "app/router/AppRoutes.h"
#include "app/router/RouterView.h"
#include "support/PlaceholderShell.h"

// One route of the application as its table defines it (its role guard left out) beside a plain
// page elsewhere in the shell, shown in a router view over the placeholder shell, starting on the
// route: a visit away from it and back.
struct RouteAndElsewhere {
    static QList<RouteDefinition> routesFor(const QString& path) {
        QList<RouteDefinition> routes;
        for (RouteDefinition route : AppRoutes::table()) {
            if (route.path == path) {
                route.redirect = {};
                routes.append(route);
            }
        }
        const auto plainPage = [](const RouteLocation&, QWidget* parent) { return new QWidget(parent); };
        routes.append({QStringLiteral("/elsewhere"), true, {}, plainPage, QStringLiteral("Elsewhere")});
        return routes;
    }

    explicit RouteAndElsewhere(const QString& path)
        : router(routesFor(path), path)
        , view(router, [](QWidget* parent) -> ShellFrame* { return new PlaceholderShell(parent); })
        , m_path(path) {
        view.resize(1280, 800);
        view.setVisible(true);
    }

    void goElsewhere() { router.go(QStringLiteral("/elsewhere")); }
    void comeBack() { router.go(m_path); }

    AppRouter router;
    RouterView view;

private:
    QString m_path;
};
