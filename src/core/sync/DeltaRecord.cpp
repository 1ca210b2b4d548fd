#include "core/sync/DeltaRecord.h"

#include "core/utils/JsonReader.h"

#include <QUuid>

const nlohmann::ordered_json* DeltaRecord::field(const char* name) const {
    if (!m_object.is_object())
        return nullptr;
    const auto it = m_object.find(name);
    if (it == m_object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<qint64> DeltaRecord::remoteId() const {
    const auto* value = field("id");
    if (!value)
        return std::nullopt;
    if (!value->is_number_integer())
        throw DeltaRecordError("the record's \"id\" is not an integer");
    return value->get<qint64>();
}

QString DeltaRecord::key() const {
    if (const auto* uuid = field("uuid"))
        return JsonReader::textForm(*uuid);
    if (const auto* localId = field("local_id"))
        return JsonReader::textForm(*localId);
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QDateTime DeltaRecord::dateTime(const char* name, const QDateTime& fallback) const {
    const auto* value = field(name);
    if (!value)
        return fallback;
    if (!value->is_string())
        throw DeltaRecordError(std::string("the record's \"") + name + "\" is not text");
    // Kept in the zone it was written in: the store keeps seconds since the epoch, so converting
    // every record's time to local time would be work for nothing.
    return readIsoDateTime(JsonReader::textForm(*value)).value_or(fallback);
}

QString DeltaRecord::text(const char* name) const {
    return optionalText(name).value_or(QString());
}

std::optional<QString> DeltaRecord::optionalText(const char* name) const {
    const auto* value = field(name);
    if (!value)
        return std::nullopt;
    return JsonReader::textForm(*value);
}

double DeltaRecord::number(const char* name, double fallback) const {
    const auto* value = field(name);
    if (!value)
        return fallback;
    if (!value->is_number())
        throw DeltaRecordError(std::string("the record's \"") + name + "\" is not a number");
    return value->get<double>();
}

bool DeltaRecord::isDeleted() const {
    const auto* value = field("is_deleted");
    return value && value->is_boolean() && value->get<bool>();
}

QString watermarkText(const std::optional<QDateTime>& watermark) {
    if (!watermark || !watermark->isValid())
        return QStringLiteral("1970-01-01T00:00:00.000Z");
    return watermark->toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}
