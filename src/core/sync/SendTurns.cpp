/*
 * Serialises sends that share a reference. take() suspends while the reference is in the held set,
 * then enters it and hands back a move-only Turn; releasing or destroying that Turn removes the
 * entry and signals the waiters. Nothing here locks, so all calls belong on one thread.
 */
#include "core/sync/SendTurns.h"

#include <QCoro/QCoroSignal>
#include <utility>

SendTurns::Turn::Turn(SendTurns* owner, QString reference)
    : m_owner(owner)
    , m_reference(std::move(reference)) {}

SendTurns::Turn::Turn(Turn&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr))
    , m_reference(std::move(other.m_reference)) {}

SendTurns::Turn& SendTurns::Turn::operator=(Turn&& other) noexcept {
    if (this != &other) {
        release();
        m_owner = std::exchange(other.m_owner, nullptr);
        m_reference = std::move(other.m_reference);
    }
    return *this;
}

SendTurns::Turn::~Turn() {
    release();
}

void SendTurns::Turn::release() {
    // Clearing the owner first makes a second release, or the destructor after a release, do
    // nothing.
    SendTurns* owner = std::exchange(m_owner, nullptr);
    if (!owner)
        return;
    // The entry goes before the signal, because a woken waiter tests the held set again.
    owner->m_held.remove(m_reference);
    emit owner->released(m_reference);
}

SendTurns& SendTurns::shared() {
    static SendTurns turns;
    return turns;
}

namespace {
// Counts a send as waiting while it is suspended, also when its task is dropped meanwhile.
class SuspendedTake final {
public:
    SuspendedTake(QHash<QString, int>& waiting, QString reference)
        : m_waiting(waiting)
        , m_reference(std::move(reference)) {
        ++m_waiting[m_reference];
    }
    ~SuspendedTake() {
        if (--m_waiting[m_reference] == 0)
            m_waiting.remove(m_reference);
    }
    SuspendedTake(const SuspendedTake&) = delete;
    SuspendedTake& operator=(const SuspendedTake&) = delete;

private:
    QHash<QString, int>& m_waiting;
    QString m_reference;
};
} // namespace

QCoro::Task<SendTurns::Turn> SendTurns::take(QString reference) {
    // The signal carries any reference and can wake several waiters: of two waiting for the same
    // one, the first to resume takes it and the second suspends again.
    while (m_held.contains(reference)) {
        const SuspendedTake counted(m_waiting, reference);
        auto qCoroTask = qCoro(this, &SendTurns::released);
        co_await std::move(qCoroTask);
    }
    m_held.insert(reference);
    co_return Turn(this, std::move(reference));
}
