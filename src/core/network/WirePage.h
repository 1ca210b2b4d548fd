#pragma once

#include "core/network/ListAnswer.h"
#include "core/network/WireDocument.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// One page of a list answer, parsed and read in place: its records are what listanswer::records
// finds under `listKeys`. A body that holds no list (none at all included) throws
// MalformedListAnswer: a page is never taken for an empty one.
class WirePage final {
public:
    explicit WirePage(WireDocument body, listanswer::Keys listKeys = {"results", "data"});

    qsizetype size() const { return static_cast<qsizetype>(m_records.size()); }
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
    WireDocument m_body;
    simdjson::dom::array m_records;
};
