/*
 * Reads typed values out of one parsed server record and formats the watermark for the next
 * request. The readers go through field(), which turns an absent key into an empty optional, and
 * then either check the JSON type or take the value's text form. Most of the difference between
 * them lies in what they do with a value of an unexpected type: throw, convert or ignore it.
 */
#include "core/sync/DeltaRecord.h"

#include "core/network/WireDocument.h"

#include <QUuid>

namespace dom = simdjson::dom;

namespace {
// A text as itself, any other value as its JSON text.
QString textForm(dom::element value) {
    // A JSON dump would keep the quotes and escapes of a text, so a text is copied directly; the
    // number 12 becomes "12".
    if (value.type() == dom::element_type::STRING) {
        const std::string_view text(value);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    return QString::fromStdString(WireDocument::toJson(value).dump());
}
} // namespace

std::optional<dom::element> DeltaRecord::field(std::string_view name) const {
    return m_fields.find(name);
}

std::optional<qint64> DeltaRecord::remoteId() const {
    const auto value = field("id");
    if (!value)
        return std::nullopt;
    // simdjson tells integers from decimals by how they are written: 5 is accepted, while 5.0 is a
    // double and throws.
    switch (value->type()) {
    case dom::element_type::INT64:
        return std::int64_t(*value);
    case dom::element_type::UINT64:
        return static_cast<qint64>(std::uint64_t(*value));
    default:
        throw DeltaRecordError("the record's \"id\" is not an integer");
    }
}

QString DeltaRecord::key() const {
    if (const auto uuid = field("uuid"))
        return textForm(*uuid);
    if (const auto localId = field("local_id"))
        return textForm(*localId);
    // The fallback is random, so two calls on a record with neither field give different keys. A
    // caller that needs the key twice must keep the first answer.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QDateTime DeltaRecord::dateTime(const char* name, const QDateTime& fallback) const {
    const auto value = field(name);
    if (!value)
        return fallback;
    if (!value->is_string())
        throw DeltaRecordError(std::string("the record's \"") + name + "\" is not text");
    // Kept in the zone it was written in: the store keeps seconds since the epoch, so converting
    // every record's time to local time would be work for nothing.
    return readIsoDateTime(textForm(*value)).value_or(fallback);
}

QString DeltaRecord::text(const char* name) const {
    return optionalText(name).value_or(QString());
}

std::optional<QString> DeltaRecord::optionalText(const char* name) const {
    const auto value = field(name);
    if (!value)
        return std::nullopt;
    return textForm(*value);
}

double DeltaRecord::number(const char* name, double fallback) const {
    const auto value = field(name);
    if (!value)
        return fallback;
    // Integers pass this check too, and 3 reads as 3.0.
    if (!value->is_number())
        throw DeltaRecordError(std::string("the record's \"") + name + "\" is not a number");
    return double(*value);
}

bool DeltaRecord::isDeleted() const {
    const auto value = field("is_deleted");
    // Nothing throws here: the text "true" or the number 1 counts as not deleted.
    return value && value->is_bool() && bool(*value);
}

QString watermarkText(const std::optional<QDateTime>& watermark) {
    if (!watermark || !watermark->isValid())
        return QStringLiteral("1970-01-01T00:00:00.000Z");
    // Converted before the "Z" is added, since the format itself writes no zone: 10:30 at +02:00
    // becomes 08:30:00.000Z.
    return watermark->toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}
