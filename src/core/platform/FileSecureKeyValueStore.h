#pragma once

#include "core/platform/SecretServiceKeyring.h"
#include "core/platform/SecureKeyValueStore.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

// The Linux store: every entry in one file, encrypted as a whole with AES-256-GCM under one random
// key. The key lives in the desktop's keyring (the Secret Service) where one answers on the session
// bus, else in a second file beside the data file. The data file's authenticated header says which
// of the two holds its key, so a keyring that is absent this time is never taken for a lost key.
// Files are readable by their owner only and are replaced atomically, so a crash leaves either the
// old or the new content.
//
// A key file moves into the keyring the first time one answers: stored, read back and compared,
// the data file re-marked, and only then the key file removed; a new store whose keyring does not
// take its key starts with a key file that moves later the same way. A keyring that is locked, refuses or
// does not answer while it holds the key makes the operation fail with its reason
// (KeyringUnavailableException); nothing is moved.
// Files that can never be read again (damaged, undecryptable, or the key positively gone from both
// places) are renamed aside, never deleted, and the store starts empty; a read that merely failed is
// reported as an error. Temporary files that a write cut short by a kill left beside the store are
// removed at the store's first use in a run.
class FileSecureKeyValueStore final : public SecureKeyValueStore {
public:
    // An empty directory means the per-user application data folder.
    explicit FileSecureKeyValueStore(QString directory = {}, std::chrono::milliseconds keyringTimeout =
                                                                 SecretServiceKeyring::answerTimeout);
    // The key kept in `keyring` instead of the desktop's; `keyring` must outlive the store.
    FileSecureKeyValueStore(QString directory, Keyring& keyring);

    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    void removeAll() override;
    QString protection() const override;

    QString dataFilePath() const;
    QString keyFilePath() const;
    // The keyring entry that holds this store's key: one per data folder.
    QString keyringAccount() const;

    static constexpr const char* dataFileName = "secure_storage.dat";
    static constexpr const char* keyFileName = "secure_storage.key";
    static constexpr const char* keyringService = "orvo-secure-storage";

    enum class KeyPlace { none, keyFile, keyring };

private:
    struct Key {
        QByteArray bytes;
        KeyPlace place = KeyPlace::none;
    };
    struct Contents {
        std::optional<Key> key; // empty only for a store without data that was opened for reading
        QMap<QString, QString> entries;
    };

    QString directory() const;
    // The key and the entries; a store that can never be read again is moved aside and opens empty.
    Contents open(bool forWriting);
    std::optional<Key> obtainKey(bool forWriting);
    // Where the key of a data file marked `dataPlace` is, or a new key when there is no data file.
    Key findKey(KeyPlace dataPlace);
    Key moveKeyIntoKeyring(const QByteArray& fileKey, KeyPlace dataPlace, const Keyring::Answer& held);
    Key makeKey(const Keyring::Answer& held);
    // Empty once the keyring holds `key`, else why not.
    QString storeInKeyring(const QByteArray& key);
    void removeStrayTemporaries();
    QMap<QString, QString> decode(const Key& key);
    void setAsideDamagedFiles(const QString& reason);
    void save(const Key& key, const QMap<QString, QString>& entries);
    void noteKeyPlace(KeyPlace place, const QString& why = {});

    QString m_directory;
    std::unique_ptr<Keyring> m_ownKeyring;
    Keyring& m_keyring;
    bool m_sweptTemporaries = false;
    KeyPlace m_lastPlace = KeyPlace::none;
    std::optional<Key> m_key;
};
