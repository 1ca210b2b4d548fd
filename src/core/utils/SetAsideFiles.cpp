/*
 * Renames each existing file beside itself under one shared time suffix, skipping missing paths
 * and stopping at the first rename that fails.
 */
#include "core/utils/SetAsideFiles.h"

#include <QFile>
#include <stdexcept>

QStringList setAsideFiles(const QStringList& paths, const QDateTime& at) {
    const QString suffix = QStringLiteral(".unreadable-") + at.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QStringList moved;
    for (const QString& path : paths) {
        if (!QFile::exists(path))
            continue;
        QString target = path + suffix;
        // The first clash gets "-2", the next "-3", so an earlier set-aside file is not the
        // target.
        for (int n = 2; QFile::exists(target); ++n)
            target = path + suffix + QLatin1Char('-') + QString::number(n);
        QFile file(path);
        if (!file.rename(target))
            throw std::runtime_error(
                QStringLiteral("Could not move %1 aside: %2").arg(path, file.errorString()).toStdString());
        moved << target;
    }
    return moved;
}
