/*
 * Builds the release channel's https addresses from the cloud host and fixed paths.
 */
#include "core/updater/UpdateLinks.h"

#include "core/network/ApiConstants.h"

namespace {
QString cloudOrigin() {
    return QStringLiteral("https://") + ApiConstants::cloudHost();
}
} // namespace

namespace UpdateLinks {

QString feed() {
    return cloudOrigin() + QStringLiteral("/api/v1/desktop/appcast.xml");
}

QString downloadsPage() {
    return cloudOrigin() + QStringLiteral("/downloads/");
}

// The version is inserted unescaped, so callers check it first, as checkThroughHealth does with
// AppVersion::isPlain.
QString installer(const QString& version) {
    return cloudOrigin() + QStringLiteral("/media/downloads/Vantora-ERP-Setup-Windows-x64-v") + version +
           QStringLiteral(".exe");
}

} // namespace UpdateLinks
