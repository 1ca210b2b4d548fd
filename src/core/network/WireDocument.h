#pragma once

#include <QByteArray>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <simdjson.h>
#include <string_view>

// One wire answer parsed: the only way the client reads JSON that came over the network. Text that
// is not JSON, nests deeper than WireLimits::maxJsonDepth or exceeds WireLimits::maxJsonBytes gives
// no document. Values are read in place, as views that live as long as the document, or copied out
// as nlohmann values for code that keeps them.
class WireDocument final {
public:
    static std::optional<WireDocument> parse(const QByteArray& bytes);
    // Lets go of the buffers kept warm for the next answers, once the page that read them is gone:
    // they hold tens of megabytes.
    static void releaseKeptBuffers();

    WireDocument(WireDocument&&) noexcept = default;
    WireDocument& operator=(WireDocument&&) noexcept;
    ~WireDocument();

    simdjson::dom::element root() const { return m_document->root(); }

    // The nlohmann form of a value: key order kept, a repeated name in its first place with its last
    // value, a non-negative integer unsigned, as the library's own parser gives them.
    static nlohmann::ordered_json toJson(simdjson::dom::element value);
    // The value of `key` in `object` that toJson keeps (the last of a repeated name); none when
    // absent or when `object` is no object.
    static std::optional<simdjson::dom::element> member(simdjson::dom::element object, std::string_view key);

private:
    explicit WireDocument(std::unique_ptr<simdjson::dom::document> document)
        : m_document(std::move(document)) {}

    // On the heap, so that elements read from it stay valid when the document moves.
    std::unique_ptr<simdjson::dom::document> m_document;
};
