/*
 * Answers folder lookups through a replaceable resolver, or from Qt's standard locations and
 * temporary path when none is installed.
 */
#include "core/platform/KnownFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// A function-local static exists from the first call on, so installing a resolver does not depend
// on static initialisation order.
KnownFolders::Resolver& installed() {
    static KnownFolders::Resolver resolver;
    return resolver;
}

std::optional<QString> nonEmpty(const QString& path) {
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> platformPath(KnownFolders::Folder folder) {
    switch (folder) {
    case KnownFolders::Folder::downloads:
        return nonEmpty(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    case KnownFolders::Folder::documents:
        return nonEmpty(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    case KnownFolders::Folder::temporary:
        return nonEmpty(QDir::tempPath());
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> KnownFolders::path(Folder folder) {
    // The resolver's answer is final: its nullopt is returned without trying the platform.
    if (installed())
        return installed()(folder);
    return platformPath(folder);
}

KnownFolders::Resolver KnownFolders::setResolver(Resolver resolver) {
    return std::exchange(installed(), std::move(resolver));
}
