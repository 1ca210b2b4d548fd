#pragma once

#include "core/updater/AppUpdateInfo.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class DioClient;

// The in-app update check: asks the backend for the latest release, falls back to the server's
// health answer, and opens an installer's address in the desktop's browser when asked.
class AppUpdateService final {
public:
    explicit AppUpdateService(DioClient& client);

    // Never throws. `hasUpdate` is only true for a release newer than the running one.
    QCoro::Task<AppUpdateInfo> checkForUpdate();

    // Opens `address` when it is an https address with a host; false when refused or not opened.
    bool launchDownload(const QString& address);
    static bool isAcceptableDownloadUrl(const QString& address);

    // The release the user put off with "Later" in this run.
    const std::optional<QString>& postponedVersion() const { return m_postponedVersion; }
    void postpone(const QString& version) { m_postponedVersion = version; }

    static QStringList fallbackReleaseNotes();

private:
    QCoro::Task<AppUpdateInfo> checkThroughHealth();

    DioClient& m_client;
    std::optional<QString> m_postponedVersion;
};
