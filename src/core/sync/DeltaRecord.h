#pragma once

#include "core/network/WireText.h"
#include "core/utils/IsoDateTime.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <simdjson.h>
#include <stdexcept>
#include <string_view>

// A record of a delta answer whose field has the wrong type; it fails the whole delta.
class DeltaRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Typed reads of one server record of a delta pull, in place in its page. A key that is absent or
// null counts as absent (a repeated key counts once, as its last value); a present value of the
// wrong type throws DeltaRecordError.
class DeltaRecord final {
public:
    // `record` is an object of a parsed page, which must outlive this.
    explicit DeltaRecord(simdjson::dom::element record)
        : m_fields(record) {}

    // "id": an integer or absent.
    std::optional<qint64> remoteId() const;
    // The local key: the text form of "uuid", else of "local_id", else a fresh version-4 UUID.
    QString key() const;
    // A date-time field: text or absent; parsed as ISO 8601 (UTC when the text has a zone),
    // `fallback` when absent or unparsable.
    QDateTime dateTime(const char* name, const QDateTime& fallback) const;
    // The text form of a field, the empty text when absent.
    QString text(const char* name) const;
    // The text form of a field, none when absent.
    std::optional<QString> optionalText(const char* name) const;
    // A number or absent; `fallback` when absent.
    double number(const char* name, double fallback) const;
    // True only for the JSON value true.
    bool isDeleted() const;

private:
    std::optional<simdjson::dom::element> field(std::string_view name) const;

    // Each record is read field by field, about ten times: its members are listed once.
    wiretext::WireObject m_fields;
};

// The "updated_since" text of a watermark: UTC with milliseconds and a "Z", the epoch when there is none.
QString watermarkText(const std::optional<QDateTime>& watermark);
