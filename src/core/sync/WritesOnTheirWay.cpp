/*
 * Tracks unanswered writes as a total and as a count per outbox id. begin() raises both and
 * returns a move-only Sending; ending or destroying it calls finish(), which lowers them again.
 */
#include "core/sync/WritesOnTheirWay.h"

#include <utility>

WritesOnTheirWay::Sending::Sending(WritesOnTheirWay* owner, std::optional<qint64> outboxId)
    : m_owner(owner)
    , m_outboxId(outboxId) {}

WritesOnTheirWay::Sending::Sending(Sending&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr))
    , m_outboxId(std::exchange(other.m_outboxId, std::nullopt)) {}

WritesOnTheirWay::Sending& WritesOnTheirWay::Sending::operator=(Sending&& other) noexcept {
    if (this != &other) {
        end();
        m_owner = std::exchange(other.m_owner, nullptr);
        m_outboxId = std::exchange(other.m_outboxId, std::nullopt);
    }
    return *this;
}

WritesOnTheirWay::Sending::~Sending() {
    end();
}

void WritesOnTheirWay::Sending::end() {
    // The owner is cleared before finish() runs, so ending twice lowers the counts once.
    if (WritesOnTheirWay* owner = std::exchange(m_owner, nullptr))
        owner->finish(m_outboxId);
}

WritesOnTheirWay& WritesOnTheirWay::shared() {
    static WritesOnTheirWay writes;
    return writes;
}

WritesOnTheirWay::Sending WritesOnTheirWay::begin(std::optional<qint64> outboxId) {
    if (outboxId)
        ++m_outboxIds[*outboxId];
    ++m_count;
    emit countChanged(m_count);
    return Sending(this, outboxId);
}

void WritesOnTheirWay::finish(const std::optional<qint64>& outboxId) {
    // Two sends of row 7 count 2: the first to end leaves 1 and isSending(7) stays true, the
    // second removes the entry, which contains() relies on.
    if (outboxId && --m_outboxIds[*outboxId] == 0)
        m_outboxIds.remove(*outboxId);
    --m_count;
    emit countChanged(m_count);
}
