#include "core/network/ApiResponse.h"

#include "core/network/DioException.h"

namespace {

// The deepest nesting of arrays and objects in `bytes`, counted outside strings; stops counting once
// `limit` is passed. Malformed text may count wrongly, but the parser refuses it anyway.
int nestingDepth(const QByteArray& bytes, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

} // namespace

nlohmann::ordered_json ApiResponse::parseWireJson(const QByteArray& bytes) {
    if (bytes.size() > WireLimits::maxJsonBytes ||
        nestingDepth(bytes, WireLimits::maxJsonDepth) > WireLimits::maxJsonDepth)
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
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
