/*
 * Asks the backend for the state of this installation and wipes local data on a revoked answer.
 * checkDeviceStatus reads the reply and starts executeRemoteDeviceWipe, which clears the secure
 * store, then shreds the database files, then ends the process. The order matters, because nothing
 * after the exit routine can be relied on to run.
 */
#include "core/security/DeviceSecurityService.h"

#include "core/network/DioClient.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/JsonText.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <cstdlib>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDeviceSecurity, "app.security.device")

namespace {

// Either sign is enough: a "status" text of "revoked" in any letter case, or a true "is_revoked".
// A body that is not an object counts as not revoked.
bool isRevoked(const nlohmann::ordered_json& body) {
    if (!body.is_object())
        return false;
    const auto status = jsontext::text(body, "status");
    return (status && status->toLower() == QLatin1String("revoked")) || jsontext::isTrue(body, "is_revoked");
}

} // namespace

QString deviceStatusName(DeviceStatus status) {
    switch (status) {
    case DeviceStatus::active:
        return QStringLiteral("DeviceStatus.active");
    case DeviceStatus::revoked:
        return QStringLiteral("DeviceStatus.revoked");
    case DeviceStatus::unknown:
        break;
    }
    return QStringLiteral("DeviceStatus.unknown");
}

DeviceSecurityService::DeviceSecurityService(DioClient& client, SecureStorageService& storage,
                                             ExitRoutine exitProcess, QString storeDirectory)
    : m_client(client)
    , m_storage(storage)
    , m_exitProcess(std::move(exitProcess))
    , m_storeDirectory(std::move(storeDirectory)) {
    if (!m_exitProcess) {
        // Nothing may run after a wipe: no destructors, no pending work of the event loop.
        m_exitProcess = [](int code) { std::_Exit(code); };
    }
}

QCoro::Task<DeviceStatus> DeviceSecurityService::checkDeviceStatus() {
    try {
        auto getTask = m_client.get(QStringLiteral("/desktop/device-status/"));
        const ApiResponse response = co_await std::move(getTask);
        // Only a 200 reply with a body can lead to a wipe; an outage or a server error leaves the
        // data alone.
        if (response.statusCode != 200 || response.body.isEmpty())
            co_return DeviceStatus::unknown;
        if (!isRevoked(response.json()))
            co_return DeviceStatus::active;
        qCWarning(lcDeviceSecurity) << "This installation was revoked; wiping local data.";
        co_await executeRemoteDeviceWipe();
        // Reached only when the exit routine returns, as a recording one does; the default ends
        // the process first.
        co_return DeviceStatus::revoked;
    } catch (const std::exception& error) {
        qCInfo(lcDeviceSecurity) << "Device status unknown:" << error.what();
    }
    co_return DeviceStatus::unknown;
}

QCoro::Task<> DeviceSecurityService::executeRemoteDeviceWipe() {
    // A store that cannot be cleared must not keep the rest of the device's data alive.
    try {
        co_await m_storage.clearAll();
    } catch (const std::exception& error) {
        qCWarning(lcDeviceSecurity) << "Secure store not cleared:" << error.what();
    }
    const QString store = storeFilePath();
    // The suffixes are those of SQLite's companion files. The write-ahead log and the rollback
    // journal can hold database pages of their own, so shredding the main file alone would leave
    // data behind.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        shredFile(store + QLatin1String(suffix));
    m_exitProcess(0);
}

QString DeviceSecurityService::storeFilePath() const {
    const QString directory = m_storeDirectory.isEmpty()
                                  ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                  : m_storeDirectory;
    return QDir(directory).filePath(QLatin1String(storeFileName));
}

void DeviceSecurityService::shredFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return;
    const qint64 length = file.size();
    // ReadWrite keeps the existing content in place to be overwritten; WriteOnly would truncate
    // the file first, and the zeros might then land in other blocks.
    if (length > 0 && file.open(QIODevice::ReadWrite)) {
        static const QByteArray zeros(64 * 1024, '\0');
        qint64 written = 0;
        while (written < length) {
            // Writes go in blocks of at most 65536 bytes: a file of 150000 bytes takes 65536,
            // 65536 and 18928.
            const qint64 chunk = std::min<qint64>(length - written, zeros.size());
            const qint64 result = file.write(zeros.constData(), chunk);
            // A write that makes no progress ends the loop, which would otherwise never finish;
            // the file is still deleted below.
            if (result <= 0)
                break;
            written += result;
        }
        // Moves Qt's own buffer to the system first, since fsync covers only what the system has
        // received.
        file.flush();
        // The zeros must reach the disk before the name goes, or the old blocks may survive.
        ::fsync(file.handle());
        file.close();
    }
    // Also runs for an empty file and for one that could not be opened.
    if (!QFile::remove(path))
        qCWarning(lcDeviceSecurity) << "Could not delete" << path;
}
