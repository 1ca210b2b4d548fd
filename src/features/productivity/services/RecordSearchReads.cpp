/*
 * Runs the coordinator's search through a single held read, m_hits, and remembers the last
 * question in m_lastAsked. Both are reset together by clear(), so old hits are not paired with a
 * new question.
 */
#include "features/productivity/services/RecordSearchReads.h"

RecordSearchReads::RecordSearchReads(GlobalSearchCoordinator* coordinator, QObject* parent)
    : PageReads(parent)
    , m_coordinator(coordinator)
    , m_hits(addRead<QList<GlobalSearchResult>>()) {}

QCoro::Task<bool> RecordSearchReads::search(std::optional<SearchCategory> category, QString text) {
    const std::pair<QString, std::optional<SearchCategory>> asked{text.trimmed(), category};
    // Asking the same again keeps the held hits while the new read runs. The text is compared
    // trimmed, so "Ali " after "Ali" is no change.
    if (asked != m_lastAsked) {
        m_hits->forget();
        m_lastAsked = asked;
    }
    QCoro::Task<bool> reading =
        m_hits->read(from(m_coordinator, QStringLiteral("The record search"),
                          [category, text](GlobalSearchCoordinator& coordinator, ReadToken read) {
                              return coordinator.search(category, text, std::move(read));
                          }));
    co_return co_await std::move(reading);
}

void RecordSearchReads::clear() {
    m_hits->forget();
    m_lastAsked = {};
}
