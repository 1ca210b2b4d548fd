/*
 * Turns the export enums into the texts used in queries, file names and dialogs, and builds the
 * query parameters and outcome records of an export. The mappings share one pattern: a switch
 * names the special cases and a last return covers the rest, so each function returns a text for
 * whatever value it gets. The query builder relies on the same mappings.
 */
#include "features/productivity/data/models/ExportModels.h"

namespace {

// The time of day is dropped and the day is taken in the moment's own time zone.
QString dayText(const QDateTime& moment) {
    return moment.date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString apiValue(ExportFormat format) {
    switch (format) {
    case ExportFormat::csv:
        return QStringLiteral("csv");
    case ExportFormat::excel:
        return QStringLiteral("excel");
    case ExportFormat::pdf:
        // Breaking out lets the return after the switch serve pdf and satisfy the compiler on all
        // paths, while the missing default lets it warn about a new format.
        break;
    }
    return QStringLiteral("pdf");
}

QString label(ExportFormat format) {
    switch (format) {
    case ExportFormat::csv:
        return QStringLiteral("Comma-Separated Values (CSV)");
    case ExportFormat::excel:
        return QStringLiteral("Microsoft Excel (XLSX/XML)");
    case ExportFormat::pdf:
        break;
    }
    return QStringLiteral("Portable Document Format (PDF)");
}

QString extension(ExportFormat format) {
    switch (format) {
    case ExportFormat::csv:
        return QStringLiteral(".csv");
    case ExportFormat::excel:
        return QStringLiteral(".xlsx");
    case ExportFormat::pdf:
        break;
    }
    return QStringLiteral(".pdf");
}

QString mimeType(ExportFormat format) {
    switch (format) {
    case ExportFormat::csv:
        return QStringLiteral("text/csv");
    case ExportFormat::excel:
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    case ExportFormat::pdf:
        break;
    }
    return QStringLiteral("application/pdf");
}

QString typeCode(ExportCategory category) {
    return category == ExportCategory::fees ? QStringLiteral("FEES") : QStringLiteral("FINANCE");
}

QString label(ExportCategory category) {
    return category == ExportCategory::fees ? QStringLiteral("Fee Invoices & Billing Records")
                                            : QStringLiteral("Financial Expenses & Vouchers");
}

QString enumName(ExportFormat format) {
    return QStringLiteral("ExportFormat.") + apiValue(format);
}

QString enumName(ExportCategory category) {
    // Lowercases the query code, so finance goes from "FINANCE" to "ExportCategory.finance".
    return QStringLiteral("ExportCategory.") + typeCode(category).toLower();
}

QString enumName(ExportStatus status) {
    // The starting name doubles as the answer for the failed case, which only breaks.
    const char* name = "failed";
    switch (status) {
    case ExportStatus::validating:
        name = "validating";
        break;
    case ExportStatus::requesting:
        name = "requesting";
        break;
    case ExportStatus::downloading:
        name = "downloading";
        break;
    case ExportStatus::completed:
        name = "completed";
        break;
    case ExportStatus::cancelled:
        name = "cancelled";
        break;
    case ExportStatus::failed:
        break;
    }
    return QStringLiteral("ExportStatus.") + QLatin1String(name);
}

QueryParams ExportRequest::toQueryParams() const {
    QueryParams params{
        {QStringLiteral("type"), typeCode(category)},
        {QStringLiteral("format"), apiValue(format)},
        {QStringLiteral("limit"), QString::number(maxRows)},
    };
    if (dateFrom)
        params.append({QStringLiteral("date_from"), dayText(*dateFrom)});
    if (dateTo)
        params.append({QStringLiteral("date_to"), dayText(*dateTo)});
    if (query) {
        // A query of blanks only trims to nothing and is left out like an absent one; " ali " goes
        // out as "ali".
        const QString trimmed = query->trimmed();
        if (!trimmed.isEmpty())
            params.append({QStringLiteral("q"), trimmed});
    }
    return params;
}

ExportResult ExportResult::saved(const QFileInfo& file, qint64 sizeBytes) {
    return {true, file, file.fileName(), sizeBytes, std::nullopt};
}

ExportResult ExportResult::failure(const QString& message) {
    // The file stays absent and the name empty, so the message is the only detail a failure
    // carries.
    return {false, std::nullopt, QString(), 0, message};
}
