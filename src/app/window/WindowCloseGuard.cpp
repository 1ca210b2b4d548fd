#include "app/window/WindowCloseGuard.h"

#include "core/utils/UnsavedWork.h"
#include "ui/widgets/UnsavedWorkQuestion.h"

#include <QEvent>
#include <QWidget>
#include <utility>

WindowCloseGuard::WindowCloseGuard(QWidget* window)
    : QObject(window)
    , m_window(window) {
    setObjectName(QStringLiteral("windowCloseGuard"));
    window->installEventFilter(this);
}

WindowCloseGuard* WindowCloseGuard::of(const QWidget* window) {
    return window ? window->findChild<WindowCloseGuard*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QCoro::Task<bool> WindowCloseGuard::mayClose(QString action) {
    QPointer<WindowCloseGuard> self(this);
    if (m_discarded || UnsavedWork::heldUnder(m_window).isEmpty())
        co_return true;
    if (m_asking)
        co_return false; // the question is open already; its answer decides
    if (m_window->isMinimized() || !m_window->isVisible()) {
        m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
    }
    m_asking = true;
    auto mayDiscardAllTask = unsavedwork::mayDiscardAll(m_window, std::move(action));
    const bool discard = co_await std::move(mayDiscardAllTask);
    if (!self)
        co_return discard;
    m_asking = false;
    m_discarded = discard;
    co_return discard;
}

bool WindowCloseGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    if (std::exchange(m_discarded, false) || UnsavedWork::heldUnder(m_window).isEmpty())
        return false;
    event->ignore();
    if (!m_asking)
        askThenClose();
    return true;
}

QCoro::Task<> WindowCloseGuard::askThenClose() {
    QPointer<WindowCloseGuard> self(this);
    auto mayCloseTask = mayClose(QStringLiteral("Closing the window"));
    const bool discard = co_await std::move(mayCloseTask);
    if (self && discard && m_window)
        m_window->close();
}
