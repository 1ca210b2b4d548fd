/*
 * Creates a uniquely named folder and then an empty file in it, so that the path exists before a
 * download writes to it, and turns each failure it detects into an ExportFileException of the
 * fileSystem kind.
 */
#include "features/productivity/services/TemporaryExportFile.h"

#include "core/platform/KnownFolders.h"
#include "features/productivity/services/ExportFileException.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {

QString temporaryFolder() {
    const std::optional<QString> folder = KnownFolders::path(KnownFolders::Folder::temporary);
    if (!folder)
        throw ExportFileException(ExportFileException::Kind::fileSystem,
                                  QStringLiteral("No temporary folder is available."));
    return *folder;
}

QString fileName(ExportCategory category) {
    // The bound is exclusive, so this gives 0 to 999998; padding keeps the width at six digits, as
    // 42 becomes "000042".
    const quint32 digits = QRandomGenerator::global()->bounded(999999u);
    return QStringLiteral("orvo_exp_%1_%2_%3.tmp")
        .arg(typeCode(category).toLower())
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(digits, 6, 10, QLatin1Char('0'));
}

} // namespace

TemporaryExportFile::TemporaryExportFile(ExportCategory category)
    : m_folder(QDir(temporaryFolder()).filePath(QStringLiteral("orvo_exp_XXXXXX"))) {
    if (!m_folder.isValid())
        throw ExportFileException(ExportFileException::Kind::fileSystem,
                                  QStringLiteral("The temporary export folder cannot be created: ") +
                                      m_folder.errorString());
    m_path = m_folder.filePath(fileName(category));
    QFile file(m_path);
    // NewOnly fails on an existing name instead of opening that file. If this throws, the folder
    // member is already built, so its destructor still removes the folder.
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw ExportFileException(ExportFileException::Kind::fileSystem,
                                  QStringLiteral("The temporary export file cannot be created: ") +
                                      file.errorString());
}
