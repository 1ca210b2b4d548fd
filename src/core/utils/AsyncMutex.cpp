#include "core/utils/AsyncMutex.h"

#include <QTimer>

void AsyncMutex::unlock(const std::shared_ptr<State>& state) {
    if (state->waiters.empty()) {
        state->locked = false;
        return;
    }
    // Ownership passes straight to the next waiter, so nobody can slip in between.
    const std::coroutine_handle<> next = state->waiters.front();
    state->waiters.pop_front();
    QTimer::singleShot(0, [alive = std::weak_ptr<State>(state), next] {
        if (!alive.expired())
            next.resume();
    });
}
