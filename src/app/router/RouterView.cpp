/*
 * Turns the router's navigated signal into widgets: a top-level page directly in the stack, or a
 * shell that stays while pages change inside it. Pages of routes marked keptBetweenVisits wait
 * under a hidden parent and come back on the next visit, until the view leaves the shell. The view
 * also answers the router's leave guard, which asks before unsaved edits are dropped.
 */
#include "app/router/RouterView.h"

#include "app/router/RouteNotFoundPage.h"
#include "core/network/WireDocument.h"
#include "core/utils/FreedMemory.h"
#include "core/utils/UnsavedWork.h"
#include "ui/widgets/UnsavedWorkQuestion.h"

#include <QStackedLayout>
#include <QTimer>

namespace {

void giveBackFreedMemory() {
    WireDocument::releaseKeptBuffers();
    freedmemory::giveBackSoon();
}

} // namespace

RouterView::RouterView(AppRouter& router, ShellFactory shellFactory, QWidget* parent)
    : QWidget(parent)
    , m_router(router)
    , m_shellFactory(std::move(shellFactory)) {
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_keeper = new QWidget(this);
    m_keeper->hide();
    connect(&m_router, &AppRouter::navigated, this, &RouterView::show);
    LeaveGuard guard;
    guard.dropped = [this](const RouteLocation& target, const RouteDefinition* route) {
        return editsDroppedBy(target, route);
    };
    guard.ask = [this](QStringList edits, QString action) {
        return unsavedwork::mayDiscard(this, std::move(edits), std::move(action));
    };
    m_router.setLeaveGuard(std::move(guard));
    // The router already holds a location, and the signal connected above reports only later
    // moves.
    show(m_router.location(), m_router.currentRoute());
}

RouterView::~RouterView() {
    // The guard's lambdas capture this view, so they are taken out of the router before the view
    // goes.
    m_router.setLeaveGuard({});
}

QStringList RouterView::editsDroppedBy(const RouteLocation& target, const RouteDefinition* route) const {
    // A null route is not exempt here: an unmatched location still replaces the page, so its edits
    // are counted.
    if (!m_currentPage || (route && !route->insideShell))
        return {};
    if (m_keptPages.value(m_currentPath) == m_currentPage)
        return {};
    if (route && route->update && target.path == m_currentPath)
        return {};
    return UnsavedWork::heldUnder(m_currentPage);
}

void RouterView::clearTopPage() {
    if (m_topPage) {
        m_stack->removeWidget(m_topPage);
        m_topPage->deleteLater();
    }
}

QWidget* RouterView::pageFor(const RouteLocation& location, const RouteDefinition& route, QWidget* parent) {
    if (!route.keptBetweenVisits)
        return route.build(location, parent);
    QPointer<QWidget>& kept = m_keptPages[route.path];
    // A kept page that refuses the new location is dropped and built afresh. A route without an
    // update function gets its kept page back as it was.
    if (kept && route.update && !route.update(kept, location)) {
        kept->deleteLater();
        kept = nullptr;
    }
    if (!kept)
        kept = route.build(location, parent);
    return kept;
}

void RouterView::keepShownPage(QWidget* next) {
    QWidget* shown = m_currentPage;
    // Moving the page under m_keeper means it is no longer the frame's child, which is how
    // ShellFrame::setPage() is told to spare it.
    if (shown && shown != next && m_keptPages.value(m_currentPath) == shown)
        shown->setParent(m_keeper);
}

// The kept pages belong to the signed-in session: they go with the shell.
void RouterView::dropKeptPages() {
    for (const QPointer<QWidget>& page : std::as_const(m_keptPages)) {
        if (page)
            page->deleteLater();
    }
    m_keptPages.clear();
}

void RouterView::show(const RouteLocation& location, const RouteDefinition* route) {
    // A new query on the path already shown goes to the page that is there, which keeps its state.
    if (route && route->update && m_currentPage && m_currentPath == location.path &&
        route->update(m_currentPage, location))
        return;
    const bool inShell = route && route->insideShell;
    if (inShell && !m_shell) {
        m_shell = m_shellFactory ? m_shellFactory(this) : createDesktopShell(this);
        m_stack->addWidget(m_shell);
    }
    QWidget* pageParent = inShell ? m_shell->pageParent() : this;
    QWidget* page = route ? pageFor(location, *route, pageParent)
                          : new RouteNotFoundPage(location.location, m_router, this);
    // A page left behind is deleted, unless its route keeps it. The buffers its answers were read
    // with go either way, and what it held goes back to the system once it is gone.
    if (m_currentPage && m_currentPage != page) {
        // A kept page is not destroyed, so a zero timer does the work after this event. For the
        // other, the queued connection waits until the destructor has finished.
        if (m_keptPages.value(m_currentPath) == m_currentPage)
            QTimer::singleShot(0, this, &giveBackFreedMemory);
        else
            connect(m_currentPage, &QObject::destroyed, this, &giveBackFreedMemory, Qt::QueuedConnection);
    }
    // Has to run before m_currentPath and m_currentPage change, since it looks up the outgoing
    // page by them, and before setPage() replaces that page.
    if (route && route->insideShell)
        keepShownPage(page);
    m_currentPath = location.path;
    m_currentPage = page;
    if (!route || !route->insideShell) {
        clearTopPage();
        dropKeptPages();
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
    m_shell->setPage(page, location);
    m_stack->setCurrentWidget(m_shell);
}
