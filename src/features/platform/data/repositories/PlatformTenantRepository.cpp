/*
 * Fetches the tenant list with one GET request and turns each record of the answer into a
 * PlatformTenantItem.
 */
#include "features/platform/data/repositories/PlatformTenantRepository.h"

#include "core/network/DioClient.h"
#include "core/network/ListAnswer.h"
#include "core/utils/JsonReader.h"

PlatformTenantRepository::PlatformTenantRepository(DioClient& client)
    : m_client(client) {}

// Both parameters are taken by value, so the coroutine holds its own copies while it is suspended
// and the caller's may go away.
QCoro::Task<QList<PlatformTenantItem>> PlatformTenantRepository::fetchPlatformTenants(QString query,
                                                                                      ReadToken read) {
    QueryParams params;
    if (!query.isEmpty())
        params.append({QStringLiteral("q"), query});
    auto getTask = m_client.get(read, QStringLiteral("/subscriptions/platform/tenants/"), std::move(params));
    const ApiResponse response = co_await std::move(getTask);
    const nlohmann::ordered_json body = response.json();
    // An answer without its list is not an empty service.
    co_return modelsOfList<PlatformTenantItem>(listanswer::records(body));
}
