#include "features/platform/services/TenantReads.h"

#include "core/di/ServiceLocator.h"
#include "core/errors/StateError.h"
#include "features/platform/data/repositories/PlatformTenantRepository.h"

namespace tenantreads {

QCoro::Task<QList<PlatformTenantItem>> platformTenants(QString query) {
    ServiceLocator& locator = ServiceLocator::instance();
    if (!locator.isRegistered<PlatformTenantRepository>())
        throw StateError(QStringLiteral("The school list is not available on this computer."));
    auto getTask = locator.get<PlatformTenantRepository>().fetchPlatformTenants(std::move(query));
    co_return co_await std::move(getTask);
}

} // namespace tenantreads
