/*
 * Holds the process-wide server settings and derives the API roots from them. Each setting is a
 * function-local static starting from its default; the base URL starts unset and is chosen on
 * first read. The settings have no lock.
 */
#include "core/network/ApiConstants.h"

#include "core/network/ApiPath.h"

#include <optional>

namespace {

const QString defaultCloudHost = QStringLiteral("cloud.orvo.app");
const QString defaultFailoverAddress = QStringLiteral("203.0.113.10");

QString& cloudHostSetting() {
    static QString value = defaultCloudHost;
    return value;
}

QString& failoverAddressSetting() {
    static QString value = defaultFailoverAddress;
    return value;
}

// No value means not chosen yet, which baseUrl() resolves.
std::optional<QString>& baseUrlSetting() {
    static std::optional<QString> value;
    return value;
}

} // namespace

QString ApiConstants::cloudHost() {
    return cloudHostSetting();
}

void ApiConstants::setCloudHost(const QString& host) {
    cloudHostSetting() = host;
}

QString ApiConstants::failoverAddress() {
    return failoverAddressSetting();
}

void ApiConstants::setFailoverAddress(const QString& address) {
    failoverAddressSetting() = address;
}

QString ApiConstants::cloudApiRoot() {
    return QStringLiteral("https://") + cloudHost() + QStringLiteral("/api/v1");
}

QString ApiConstants::failoverApiRoot() {
    return QStringLiteral("https://") + failoverAddress() + QStringLiteral("/api/v1");
}

QString ApiConstants::localDevelopmentApiRoot() {
    return QStringLiteral("http://127.0.0.1:8000/api/v1");
}

// Tests only that the variable exists; an empty value counts as set.
bool ApiConstants::isTestEnvironment() {
    return qEnvironmentVariableIsSet("ORVO_TEST_ENVIRONMENT");
}

// The choice is stored at the first call, so a later setCloudHost changes cloudApiRoot() but not
// this value until setBaseUrl or resetToDefaults is called.
QString ApiConstants::baseUrl() {
    std::optional<QString>& value = baseUrlSetting();
    if (!value)
        value = isTestEnvironment() ? localDevelopmentApiRoot() : cloudApiRoot();
    return *value;
}

void ApiConstants::setBaseUrl(const QString& url) {
    baseUrlSetting() = url;
}

QString ApiConstants::sanitizeBaseUrl(const QString& url) {
    QString result = url.trimmed();
    if (result.isEmpty())
        return cloudApiRoot();
    while (result.endsWith(QLatin1Char('/')))
        result.chop(1);
    // An address that already has a path below "/api/" keeps its own version.
    if (result.contains(QLatin1String("/api/")))
        return result;
    return result + QStringLiteral("/api/v1");
}

QString ApiConstants::notificationMarkReadEndpoint(const QString& id) {
    return apiPath({QStringLiteral("notifications"), id, QStringLiteral("read")});
}

void ApiConstants::resetToDefaults() {
    cloudHostSetting() = defaultCloudHost;
    failoverAddressSetting() = defaultFailoverAddress;
    // Cleared rather than assigned, so the next baseUrl() checks the environment again and uses
    // the restored host.
    baseUrlSetting().reset();
}
