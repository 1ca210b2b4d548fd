#include "features/students/services/RosterFile.h"

#include "features/productivity/services/UniversalExportService.h"

#include <QFileInfo>

QString rosterFileName(const QDate& day) {
    return QStringLiteral("students_roster_") + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".csv");
}

QCoro::Task<QString> saveRosterFile(QByteArray csv, QString fileName) {
    const UniversalExportService exporter;
    const QString text = QString::fromUtf8(csv);
    const QFileInfo saved = co_await exporter.saveCsvToFile(text, fileName);
    co_return saved.fileName();
}
