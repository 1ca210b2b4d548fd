#include "features/platform/services/TenantReads.h"

#include "core/di/ServiceLocator.h"
#include "core/errors/StateError.h"
#include "features/platform/data/repositories/PlatformTenantRepository.h"

namespace tenantreads {

QCoro::Task<QList<PlatformTenantItem>> platformTenants(QString query) {
    ServiceLocator& locator = ServiceLocator::instance();
    if (!locator.isRegistered<PlatformTenantRepository>())
        throw StateError(QStringLiteral("The school list is not available on this computer."));
    co_return co_await locator.get<PlatformTenantRepository>().fetchPlatformTenants(std::move(query));
}

} // namespace tenantreads
