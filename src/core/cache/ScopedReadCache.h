#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVariant>
#include <chrono>

// One cached value and the local time after which it is stale.
struct CacheEntry {
    QVariant payload;
    QDateTime expiresAt;
};

// The read-only resources that may be kept in memory. Financial records, live attendance,
// credentials and full sets of personal data are never cached.
class ApprovedCacheResources final {
public:
    ApprovedCacheResources() = delete;

    static const QSet<QString>& all();
    // Exact, case-sensitive match.
    static bool isApproved(const QString& resourceKey);
};

// In-memory copies of approved server data, each under a key naming tenant, branch, user and
// resource, so that data of one scope is never served in another. Emptied whenever the signed-in
// identity or the selected school changes.
class ScopedReadCache {
public:
    virtual ~ScopedReadCache() = default;

    // Throws SecurityException for a resource that is not approved (checked first) and
    // std::invalid_argument for an empty scope segment; the cache is then unchanged.
    virtual void write(const QString& tenantId, const QString& branchId, const QString& userId,
                       const QString& resourceKey, const QVariant& payload,
                       std::chrono::milliseconds ttl) = 0;
    virtual void invalidateAll() = 0;

    // "orvo_cache_<tenant>_<branch>_<user>_<resource>"; throws std::invalid_argument when any
    // segment is empty.
    static QString buildScopedKey(const QString& tenantId, const QString& branchId, const QString& userId,
                                  const QString& resourceKey);
};
