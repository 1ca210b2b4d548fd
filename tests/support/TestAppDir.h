#pragma once

#include "core/platform/KnownFolders.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh per-user data and configuration folder for one test: QStandardPaths and KnownFolders
// answer inside a temporary folder while the object lives, and the previous environment comes
// back afterwards.
class TestAppDir final {
public:
    TestAppDir();
    ~TestAppDir();
    TestAppDir(const TestAppDir&) = delete;
    TestAppDir& operator=(const TestAppDir&) = delete;

    QString path() const { return m_dir.path(); }
    QString appDataPath() const;   // QStandardPaths::AppDataLocation inside the temporary folder
    // KnownFolders' answers; each folder exists.
    QString downloadsPath() const { return path() + QStringLiteral("/downloads"); }
    QString documentsPath() const { return path() + QStringLiteral("/documents"); }
    QString temporaryPath() const { return path() + QStringLiteral("/tmp"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldData;
    QByteArray m_oldConfig;
    QByteArray m_oldCache;
    KnownFolders::Resolver m_oldFolders;
};
