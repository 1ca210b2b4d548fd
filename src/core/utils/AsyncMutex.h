#pragma once

#include <coroutine>
#include <deque>
#include <utility>

// A first-come-first-served lock for coroutines on the UI thread: `auto lock = co_await m.lock();`
// holds it until `lock` goes out of scope. The next waiter is resumed from the event loop, not from
// inside the releasing coroutine.
class AsyncMutex final {
public:
    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex&) = delete;
    AsyncMutex& operator=(const AsyncMutex&) = delete;

    class Lock {
    public:
        Lock() = default;
        explicit Lock(AsyncMutex* mutex)
            : m_mutex(mutex) {}
        Lock(Lock&& other) noexcept
            : m_mutex(std::exchange(other.m_mutex, nullptr)) {}
        Lock& operator=(Lock&& other) noexcept {
            if (this != &other) {
                release();
                m_mutex = std::exchange(other.m_mutex, nullptr);
            }
            return *this;
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        ~Lock() { release(); }

        void release() {
            if (auto* mutex = std::exchange(m_mutex, nullptr))
                mutex->unlock();
        }

    private:
        AsyncMutex* m_mutex = nullptr;
    };

    struct Awaiter {
        AsyncMutex* mutex;
        bool await_ready() noexcept {
            if (mutex->m_locked)
                return false;
            mutex->m_locked = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiting) { mutex->m_waiters.push_back(waiting); }
        Lock await_resume() noexcept { return Lock(mutex); }
    };

    Awaiter lock() { return Awaiter{this}; }
    bool isLocked() const { return m_locked; }

private:
    void unlock();

    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};
