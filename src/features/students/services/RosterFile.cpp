#include "features/students/services/RosterFile.h"

#include "features/productivity/services/UniversalExportService.h"

#include <QDir>
#include <QFileInfo>

QString rosterFileName(const QDate& day) {
    return QStringLiteral("students_roster_") + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".csv");
}

QCoro::Task<QString> saveRosterFile(QByteArray csv, QString fileName) {
    const UniversalExportService exporter;
    const QFileInfo saved = co_await exporter.saveCsvBytesToFile(std::move(csv), std::move(fileName));
    co_return QDir::toNativeSeparators(saved.absoluteFilePath());
}
