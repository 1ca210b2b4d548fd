#include "core/network/WirePage.h"

namespace dom = simdjson::dom;

namespace {
std::optional<dom::array> recordsOf(const std::optional<WireDocument>& body) {
    if (!body)
        return std::nullopt;
    const dom::element root = body->root();
    dom::array records;
    if (!root.get_array().get(records))
        return records;
    dom::object object;
    if (root.get_object().get(object))
        return std::nullopt;
    for (const char* key : {"results", "data"}) {
        if (!object.at_key(key).get_array().get(records))
            return records;
    }
    return std::nullopt;
}
} // namespace

WirePage::WirePage(std::optional<WireDocument> body)
    : m_body(std::move(body))
    , m_records(recordsOf(m_body)) {}

dom::array::iterator WirePage::begin() const {
    return m_records ? m_records->begin() : dom::array::iterator();
}

dom::array::iterator WirePage::end() const {
    return m_records ? m_records->end() : dom::array::iterator();
}

bool WirePage::namesNext() const {
    return m_body && m_body->root().at_key("next").error() == simdjson::SUCCESS;
}

QString WirePage::nextAddress() const {
    std::string_view address;
    if (!m_body || m_body->root().at_key("next").get_string().get(address))
        return QString();
    return QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()));
}

std::string WirePage::firstRecordText() const {
    if (size() == 0)
        return {};
    return simdjson::minify(*m_records->begin());
}

QList<nlohmann::ordered_json> WirePage::toJson() const {
    QList<nlohmann::ordered_json> records;
    records.reserve(size());
    for (const dom::element record : *this)
        records.append(WireDocument::toJson(record));
    return records;
}
