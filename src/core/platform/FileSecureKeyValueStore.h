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
// alone; anyone who can read both files as the same user can decrypt them. Files that can never be
// read again (damaged, undecryptable, or the key lost) are renamed aside, never deleted, and the
// store starts empty; a read that merely failed is reported as an error.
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
    // The entries; a store that can never be read again is moved aside and reads as empty.
    QMap<QString, QString> load();
    QMap<QString, QString> decode();
    void setAsideDamagedFiles(const QString& reason);
    void save(const QMap<QString, QString>& entries);
    QByteArray readKey(bool createWhenMissing);

    QString m_directory;
};
