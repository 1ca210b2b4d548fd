/*
 * Turns an answer's bytes into JSON through WireDocument, which yields either a document or
 * nothing. The static parser reports failure as a discarded value, while the members throw, with
 * the whole response attached to the exception.
 */
#include "core/network/ApiResponse.h"

#include "core/network/DioException.h"
#include "core/network/WireDocument.h"

nlohmann::ordered_json ApiResponse::parseWireJson(const QByteArray& bytes) {
    const std::optional<WireDocument> document = WireDocument::parse(bytes);
    if (!document)
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return WireDocument::toJson(document->root());
}

std::optional<WireDocument> ApiResponse::document() const {
    // A body of whitespace alone counts as empty too, so it gives no document instead of an error.
    if (body.trimmed().isEmpty())
        return std::nullopt;
    std::optional<WireDocument> parsed = WireDocument::parse(body);
    if (!parsed)
        throw DioException(DioExceptionType::badResponse,
                           QStringLiteral("The answer of the server is not usable JSON."), RequestOptions{},
                           *this);
    return parsed;
}

nlohmann::ordered_json ApiResponse::json() const {
    const std::optional<WireDocument> parsed = document();
    if (!parsed)
        return nullptr;
    return WireDocument::toJson(parsed->root());
}
