#pragma once

#include "features/productivity/data/models/ExportModels.h"

#include <QString>
#include <QTemporaryDir>

// A download's landing place: an owner-only file in a private folder (mode 0700) of its own
// under the temporary folder, both made at once and both removed when this object goes. A shared
// temporary folder with a guessable name would let another account plant or read the file.
class TemporaryExportFile final {
    Q_DISABLE_COPY_MOVE(TemporaryExportFile)
public:
    // Named "orvo_exp_<type code>_<epoch ms>_<six random digits>.tmp". Throws ExportFileException
    // when the temporary folder or the file cannot be made.
    explicit TemporaryExportFile(ExportCategory category);

    QString path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    QString m_path;
};
