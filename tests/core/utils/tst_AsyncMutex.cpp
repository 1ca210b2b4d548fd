// clang-format off
// A Qt header first: moc cannot parse <coroutine> when it is the first header it meets.
#include <QTest>
#include "core/utils/AsyncMutex.h"
#include "support/EventTurns.h"
// clang-format on

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A coroutine the test owns outright: it starts at once and its frame goes with this object, even
// while it is still suspended waiting for the lock.
class Entrant {
public:
    struct promise_type {
        Entrant get_return_object() {
            return Entrant(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    Entrant(Entrant&& other) noexcept
        : m_handle(std::exchange(other.m_handle, {})) {}
    Entrant(const Entrant&) = delete;
    Entrant& operator=(const Entrant&) = delete;
    Entrant& operator=(Entrant&&) = delete;
    ~Entrant() {
        if (m_handle)
            m_handle.destroy();
    }

private:
    explicit Entrant(std::coroutine_handle<promise_type> handle)
        : m_handle(handle) {}
    std::coroutine_handle<promise_type> m_handle;
};

// Takes the lock, notes its turn and hands the lock to the test, which decides when to release it.
Entrant enter(AsyncMutex& mutex, int id, std::vector<int>& entered, AsyncMutex::Lock& held) {
    AsyncMutex::Lock lock = co_await mutex.lock();
    entered.push_back(id);
    held = std::move(lock);
}

} // namespace

class AsyncMutexTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void waitersTakeTheLockInArrivalOrderFromTheEventLoop() {
        AsyncMutex mutex;
        std::vector<int> entered;
        AsyncMutex::Lock first;
        AsyncMutex::Lock second;
        AsyncMutex::Lock third;
        const Entrant a = enter(mutex, 1, entered, first);
        const Entrant b = enter(mutex, 2, entered, second);
        const Entrant c = enter(mutex, 3, entered, third);
        QCOMPARE(entered, std::vector<int>({1}));

        first.release();
        // Not inside the releasing call, and nobody slips in before the next waiter.
        QCOMPARE(entered, std::vector<int>({1}));
        QVERIFY(mutex.isLocked());
        QTRY_COMPARE(entered, std::vector<int>({1, 2}));

        second.release();
        QTRY_COMPARE(entered, std::vector<int>({1, 2, 3}));
        third.release();
        QVERIFY(!mutex.isLocked());
    }

    // The owner of the mutex goes after the holder released it but before the posted hand-off ran:
    // the waiter must not wake up into its dead owner and later release a freed mutex.
    void waiterOfADestroyedMutexIsNeverResumed() {
        auto mutex = std::make_unique<AsyncMutex>();
        std::vector<int> entered;
        AsyncMutex::Lock first;
        AsyncMutex::Lock second;
        const Entrant a = enter(*mutex, 1, entered, first);
        const Entrant b = enter(*mutex, 2, entered, second);
        const Entrant c = enter(*mutex, 3, entered, second);

        first.release();
        mutex.reset();
        QVERIFY(postedEventsDelivered());
        QCOMPARE(entered, std::vector<int>({1}));
    }

    void lockOutlivingItsMutexReleasesNothing() {
        auto mutex = std::make_unique<AsyncMutex>();
        std::vector<int> entered;
        AsyncMutex::Lock held;
        const Entrant a = enter(*mutex, 1, entered, held);
        QCOMPARE(entered, std::vector<int>({1}));

        mutex.reset();
        held.release();
        held.release();
    }
};

QTEST_GUILESS_MAIN(AsyncMutexTest)
#include "tst_AsyncMutex.moc"
