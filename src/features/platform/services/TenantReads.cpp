/*
 * Fills one read state with tenant schools, either through a repository request or from a list the
 * caller already holds.
 */
#include "features/platform/services/TenantReads.h"

#include "features/platform/data/repositories/PlatformTenantRepository.h"

TenantReads::TenantReads(PlatformTenantRepository* tenants, QObject* parent)
    : PageReads(parent)
    , m_repository(tenants)
    , m_tenants(addRead<QList<PlatformTenantItem>>()) {}

void TenantReads::takeTenants(QList<PlatformTenantItem> tenants) {
    // begin() supplies what succeed() takes first, so a handed-over list completes a read of its
    // own.
    m_tenants->succeed(m_tenants->begin(), std::move(tenants));
}

QCoro::Task<bool> TenantReads::readTenants(QString query) {
    QCoro::Task<bool> reading =
        m_tenants->read(from(m_repository, QStringLiteral("The school list"),
                             [query](PlatformTenantRepository& repository, ReadToken read) {
                                 // The query is captured by value, so the request keeps its own
                                 // copy.
                                 return repository.fetchPlatformTenants(query, std::move(read));
                             }));
    co_return co_await std::move(reading);
}
