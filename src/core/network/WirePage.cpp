/*
 * Reads one page of a list answer in place: the records are located once, at construction, and
 * later calls read them or the body's "next" member. The texts and nlohmann values handed out are
 * copies that may outlive the page.
 */
#include "core/network/WirePage.h"

namespace dom = simdjson::dom;

// m_body is declared before m_records and so is initialised first, which the records need, being
// views into it.
WirePage::WirePage(WireDocument body, listanswer::Keys listKeys)
    : m_body(std::move(body))
    , m_records(listanswer::records(m_body.root(), listKeys)) {}

dom::array::iterator WirePage::begin() const {
    return m_records.begin();
}

dom::array::iterator WirePage::end() const {
    return m_records.end();
}

bool WirePage::namesNext() const {
    return m_body.root().at_key("next").error() == simdjson::SUCCESS;
}

QString WirePage::nextAddress() const {
    std::string_view address;
    // get returns an error code, nonzero when the root is no object, the member is absent or its
    // value is not a text, null included.
    if (m_body.root().at_key("next").get_string().get(address))
        return QString();
    return QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()));
}

std::string WirePage::firstRecordText() const {
    if (size() == 0)
        return {};
    return simdjson::minify(*m_records.begin());
}

QList<nlohmann::ordered_json> WirePage::toJson() const {
    QList<nlohmann::ordered_json> records;
    records.reserve(size());
    for (const dom::element record : *this)
        records.append(WireDocument::toJson(record));
    return records;
}
