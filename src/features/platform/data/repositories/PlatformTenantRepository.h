#pragma once

#include "core/network/ReadToken.h"
#include "features/platform/data/models/PlatformTenantItem.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class DioClient;

// The tenant schools of the whole service, for the operator. Stateless.
class PlatformTenantRepository final {
public:
    explicit PlatformTenantRepository(DioClient& client);
    PlatformTenantRepository(const PlatformTenantRepository&) = delete;
    PlatformTenantRepository& operator=(const PlatformTenantRepository&) = delete;

    // `query` is sent as "q" exactly as given (untrimmed) when it is not empty. A failed request or
    // an answer of the wrong shape throws, so a failure never reads as a service without tenants.
    QCoro::Task<QList<PlatformTenantItem>> fetchPlatformTenants(QString query = {}, ReadToken read = {});

private:
    DioClient& m_client;
};
