#pragma once

#include <coroutine>
#include <deque>
#include <memory>
#include <utility>

// A first-come-first-served lock for coroutines on the UI thread: `auto lock = co_await m.lock();`
// holds it until `lock` goes out of scope. The next waiter is resumed from the event loop, not from
// inside the releasing coroutine.
//
// The mutex may go before its coroutines do (its owner is destroyed while requests are suspended).
// Waiters still queued, or whose turn was already posted, are then never resumed: everything they
// would go on to touch belonged to that owner. A lock that outlives its mutex releases nothing.
class AsyncMutex final {
    struct State {
        bool locked = false;
        std::deque<std::coroutine_handle<>> waiters;
    };

public:
    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex&) = delete;
    AsyncMutex& operator=(const AsyncMutex&) = delete;

    class Lock {
    public:
        Lock() = default;
        Lock(Lock&& other) noexcept
            : m_state(std::move(other.m_state)) {}
        Lock& operator=(Lock&& other) noexcept {
            if (this != &other) {
                release();
                m_state = std::move(other.m_state);
            }
            return *this;
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        ~Lock() { release(); }

        void release() {
            const std::weak_ptr<State> held = std::exchange(m_state, {});
            if (const std::shared_ptr<State> state = held.lock())
                AsyncMutex::unlock(state);
        }

    private:
        friend class AsyncMutex;
        explicit Lock(std::weak_ptr<State> state)
            : m_state(std::move(state)) {}

        std::weak_ptr<State> m_state;
    };

    struct Awaiter {
        AsyncMutex* mutex;
        bool await_ready() noexcept {
            if (mutex->m_state->locked)
                return false;
            mutex->m_state->locked = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiting) { mutex->m_state->waiters.push_back(waiting); }
        // Reached only while the mutex lives: a waiter of a destroyed mutex is never resumed.
        Lock await_resume() noexcept { return Lock(mutex->m_state); }
    };

    Awaiter lock() { return Awaiter{this}; }
    bool isLocked() const { return m_state->locked; }

private:
    static void unlock(const std::shared_ptr<State>& state);

    // Shared only with the posted hand-offs and the locks, as weak references: they see when it is gone.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
