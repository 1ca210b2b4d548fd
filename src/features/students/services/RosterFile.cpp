#include "features/students/services/RosterFile.h"

#include <stdexcept>

QString rosterFileName(const QDate& day) {
    return QStringLiteral("students_roster_") + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".csv");
}

QCoro::Task<QString> saveRosterFile(QByteArray csv, QString fileName) {
    Q_UNUSED(csv);
    Q_UNUSED(fileName);
    // The export pipeline that writes user files is not part of this build yet; saving nothing must
    // not read as a finished download.
    throw std::runtime_error("saving files is not available in this version");
    co_return QString();
}
