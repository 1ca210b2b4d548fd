#include "app/router/RouterView.h"

#include "app/router/RouteNotFoundPage.h"

#include <QStackedLayout>

RouterView::RouterView(AppRouter& router, ShellFactory shellFactory, QWidget* parent)
    : QWidget(parent)
    , m_router(router)
    , m_shellFactory(std::move(shellFactory)) {
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    connect(&m_router, &AppRouter::navigated, this, &RouterView::show);
    show(m_router.location(), m_router.currentRoute());
}

void RouterView::clearTopPage() {
    if (m_topPage) {
        m_stack->removeWidget(m_topPage);
        m_topPage->deleteLater();
    }
}

void RouterView::show(const RouteLocation& location, const RouteDefinition* route) {
    // A new query on the path already shown goes to the page that is there, which keeps its state.
    if (route && route->update && m_currentPage && m_currentPath == location.path &&
        route->update(m_currentPage, location))
        return;
    m_currentPath = location.path;
    QWidget* page = route ? route->build(location) : new RouteNotFoundPage(location.location, m_router);
    m_currentPage = page;
    if (!route || !route->insideShell) {
        clearTopPage();
        if (m_shell) {
            m_stack->removeWidget(m_shell);
            m_shell->deleteLater();
        }
        m_topPage = page;
        m_stack->addWidget(page);
        m_stack->setCurrentWidget(page);
        return;
    }
    clearTopPage();
    if (!m_shell) {
        m_shell = m_shellFactory ? m_shellFactory(this) : createDesktopShell(this);
        m_stack->addWidget(m_shell);
    }
    m_shell->setPage(page, location);
    m_stack->setCurrentWidget(m_shell);
}
