#pragma once

#include "core/network/ApiPath.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <optional>

// What passes between the confirmation dialog, the export service, the progress dialog and the
// calling page.

// The file formats a backend export can produce.
enum class ExportFormat { csv, excel, pdf };

QString apiValue(ExportFormat format);  // the "format" query value
QString label(ExportFormat format);     // the long display name
QString extension(ExportFormat format); // with its dot, ".csv"
QString mimeType(ExportFormat format);

// The record groups that can be exported.
enum class ExportCategory { fees, finance };

QString typeCode(ExportCategory category); // the "type" query value, upper case
QString label(ExportCategory category);

// The step an export is in.
enum class ExportStatus { validating, requesting, downloading, completed, cancelled, failed };

// "ExportFormat.csv", "ExportCategory.fees", "ExportStatus.failed" and so on.
QString enumName(ExportFormat format);
QString enumName(ExportCategory category);
QString enumName(ExportStatus status);

// One export as the user confirmed it. When both dates are present, dateFrom is not after dateTo.
struct ExportRequest {
    static constexpr qint64 kMaxRows = 1000;

    ExportCategory category = ExportCategory::fees;
    ExportFormat format = ExportFormat::csv;
    std::optional<QDateTime> dateFrom;
    std::optional<QDateTime> dateTo;
    std::optional<QString> query;
    qint64 maxRows = kMaxRows;

    // "type", "format", "limit", then "date_from", "date_to" (days, "yyyy-MM-dd") and "q" (trimmed)
    // when present.
    QueryParams toQueryParams() const;
};

// One progress event of a running export.
struct ExportProgress {
    ExportStatus status = ExportStatus::validating;
    double fraction = 0.0; // 0.0 to 1.0
    qint64 receivedBytes = 0;
    qint64 totalBytes = 0; // 0 or below: not announced
    QString message;
};

// The outcome of one export. The saved file belongs to the user and is never deleted here.
struct ExportResult {
    bool success = false;
    std::optional<QFileInfo> file;
    QString fileName; // base name without folder; "" on failure
    qint64 fileSizeBytes = 0;
    std::optional<QString> errorMessage;

    static ExportResult saved(const QFileInfo& file, qint64 sizeBytes);
    static ExportResult failure(const QString& message);
};
