#include "support/TestAppDir.h"

#include <QStandardPaths>
#include <QtGlobal>

namespace {
void restore(const char* name, const QByteArray& value) {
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
}

TestAppDir::~TestAppDir() {
    restore("XDG_DATA_HOME", m_oldData);
    restore("XDG_CONFIG_HOME", m_oldConfig);
    restore("XDG_CACHE_HOME", m_oldCache);
}

QString TestAppDir::appDataPath() const {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
