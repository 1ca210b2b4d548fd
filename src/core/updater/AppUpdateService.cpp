/*
 * Finds out whether a newer release exists and opens its download address. checkForUpdate asks the
 * update-check endpoint first, and an answer with a body settles the matter. An empty body means
 * there is no update, while an exception sends the question on to checkThroughHealth, which builds
 * an offer from the reported version alone. Where neither path yields a usable version, noUpdate
 * supplies the result, so callers get a filled AppUpdateInfo instead of an error.
 */
#include "core/updater/AppUpdateService.h"

#include "core/network/DioClient.h"
#include "core/platform/UrlOpener.h"
#include "core/updater/AppVersion.h"
#include "core/updater/UpdateLinks.h"
#include "core/utils/JsonText.h"

#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcAppUpdate, "app.updater.check")

namespace {

// The running version stands in as the latest one too, and the address leads to the general
// downloads page because there is no particular installer to name.
AppUpdateInfo noUpdate() {
    return AppUpdateInfo{false, AppVersion::current(),        AppVersion::current(),
                         {},    UpdateLinks::downloadsPage(), false};
}

} // namespace

AppUpdateService::AppUpdateService(DioClient& client)
    : m_client(client) {}

QStringList AppUpdateService::fallbackReleaseNotes() {
    return {QStringLiteral("Real-time cloud database synchronization"),
            QStringLiteral("Official announcements and notifications feeds"),
            QStringLiteral("Responsive desktop shell optimizations")};
}

QCoro::Task<AppUpdateInfo> AppUpdateService::checkForUpdate() {
    // C++ forbids co_await inside a catch handler, so the fallback has to run after the try block.
    // This flag separates the two ways of getting there: an empty answer, which ends the check,
    // and an exception, which leads to the health endpoint.
    bool answeredWithoutBody = false;
    QueryParams query;
    query.append({QString::fromLatin1("current_version"), AppVersion::current()});
    query.append({QString::fromLatin1("platform"), QString::fromLatin1("desktop_windows")});
    try {
        auto getTask = m_client.get(QString::fromLatin1("/desktop/update-check/"), query);
        const ApiResponse response = co_await std::move(getTask);
        if (!response.body.isEmpty()) {
            // A body that fromJson rejects throws, and so takes the same route to the health
            // endpoint as a failed request.
            AppUpdateInfo info = AppUpdateInfo::fromJson(response.json());
            // The server's flag alone could offer the running release or an older one.
            info.hasUpdate = info.hasUpdate && AppVersion::isNewer(info.latestVersion, AppVersion::current());
            co_return info;
        }
        answeredWithoutBody = true;
    } catch (const std::exception& error) {
        qCInfo(lcAppUpdate) << "Update check unavailable, asking the health endpoint:" << error.what();
    }
    if (answeredWithoutBody)
        co_return noUpdate();
    co_return co_await checkThroughHealth();
}

QCoro::Task<AppUpdateInfo> AppUpdateService::checkThroughHealth() {
    try {
        auto getTask = m_client.get(QStringLiteral("/health/"));
        const ApiResponse response = co_await std::move(getTask);
        const nlohmann::ordered_json health = response.json();
        // A missing version ends quietly in noUpdate; one that is present but not a string, or not
        // plain, is logged as well.
        const auto* version = jsontext::find(health, "version");
        const std::optional<QString> latest =
            version && version->is_string() ? std::optional(jsontext::textForm(*version)) : std::nullopt;
        // The version becomes part of an address, so only digits and dots are taken.
        if (latest && AppVersion::isPlain(*latest)) {
            // A reported 1.3.0 against a running 1.2.0 gives an update. Against a running 1.3.0
            // the flag is false, yet the other fields are filled in the same way.
            co_return AppUpdateInfo{AppVersion::isNewer(*latest, AppVersion::current()),
                                    *latest,
                                    AppVersion::current(),
                                    fallbackReleaseNotes(),
                                    UpdateLinks::installer(*latest),
                                    false};
        }
        if (version)
            qCWarning(lcAppUpdate) << "Health endpoint reported an unusable version; ignored.";
    } catch (const std::exception& error) {
        qCInfo(lcAppUpdate) << "Health endpoint unavailable:" << error.what();
    }
    co_return noUpdate();
}

bool AppUpdateService::isAcceptableDownloadUrl(const QString& address) {
    const QUrl url(address.trimmed());
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
           url.userInfo().isEmpty();
}

bool AppUpdateService::launchDownload(const QString& address) {
    if (!isAcceptableDownloadUrl(address)) {
        qCWarning(lcAppUpdate) << "Refused to open an update address that is not https.";
        return false;
    }
    try {
        // Trimmed exactly as in the check above, so that the address opened is the address that
        // was accepted.
        return UrlOpener::open(QUrl(address.trimmed()));
    } catch (const std::exception& error) {
        qCWarning(lcAppUpdate) << "Could not open the update address:" << error.what();
    }
    return false;
}
