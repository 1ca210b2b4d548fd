#pragma once

#include "core/platform/SecureKeyValueStore.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// The Linux store: every entry in one file, encrypted as a whole with AES-256-GCM under a random
// key kept in a second file beside it. Both files are readable by their owner only and are replaced
// atomically, so a crash leaves either the old or the new content.
//
// It keeps the values away from other user accounts and from someone who copies the data file
// alone; anyone who can read both files as the same user can decrypt them.
class FileSecureKeyValueStore final : public SecureKeyValueStore {
public:
    // An empty directory means the per-user application data folder.
    explicit FileSecureKeyValueStore(QString directory = {});

    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    void removeAll() override;

    QString dataFilePath() const;
    QString keyFilePath() const;

    static constexpr const char* dataFileName = "secure_storage.dat";
    static constexpr const char* keyFileName = "secure_storage.key";

private:
    QString directory() const;
    QMap<QString, QString> load();
    void save(const QMap<QString, QString>& entries);
    QByteArray readKey(bool createWhenMissing);

    QString m_directory;
};
