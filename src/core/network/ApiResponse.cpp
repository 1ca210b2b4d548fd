#include "core/network/ApiResponse.h"

#include "core/network/DioException.h"
#include "core/network/WireJsonBuilder.h"

nlohmann::ordered_json ApiResponse::parseWireJson(const QByteArray& bytes) {
    const nlohmann::ordered_json discarded(nlohmann::ordered_json::value_t::discarded);
    if (bytes.size() > WireLimits::maxJsonBytes)
        return discarded;
    WireJsonBuilder builder(WireLimits::maxJsonDepth);
    if (!nlohmann::ordered_json::sax_parse(bytes.constBegin(), bytes.constEnd(), &builder))
        return discarded;
    return builder.take();
}

nlohmann::ordered_json ApiResponse::json() const {
    if (body.trimmed().isEmpty())
        return nullptr;
    auto parsed = parseWireJson(body);
    if (parsed.is_discarded())
        throw DioException(DioExceptionType::badResponse,
                           QStringLiteral("The answer of the server is not usable JSON."), RequestOptions{},
                           *this);
    return parsed;
}
