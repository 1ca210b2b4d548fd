/*
 * Creates a missing folder with its parents, then narrows the mode of the last one only.
 */
#include "core/utils/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool ensurePrivateFolder(const QString& path) {
    if (QFileInfo::exists(path))
        return true;
    return QDir().mkpath(path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
