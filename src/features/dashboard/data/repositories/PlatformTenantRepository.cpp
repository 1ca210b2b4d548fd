/*
 * Fetches the platform's tenants, narrowed by a search text when one is given, and converts the
 * "results" rows in the order received. The read is all or nothing: an exception from the request
 * or the parsing ends in an empty list, which therefore stands for a failure as well as for no
 * matches.
 */
#include "features/dashboard/data/repositories/PlatformTenantRepository.h"

#include "core/network/DioClient.h"
#include "core/utils/JsonReader.h"

PlatformTenantRepository::PlatformTenantRepository(DioClient& client)
    : m_client(client) {}

QCoro::Task<QList<PlatformTenantItem>> PlatformTenantRepository::getPlatformTenants(QString query) {
    QueryParams params;
    if (!query.isEmpty())
        params.append({QStringLiteral("q"), query});
    try {
        const ApiResponse response =
            co_await m_client.get(QStringLiteral("/subscriptions/platform/tenants/"), std::move(params));
        const nlohmann::ordered_json body = response.json();
        const JsonReader reader(body); // a bare list fails here
        const auto& results = reader.value("results");
        if (!results.is_array())
            co_return {};
        QList<PlatformTenantItem> tenants;
        tenants.reserve(static_cast<qsizetype>(results.size()));
        for (const auto& row : results) {
            // Rows already converted are dropped as well: a non-object in third place discards the
            // first two.
            if (!row.is_object())
                co_return {};
            tenants.append(PlatformTenantItem::fromJson(row));
        }
        co_return tenants;
    } catch (...) {
    }
    co_return {};
}
