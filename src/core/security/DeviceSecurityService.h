#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

class DioClient;
class SecureStorageService;

// The backend's verdict on this installation.
enum class DeviceStatus { active, revoked, unknown };

// "DeviceStatus.active" and so on.
QString deviceStatusName(DeviceStatus status);

// Asks the backend whether this installation was revoked and, when it was, destroys the local data:
// the secure store, the local store's files (overwritten, then deleted) and the process.
class DeviceSecurityService final {
public:
    using ExitRoutine = std::function<void(int exitCode)>;

    // `exitProcess` ends the process (tests pass one that records the call); `storeDirectory`
    // empty means the per-user application data folder.
    DeviceSecurityService(DioClient& client, SecureStorageService& storage, ExitRoutine exitProcess = {},
                          QString storeDirectory = {});

    static constexpr const char* storeFileName = "orvo_offline_encrypted.sqlite";

    // Never throws: no usable answer gives `unknown`. A revoked answer wipes before it returns.
    QCoro::Task<DeviceStatus> checkDeviceStatus();
    // Clears the secure store, shreds the store file and its journal companions, then ends the
    // process with code 0.
    QCoro::Task<> executeRemoteDeviceWipe();

    QString storeFilePath() const;
    // Overwrites every byte of the file with zeros, then deletes it. Missing files and errors are
    // skipped so that a wipe always runs to its end.
    static void shredFile(const QString& path);

private:
    DioClient& m_client;
    SecureStorageService& m_storage;
    ExitRoutine m_exitProcess;
    QString m_storeDirectory;
};
