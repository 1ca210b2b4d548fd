/*
 * Keeps approved values in a hash, each with an expiry time worked out from the clock at the
 * moment of writing.
 */
#include "core/cache/ScopedReadCacheImpl.h"

#include "core/errors/AppException.h"

ScopedReadCacheImpl::ScopedReadCacheImpl(Clock clock)
    : m_clock(std::move(clock)) {
    // An empty clock is replaced here, so write can call m_clock without checking it.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
}

void ScopedReadCacheImpl::write(const QString& tenantId, const QString& branchId, const QString& userId,
                                const QString& resourceKey, const QVariant& payload,
                                std::chrono::milliseconds ttl) {
    if (!ApprovedCacheResources::isApproved(resourceKey))
        throw SecurityException(
            QStringLiteral(
                "Resource \"%1\" is not approved for local caching under ORVO Phase 13 security "
                "guidelines. Financial records, live attendance, credentials, and full PII sets must "
                "remain online-only.")
                .arg(resourceKey));
    // The key is built before the hash is touched, so an empty segment throws with the entries
    // unchanged.
    const QString key = buildScopedKey(tenantId, branchId, userId, resourceKey);
    // Writing the same key again replaces both payload and expiry.
    m_entries.insert(key, CacheEntry{payload, m_clock().addMSecs(ttl.count())});
}

void ScopedReadCacheImpl::invalidateAll() {
    m_entries.clear();
}

// Returns an entry even after its expiry; the caller compares expiresAt. The pointer is valid only
// until the next write or invalidateAll.
const CacheEntry* ScopedReadCacheImpl::entry(const QString& scopedKey) const {
    const auto it = m_entries.constFind(scopedKey);
    return it == m_entries.cend() ? nullptr : &*it;
}
