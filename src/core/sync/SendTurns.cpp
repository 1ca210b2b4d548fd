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
    SendTurns* owner = std::exchange(m_owner, nullptr);
    if (!owner)
        return;
    owner->m_held.remove(m_reference);
    emit owner->released(m_reference);
}

SendTurns& SendTurns::shared() {
    static SendTurns turns;
    return turns;
}

QCoro::Task<SendTurns::Turn> SendTurns::take(QString reference) {
    if (m_held.contains(reference))
        emit waiting(reference);
    while (m_held.contains(reference))
        co_await qCoro(this, &SendTurns::released);
    m_held.insert(reference);
    co_return Turn(this, std::move(reference));
}
