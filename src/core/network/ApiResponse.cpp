#include "core/network/ApiResponse.h"

#include "core/network/DioException.h"

nlohmann::ordered_json ApiResponse::json() const {
    if (body.trimmed().isEmpty())
        return nullptr;
    auto parsed = nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (parsed.is_discarded())
        throw DioException(DioExceptionType::unknown,
                           QStringLiteral("The answer of the server is not valid JSON."), RequestOptions{},
                           *this);
    return parsed;
}
