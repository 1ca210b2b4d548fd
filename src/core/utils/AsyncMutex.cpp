#include "core/utils/AsyncMutex.h"

#include <QTimer>

void AsyncMutex::unlock() {
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    // Ownership passes straight to the next waiter, so nobody can slip in between.
    const std::coroutine_handle<> next = m_waiters.front();
    m_waiters.pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
}
