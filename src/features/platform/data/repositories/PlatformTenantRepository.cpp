#include "features/platform/data/repositories/PlatformTenantRepository.h"

#include "core/network/DioClient.h"
#include "core/utils/JsonReader.h"

PlatformTenantRepository::PlatformTenantRepository(DioClient& client)
    : m_client(client) {}

QCoro::Task<QList<PlatformTenantItem>> PlatformTenantRepository::fetchPlatformTenants(QString query) {
    QueryParams params;
    if (!query.isEmpty())
        params.append({QStringLiteral("q"), query});
    auto getTask = m_client.get(QStringLiteral("/subscriptions/platform/tenants/"), std::move(params));
    const ApiResponse response = co_await std::move(getTask);
    const nlohmann::ordered_json body = response.json();
    const JsonReader reader(body); // a bare list fails here
    // An answer without its list (none, null or another value) is not an empty service.
    const nlohmann::ordered_json* results = reader.list("results");
    if (!results)
        throw JsonFormatError("the tenant list answer holds no \"results\" list");
    co_return modelsOfList<PlatformTenantItem>(*results);
}
