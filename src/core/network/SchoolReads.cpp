/*
 * Keeps a list that add() clears of lapsed entries and abortOutside() rebuilds from the requests
 * still wanted.
 */
#include "core/network/SchoolReads.h"

#include "core/network/RequestOptions.h"

#include <utility>

void SchoolReads::add(const std::shared_ptr<CancelToken>& request, const QString& school) {
    m_entries.removeIf([](const Entry& entry) { return entry.request.expired(); });
    m_entries.append({request, school});
}

void SchoolReads::abortOutside(const std::optional<QString>& signedIn) {
    // The list is taken out first because cancel() emits inside the loop: a slot that calls add()
    // then changes m_entries, not the list being walked.
    const QList<Entry> entries = std::exchange(m_entries, {});
    for (const Entry& entry : entries) {
        const std::shared_ptr<CancelToken> request = entry.request.lock();
        if (!request)
            continue;
        if (signedIn && entry.school == *signedIn)
            m_entries.append(entry);
        else
            request->cancel(QStringLiteral("The active school changed."));
    }
}
