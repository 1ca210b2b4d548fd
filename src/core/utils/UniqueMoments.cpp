/*
 * Hands out increasing numbers by keeping the last one in a file. next() takes a lock, reads the
 * stored number, picks a larger one and stores it before returning it. The lock is released only
 * when the function ends, so other callers see the read and the write as one step.
 */
#include "core/utils/UniqueMoments.h"

#include "core/errors/StateError.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace {
constexpr int kLockWaitMs = 5000;
const QString kFileName = QStringLiteral("write_key_moments");
} // namespace

namespace UniqueMoments {

QString defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

qint64 next(qint64 now, const QString& folder) {
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw StateError(QStringLiteral("the folder that names saves on this computer cannot be used."));
    const QString path = QDir(folder).filePath(kFileName);
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        throw StateError(QStringLiteral("another copy of the application holds the name of the next save."));
    qint64 last = 0;
    QFile stored(path);
    if (stored.exists()) {
        if (!stored.open(QIODevice::ReadOnly))
            throw StateError(QStringLiteral("the names of earlier saves cannot be read: ") +
                             stored.errorString());
        last = stored.readAll().trimmed().toLongLong();
    }
    // With 1000 stored, a clock at 1000 or set back to 900 gives 1001, while a clock at 2000 gives
    // 2000.
    const qint64 moment = std::max(now, last + 1);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::number(moment)) < 0 || !out.commit())
        throw StateError(QStringLiteral("the name of this save cannot be kept: ") + out.errorString());
    return moment;
}

} // namespace UniqueMoments
