#pragma once

#include "core/network/WireDocument.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// One page of a list answer, parsed and read in place: its records are a bare array, or the
// "results" or else the "data" array of an object; there are none for any other body, nor for none.
class WirePage final {
public:
    explicit WirePage(std::optional<WireDocument> body);

    qsizetype size() const { return m_records ? static_cast<qsizetype>(m_records->size()) : 0; }
    // The records in order, as views that live as long as the page.
    simdjson::dom::array::iterator begin() const;
    simdjson::dom::array::iterator end() const;

    // Whether the body is an object with a "next" member, of any value.
    bool namesNext() const;
    // The "next" member when it is a text; the empty text otherwise.
    QString nextAddress() const;
    // The first record's JSON text, to tell a page that repeats another; empty without records.
    std::string firstRecordText() const;

    QList<nlohmann::ordered_json> toJson() const;

private:
    std::optional<WireDocument> m_body;
    std::optional<simdjson::dom::array> m_records;
};
