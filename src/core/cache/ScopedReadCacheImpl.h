#pragma once

#include "core/cache/ScopedReadCache.h"

#include <QHash>
#include <functional>

class ScopedReadCacheImpl final : public ScopedReadCache {
public:
    using Clock = std::function<QDateTime()>;

    // `clock` gives the current local time; tests pass a fixed one.
    explicit ScopedReadCacheImpl(Clock clock = {});

    void write(const QString& tenantId, const QString& branchId, const QString& userId,
               const QString& resourceKey, const QVariant& payload, std::chrono::milliseconds ttl) override;
    void invalidateAll() override;

    // Inspection for diagnostics and tests; the cache offers no lookup to its writers.
    qsizetype size() const { return m_entries.size(); }
    const CacheEntry* entry(const QString& scopedKey) const;

private:
    Clock m_clock;
    QHash<QString, CacheEntry> m_entries;
};
