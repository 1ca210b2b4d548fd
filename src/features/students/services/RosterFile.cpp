/*
 * Builds the roster's dated file name and hands its bytes to the export service, returning the
 * written path with the platform's separators.
 */
#include "features/students/services/RosterFile.h"

#include "features/productivity/services/UniversalExportService.h"

#include <QDir>
#include <QFileInfo>

// 7 March 2025 gives students_roster_20250307.csv; an invalid date leaves the date part empty.
QString rosterFileName(const QDate& day) {
    return QStringLiteral("students_roster_") + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".csv");
}

QCoro::Task<QString> saveRosterFile(QByteArray csv, QString fileName) {
    const UniversalExportService exporter;
    auto saveCsvBytesToFileTask = exporter.saveCsvBytesToFile(std::move(csv), std::move(fileName));
    const QFileInfo saved = co_await std::move(saveCsvBytesToFileTask);
    co_return QDir::toNativeSeparators(saved.absoluteFilePath());
}
