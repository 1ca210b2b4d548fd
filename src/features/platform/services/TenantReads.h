#pragma once

#include "features/platform/data/models/PlatformTenantItem.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace tenantreads {

// The service's tenant schools as the shell and the tenants directory read them: through
// PlatformTenantRepository from the service locator, failing as this computer's failure when none
// is registered, so a missing service never reads as a service without schools.
QCoro::Task<QList<PlatformTenantItem>> platformTenants(QString query = {});

} // namespace tenantreads
