/*
 * Builds the short text that names a queued write. The summary function of a registered target
 * comes first; without a target or a function, the text is the target entity with the local id in
 * brackets. The other functions shape the parts of such a text, and a date or field they cannot
 * read gives the original or an empty text, not an error.
 */
#include "core/sync/OutboxSummary.h"

#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxTargets.h"
#include "core/utils/DisplayText.h"
#include "core/utils/JsonReader.h"

#include <QDate>
#include <QStringList>

using Json = nlohmann::ordered_json;

namespace OutboxSummary {

QString of(const OutboxTargets& targets, const SyncOutboxTableData& row) {
    const OutboxTarget* target = targets.find(row.targetEntity);
    if (target && target->summary)
        return target->summary(row);
    return row.targetEntity + QStringLiteral(" (") + row.entityLocalId + QLatin1Char(')');
}

QString joined(const QStringList& parts) {
    return parts.join(QStringLiteral(" · "));
}

QString sectionLabel(const QString& section) {
    const QString trimmed = section.trimmed();
    if (trimmed.startsWith(QLatin1String("Section"), Qt::CaseInsensitive))
        return trimmed;
    return QStringLiteral("Section ") + trimmed;
}

QString dayText(const QString& isoDate) {
    const QDate day = QDate::fromString(isoDate, Qt::ISODate);
    return day.isValid() ? display::dayWithWeekday(day) : isoDate;
}

QString studentCount(qsizetype count) {
    return display::counted(count, u"student");
}

QString firstText(const Json& payload, std::initializer_list<const char*> fields) {
    if (!payload.is_object())
        return {};
    for (const char* field : fields) {
        const auto value = payload.find(field);
        // Booleans, nulls, arrays and objects are passed over, and so is blank text below, so that
        // a later field can still answer.
        if (value == payload.end() || !(value->is_string() || value->is_number()))
            continue;
        const QString text = JsonReader::textForm(*value).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace OutboxSummary
