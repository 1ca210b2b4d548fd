#pragma once

#include "app/router/AppRouter.h"
#include "app/router/ShellFrame.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

// Hosts what the router shows: a top-level page (the login page) or the shell with its page.
class RouterView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RouterView)

public:
    RouterView(AppRouter& router, ShellFactory shellFactory, QWidget* parent = nullptr);
    ~RouterView() override;

    ShellFrame* shell() const { return m_shell; }
    // The page shown now, inside the shell or not.
    QWidget* currentPage() const { return m_currentPage; }

private:
    void show(const RouteLocation& location, const RouteDefinition* route);
    void clearTopPage();
    // The page of a kept route when it still lives and takes the location, else a new page.
    QWidget* pageFor(const RouteLocation& location, const RouteDefinition& route, QWidget* parent);
    // Takes the shown page back from the shell when its route keeps it, before the shell shows another.
    void keepShownPage(QWidget* next);
    void dropKeptPages();
    // The unsaved edits of the page shown that going to `target` would drop: none when the page
    // stays (a new query on its path, a route that keeps its page) or the shell itself goes (signing
    // out asks on its own, and a session the server ended cannot be kept).
    QStringList editsDroppedBy(const RouteLocation& target, const RouteDefinition* route) const;

    AppRouter& m_router;
    ShellFactory m_shellFactory;
    QStackedLayout* m_stack = nullptr;
    QPointer<QWidget> m_topPage;
    QPointer<ShellFrame> m_shell;
    QPointer<QWidget> m_currentPage;
    QString m_currentPath;
    QWidget* m_keeper = nullptr;                   // never shown: holds the kept pages between their visits
    QHash<QString, QPointer<QWidget>> m_keptPages; // by route path
};
