#include "core/sync/OutboxSummary.h"

#include "core/storage/database/SyncOutboxTable.h"
#include "core/sync/OutboxPayloads.h"
#include "core/sync/QueuedRegister.h"
#include "core/utils/JsonReader.h"
#include "core/utils/Money.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

using Json = nlohmann::ordered_json;

namespace {
const QString kSeparator = QStringLiteral(" · ");

// The first of `fields` that holds a non-empty text or a number, as text.
QString firstText(const Json& payload, std::initializer_list<const char*> fields) {
    for (const char* field : fields) {
        const auto value = payload.find(field);
        if (value == payload.end() || !(value->is_string() || value->is_number()))
            continue;
        const QString text = JsonReader::textForm(*value).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

QString dayText(const QString& isoDate) {
    const QDate day = QDate::fromString(isoDate, Qt::ISODate);
    return day.isValid() ? QLocale(QLocale::English).toString(day, QStringLiteral("ddd, MMM d, yyyy"))
                         : isoDate;
}

QString studentCount(qsizetype count) {
    return count == 1 ? QStringLiteral("1 student") : QStringLiteral("%1 students").arg(count);
}

QString registerSummary(const SyncOutboxTableData& row, const Json& payload) {
    QStringList parts{QStringLiteral("Attendance register")};
    const std::optional<QueuedRegister> taken = QueuedRegister::fromReference(row.entityLocalId);
    if (taken)
        parts << taken->className + QStringLiteral(", ") + OutboxSummary::sectionLabel(taken->section);
    const QString date = payload.is_object() ? firstText(payload, {"date"}) : QString();
    if (!date.isEmpty())
        parts << dayText(date);
    else if (taken)
        parts << dayText(taken->date);
    if (payload.is_object() && payload.contains("records") && payload["records"].is_array())
        parts << studentCount(static_cast<qsizetype>(payload["records"].size()));
    return parts.join(kSeparator);
}

QString paymentSummary(const Json& payload) {
    QStringList parts{QStringLiteral("Payment")};
    if (!payload.is_object())
        return parts.constFirst();
    const QString invoice = firstText(payload, {"invoice_number", "invoice_id", "invoice"});
    if (!invoice.isEmpty())
        parts << QStringLiteral("Invoice ") + invoice;
    const QString student = firstText(payload, {"student_name", "student"});
    if (!student.isEmpty())
        parts << QStringLiteral("Student ") + student;
    for (const char* field : {"amount", "amount_paid"}) {
        if (!payload.contains(field))
            continue;
        if (const std::optional<Money> amount = Money::fromJson(payload[field])) {
            parts << QStringLiteral("PKR ") + amount->format(Money::kMinorDigits, true);
            break;
        }
    }
    return parts.join(kSeparator);
}

QString marksSummary(const SyncOutboxTableData& row, const Json& payload) {
    QStringList parts{QStringLiteral("Exam marks")};
    const QString schedule = OutboxPayloads::examMarksSchedule(payload, row.entityLocalId);
    if (!schedule.isEmpty())
        parts << QStringLiteral("Schedule ") + schedule;
    if (const qsizetype students = OutboxPayloads::examMarksStudents(payload).size())
        parts << studentCount(students);
    return parts.join(kSeparator);
}
} // namespace

namespace OutboxSummary {

QString of(const SyncOutboxTableData& row) {
    const Json payload = OutboxPayloads::parsed(row.payloadJson);
    const QString& target = row.targetEntity;
    if (target == QLatin1String("AttendanceBulk"))
        return registerSummary(row, payload);
    if (target == QLatin1String("FeePayment") || target == QLatin1String("FeeReceipt"))
        return paymentSummary(payload);
    if (target == QLatin1String("ExamMarksBulk"))
        return marksSummary(row, payload);
    return target + QStringLiteral(" (") + row.entityLocalId + QLatin1Char(')');
}

QString sectionLabel(const QString& section) {
    const QString trimmed = section.trimmed();
    if (trimmed.startsWith(QLatin1String("Section"), Qt::CaseInsensitive))
        return trimmed;
    return QStringLiteral("Section ") + trimmed;
}

} // namespace OutboxSummary
