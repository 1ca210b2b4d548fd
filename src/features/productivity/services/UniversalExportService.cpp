/*
 * Builds CSV text with one fixed set of encoding options and writes CSV text or ready-made bytes
 * to the resolved destination.
 */
#include "features/productivity/services/UniversalExportService.h"

#include "features/productivity/services/CsvEncoder.h"
#include "features/productivity/services/FileHandlingService.h"

namespace {
// Shared by whole tables and single cells, so both are encoded alike.
constexpr CsvEncoding kSpreadsheetCsv{.byteOrderMark = true, .removeNul = true};
}

QString UniversalExportService::buildCsv(const CsvTable& rows) {
    return csv::text(rows, kSpreadsheetCsv);
}

QString UniversalExportService::sanitizeCsvCell(const CsvCell& cell) {
    return csv::field(cell, kSpreadsheetCsv);
}

QCoro::Task<QFileInfo> UniversalExportService::saveCsvToFile(QString csvText, QString fileName) const {
    return saveCsvBytesToFile(csvText.toUtf8(), std::move(fileName));
}

QCoro::Task<QFileInfo> UniversalExportService::saveCsvBytesToFile(QByteArray csv, QString fileName) const {
    const QFileInfo destination = FileHandlingService::resolveDestinationFile(fileName, ExportFormat::csv);
    // Nothing is awaited, so the write runs on the calling thread; a failure is kept in the task
    // until it is awaited.
    FileHandlingService::saveFile(destination.filePath(), csv);
    co_return destination;
}
