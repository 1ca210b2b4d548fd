#include "features/productivity/services/UniversalExportService.h"

#include "features/productivity/services/CsvEncoder.h"
#include "features/productivity/services/FileHandlingService.h"

namespace {
constexpr CsvEncoding kSpreadsheetCsv{.byteOrderMark = true, .removeNul = true};
}

QString UniversalExportService::buildCsv(const CsvTable& rows) {
    return csv::text(rows, kSpreadsheetCsv);
}

QString UniversalExportService::sanitizeCsvCell(const CsvCell& cell) {
    return csv::field(cell, kSpreadsheetCsv);
}

QCoro::Task<QFileInfo> UniversalExportService::saveCsvToFile(QString csvText, QString fileName) const {
    const QFileInfo destination = FileHandlingService::resolveDestinationFile(fileName, ExportFormat::csv);
    FileHandlingService::saveFile(destination.filePath(), csvText.toUtf8());
    co_return destination;
}
