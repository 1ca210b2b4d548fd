/*
 * Holds the fixed list of resources that may be cached and builds the key under which a value is
 * stored.
 */
#include "core/cache/ScopedReadCache.h"

#include <stdexcept>

const QSet<QString>& ApprovedCacheResources::all() {
    static const QSet<QString> resources{QStringLiteral("academic_classes"), QStringLiteral("school_profile"),
                                         QStringLiteral("subjects"), QStringLiteral("dashboard_summary")};
    return resources;
}

bool ApprovedCacheResources::isApproved(const QString& resourceKey) {
    return all().contains(resourceKey);
}

// The four values go into one arg() call, which substitutes them in a single pass, so a "%1"
// inside an id stays literal. Tenant t1, branch b2, user u3 and "subjects" give
// "orvo_cache_t1_b2_u3_subjects".
QString ScopedReadCache::buildScopedKey(const QString& tenantId, const QString& branchId,
                                        const QString& userId, const QString& resourceKey) {
    if (tenantId.isEmpty() || branchId.isEmpty() || userId.isEmpty() || resourceKey.isEmpty())
        throw std::invalid_argument("All scope segments (tenantId, branchId, userId, resourceKey) must be "
                                    "non-empty for cache isolation.");
    return QStringLiteral("orvo_cache_%1_%2_%3_%4").arg(tenantId, branchId, userId, resourceKey);
}
