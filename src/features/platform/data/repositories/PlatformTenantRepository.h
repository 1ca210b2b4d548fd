#pragma once

#include "features/platform/data/models/PlatformTenantItem.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class DioClient;

// The tenant schools of the whole service, for the operator. Stateless; never fails (any error
// gives an empty list).
class PlatformTenantRepository final {
public:
    explicit PlatformTenantRepository(DioClient& client);
    PlatformTenantRepository(const PlatformTenantRepository&) = delete;
    PlatformTenantRepository& operator=(const PlatformTenantRepository&) = delete;

    // `query` is sent as "q" exactly as given (untrimmed) when it is not empty.
    QCoro::Task<QList<PlatformTenantItem>> getPlatformTenants(QString query = {});
    // As getPlatformTenants, but a failed request or an answer of the wrong shape throws, for
    // callers that must tell a failed read from an empty list.
    QCoro::Task<QList<PlatformTenantItem>> fetchPlatformTenants(QString query = {});

private:
    DioClient& m_client;
};
