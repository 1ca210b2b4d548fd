#pragma once

#include "features/productivity/data/models/ExportModels.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

class QIODevice;

// File names and places of the files the user keeps. Stateless; registered in the service locator
// so that pages can find it like every other service.
class FileHandlingService final {
public:
    // The last path component with every character other than an ASCII letter or digit, "_",
    // white space, "." or "-" replaced by "_", trimmed; "download_<epoch ms>" when nothing is left.
    static QString sanitizeFileName(const QString& name);

    // Where a saved file goes: the downloads folder, else (none named, or the lookup failed) the
    // documents folder; the name cleaned by sanitizeFileName, with the format's extension unless it
    // already ends with it (compared with case). Creates the folder when it is missing. Throws
    // ExportFileException when neither folder can be used.
    static QFileInfo resolveDestinationFile(const QString& baseName, ExportFormat format);

    // Writes everything `source` yields to `path` through QSaveFile: an older file there stays
    // whole until the new one is complete, and a failure leaves it untouched. Returns the length
    // written; throws ExportFileException.
    static qint64 saveFile(const QString& path, QIODevice& source);
    static qint64 saveFile(const QString& path, const QByteArray& bytes);

    // Puts the complete file at `from` in the place of `path` with the rights saveFile would give
    // it, in one rename when both lie on one file system (an older file stays whole until then),
    // else through saveFile. `from` is gone or left to its owner afterwards. Returns the length.
    static qint64 moveFile(const QString& from, const QString& path);
};
