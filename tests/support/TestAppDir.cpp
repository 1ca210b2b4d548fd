/*
 * Points the process at a temporary folder through three environment variables and the
 * KnownFolders resolver, and undoes both on destruction; this state is process-wide, so
 * overlapping objects must be destroyed in reverse order of creation.
 */
#include "support/TestAppDir.h"

#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>

namespace {
void restore(const char* name, const QByteArray& value) {
    // Null stands for a variable that was not set and must be removed again; one set to an empty
    // text is non-null and goes back as empty.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}
} // namespace

TestAppDir::TestAppDir()
    : m_oldData(qgetenv("XDG_DATA_HOME"))
    , m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
    , m_oldCache(qgetenv("XDG_CACHE_HOME")) {
    if (!m_dir.isValid())
        qFatal("TestAppDir: could not create a temporary folder");
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (m_dir.path() + QStringLiteral("/cache")).toLocal8Bit());
    // Only the KnownFolders answers are created; the data, config and cache folders are merely
    // named.
    for (const QString& folder : {downloadsPath(), documentsPath(), temporaryPath()})
        QDir().mkpath(folder);
    // The object outlives its resolver: the destructor puts the previous one back.
    m_oldFolders = KnownFolders::setResolver([this](KnownFolders::Folder folder) -> std::optional<QString> {
        switch (folder) {
        case KnownFolders::Folder::downloads:
            return downloadsPath();
        case KnownFolders::Folder::documents:
            return documentsPath();
        case KnownFolders::Folder::temporary:
            break;
        }
        return temporaryPath();
    });
}

TestAppDir::~TestAppDir() {
    restore("XDG_DATA_HOME", m_oldData);
    restore("XDG_CONFIG_HOME", m_oldConfig);
    restore("XDG_CACHE_HOME", m_oldCache);
    // The installed resolver captures this object, so it is replaced before the members go.
    KnownFolders::setResolver(std::move(m_oldFolders));
}

QString TestAppDir::appDataPath() const {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
