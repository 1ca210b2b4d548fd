/*
 * Stacks a title bar, a strip with the current location and a body that takes the remaining
 * height. RouterView gets this frame from createDesktopShell() when it was given no factory, then
 * hands it one page after another through setPage().
 */
#include "app/router/PlaceholderShell.h"

#include "app/widgets/CustomWindowTitleBar.h"

#include <QLabel>
#include <QVBoxLayout>

ShellFrame* createDesktopShell(QWidget* parent) {
    return new PlaceholderShell(parent);
}

PlaceholderShell::PlaceholderShell(QWidget* parent)
    : ShellFrame(parent) {
    setObjectName(QStringLiteral("PlaceholderShell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        new CustomWindowTitleBar(QStringLiteral("Vantora School System — Desktop Client"), true, this));
    m_location = new QLabel(this);
    m_location->setProperty("role", "muted");
    m_location->setContentsMargins(20, 10, 20, 10);
    layout->addWidget(m_location);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_body, 1);
}

void PlaceholderShell::setPage(QWidget* page, const RouteLocation& location) {
    if (m_page) {
        m_body->removeWidget(m_page);
        m_page->deleteLater();
    }
    m_page = page;
    // The strip shows the new location even when `page` is null and the body stays empty.
    m_location->setText(location.location);
    if (page) {
        page->setParent(this);
        m_body->addWidget(page);
        // A widget moved to a new parent is hidden by Qt, so it has to be shown again.
        page->show();
    }
}
