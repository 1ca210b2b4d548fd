#pragma once

#include "features/productivity/services/CsvCell.h"

#include <QCoro/QCoroTask>
#include <QFileInfo>
#include <QString>

// CSV text that a spreadsheet opens safely, and saving it where the user finds it. Stateless.
class UniversalExportService final {
public:
    // U+FEFF, then every row's fields joined by "," and ended by a line feed. Never fails.
    static QString buildCsv(const CsvTable& rows);
    // One cell's field: NUL characters removed, a formula start neutralised with "'", quoted when
    // it holds a quote, a comma or a line break.
    static QString sanitizeCsvCell(const CsvCell& cell);

    // Saves the text as UTF-8 in the downloads folder (else documents), the name cleaned by
    // FileHandlingService::sanitizeFileName and given ".csv" unless it ends with it. A file of
    // that name is replaced atomically. Completes with the file; failures reach the caller.
    QCoro::Task<QFileInfo> saveCsvToFile(QString csvText, QString fileName) const;
    // The same for a CSV file that arrived whole (a server's export): its bytes are written as they
    // came, whatever their encoding.
    QCoro::Task<QFileInfo> saveCsvBytesToFile(QByteArray csv, QString fileName) const;
};
