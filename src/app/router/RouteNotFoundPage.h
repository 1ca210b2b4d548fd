#pragma once

#include <QWidget>

class AppRouter;

// Shown for a path that matches no route, with a way back to the start.
class RouteNotFoundPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RouteNotFoundPage)

public:
    RouteNotFoundPage(const QString& location, AppRouter& router, QWidget* parent = nullptr);
};
