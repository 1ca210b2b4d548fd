#pragma once

#include <QWidget>

class AppRouter;

// Stands for a module page that is not built yet: the module's name and its route.
class ModulePlaceholderPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModulePlaceholderPage)

public:
    ModulePlaceholderPage(const QString& title, const QString& location, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    int initialTab() const { return m_initialTab; }
    void setInitialTab(int tab);

private:
    QString m_title;
    int m_initialTab = 0;
    class QLabel* m_detail = nullptr;
    QString m_location;
};

// Shown for a path that matches no route, with a way back to the start.
class RouteNotFoundPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RouteNotFoundPage)

public:
    RouteNotFoundPage(const QString& location, AppRouter& router, QWidget* parent = nullptr);
};
