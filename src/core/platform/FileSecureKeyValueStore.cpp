#include "core/platform/FileSecureKeyValueStore.h"

#include "core/utils/PrivateFolder.h"
#include "core/utils/SetAsideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSecureStore, "app.storage.secure")

namespace {

// The files are there but can never be read again (damaged, or the key lost or not theirs), as
// opposed to a read that failed this time.
class DamagedSecureStore final : public SecureStorageException {
public:
    using SecureStorageException::SecureStorageException;
};

[[noreturn]] void damaged(const QString& message) {
    throw DamagedSecureStore(message);
}

constexpr int keySize = 32;
constexpr int nonceSize = 12;
constexpr int tagSize = 16;
// Format markers, authenticated with the entries: which of the two places holds the file's key.
const QByteArray keyFileMagic = QByteArrayLiteral("OSS1");
const QByteArray keyringMagic = QByteArrayLiteral("OSK1");

[[noreturn]] void fail(const QString& message) {
    throw SecureStorageException(message);
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes `bytes` to `path` so that readers see the old or the new content, never a mix: a temporary
// file created with owner-only rights beside the target, flushed to disk, then renamed over it.
void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (!ensurePrivateFolder(info.absolutePath()))
        fail(QStringLiteral("Could not create the folder of the secure store."));
    QByteArray tempPath = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(tempPath.data()); // mode 0600
    if (fd < 0)
        fail(QStringLiteral("Could not create a file for the secure store: ") + systemError());
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString reason = systemError();
            ::close(fd);
            ::unlink(tempPath.constData());
            fail(QStringLiteral("Could not write the secure store: ") + reason);
        }
        written += n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const QString reason = systemError();
        ::unlink(tempPath.constData());
        fail(QStringLiteral("Could not write the secure store: ") + reason);
    }
    if (::rename(tempPath.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = systemError();
        ::unlink(tempPath.constData());
        fail(QStringLiteral("Could not replace the secure store: ") + reason);
    }
    // The rename itself is durable only once the folder is flushed.
    const int dirFd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Could not read the secure store: ") + file.errorString());
    return file.readAll();
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// AES-256-GCM over `input` with the format marker as authenticated data. Encrypting fills `tag`;
// decrypting checks it. Empty when OpenSSL refuses, which for decryption means a damaged file or
// the wrong key.
std::optional<QByteArray> gcm(bool encrypting, const QByteArray& magic, const QByteArray& key,
                              const QByteArray& nonce, const QByteArray& input, QByteArray& tag) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    if (!context)
        return std::nullopt;
    EVP_CIPHER_CTX* c = context.get();
    const int mode = encrypting ? 1 : 0;
    QByteArray output(input.size() + 16, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int length = 0;
    int finalLength = 0;
    const bool ok =
        EVP_CipherInit_ex(c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, mode) == 1 &&
        EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1 &&
        EVP_CipherInit_ex(c, nullptr, nullptr, bytes(key), bytes(nonce), mode) == 1 &&
        EVP_CipherUpdate(c, nullptr, &length, bytes(magic), static_cast<int>(magic.size())) == 1 &&
        EVP_CipherUpdate(c, out, &length, bytes(input), static_cast<int>(input.size())) == 1 &&
        (encrypting || EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) == 1) &&
        EVP_CipherFinal_ex(c, out + length, &finalLength) == 1 &&
        (!encrypting || EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, tagSize, tag.data()) == 1);
    if (!ok)
        return std::nullopt;
    output.truncate(length + finalLength);
    return output;
}

QByteArray encrypt(const QByteArray& magic, const QByteArray& key, const QByteArray& plain) {
    QByteArray nonce(nonceSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), nonceSize) != 1)
        fail(QStringLiteral("No random bytes for the secure store."));
    QByteArray tag(tagSize, Qt::Uninitialized);
    const std::optional<QByteArray> cipher = gcm(true, magic, key, nonce, plain, tag);
    if (!cipher)
        fail(QStringLiteral("The secure store could not be encrypted."));
    return magic + nonce + *cipher + tag;
}

QByteArray magicOf(const QByteArray& sealed) {
    const QByteArray magic = sealed.left(keyFileMagic.size());
    if (magic != keyFileMagic && magic != keyringMagic)
        damaged(QStringLiteral("The secure store file is damaged."));
    return magic;
}

QByteArray decrypt(const QByteArray& key, const QByteArray& sealed) {
    const QByteArray magic = magicOf(sealed);
    if (sealed.size() < magic.size() + nonceSize + tagSize)
        damaged(QStringLiteral("The secure store file is damaged."));
    const QByteArray nonce = sealed.mid(magic.size(), nonceSize);
    QByteArray tag = sealed.right(tagSize);
    const QByteArray cipher =
        sealed.mid(magic.size() + nonceSize, sealed.size() - magic.size() - nonceSize - tagSize);
    const std::optional<QByteArray> plain = gcm(false, magic, key, nonce, cipher, tag);
    if (!plain)
        damaged(QStringLiteral(
            "The secure store could not be decrypted: the file is damaged or its key does not match."));
    return *plain;
}

QByteArray randomKey() {
    QByteArray key(keySize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), keySize) != 1)
        fail(QStringLiteral("No random bytes for the secure store."));
    return key;
}

} // namespace

FileSecureKeyValueStore::FileSecureKeyValueStore(QString directory, std::chrono::milliseconds keyringTimeout)
    : m_directory(std::move(directory))
    , m_ownKeyring(
          std::make_unique<SecretServiceKeyring>(QString::fromLatin1(keyringService), keyringTimeout))
    , m_keyring(*m_ownKeyring) {}

FileSecureKeyValueStore::FileSecureKeyValueStore(QString directory, Keyring& keyring)
    : m_directory(std::move(directory))
    , m_keyring(keyring) {}

QString FileSecureKeyValueStore::directory() const {
    return m_directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                 : m_directory;
}

QString FileSecureKeyValueStore::dataFilePath() const {
    return directory() + QLatin1Char('/') + QLatin1String(dataFileName);
}

QString FileSecureKeyValueStore::keyFilePath() const {
    return directory() + QLatin1Char('/') + QLatin1String(keyFileName);
}

QString FileSecureKeyValueStore::keyringAccount() const {
    return QDir(directory()).absolutePath();
}

namespace {

// Which place the data file names for its key; none without a data file.
FileSecureKeyValueStore::KeyPlace placeNamedBy(const QString& dataPath) {
    using KeyPlace = FileSecureKeyValueStore::KeyPlace;
    if (!QFile::exists(dataPath))
        return KeyPlace::none;
    QFile file(dataPath);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Could not read the secure store: ") + file.errorString());
    return magicOf(file.read(keyFileMagic.size())) == keyringMagic ? KeyPlace::keyring : KeyPlace::keyFile;
}

std::optional<QByteArray> readKeyFile(const QString& path) {
    if (!QFile::exists(path))
        return std::nullopt;
    const QByteArray key = readWholeFile(path);
    if (key.size() != keySize)
        damaged(QStringLiteral("The key of the secure store is damaged."));
    return key;
}

void removeKeyFile(const QString& path) {
    QFile file(path);
    if (file.exists() && !file.remove())
        qCWarning(lcSecureStore).noquote()
            << "The key file of the secure store could not be removed:" << file.errorString();
}

} // namespace

std::optional<FileSecureKeyValueStore::Key> FileSecureKeyValueStore::obtainKey(bool forWriting) {
    const KeyPlace dataPlace = placeNamedBy(dataFilePath());
    // The key found once serves for the rest of the run while the data file still names its place:
    // the keyring is asked once, not on every read of a token.
    if (m_key && m_key->place == dataPlace)
        return m_key;
    if (dataPlace == KeyPlace::none && !forWriting)
        return std::nullopt; // nothing to decrypt
    m_key = findKey(dataPlace);
    return m_key;
}

FileSecureKeyValueStore::Key FileSecureKeyValueStore::findKey(KeyPlace dataPlace) {
    using Status = Keyring::Answer::Status;
    const std::optional<QByteArray> fileKey = readKeyFile(keyFilePath());
    const Keyring::Answer held = m_keyring.lookup(keyringAccount());
    const bool heldUsable = held.status == Status::found && held.secret.size() == keySize;

    if (heldUsable && (dataPlace == KeyPlace::keyring || !fileKey)) {
        if (fileKey && *fileKey == held.secret)
            removeKeyFile(keyFilePath()); // the last step of a move that was cut short
        noteKeyPlace(KeyPlace::keyring);
        return Key{held.secret, KeyPlace::keyring};
    }
    if (fileKey) {
        if (held.keyringAnswered())
            return moveKeyIntoKeyring(*fileKey, dataPlace, held);
        noteKeyPlace(KeyPlace::keyFile, held.reason);
        return Key{*fileKey, KeyPlace::keyFile};
    }
    switch (dataPlace) {
    case KeyPlace::keyring:
        // Only a keyring that answers can say the key is gone; any other state may pass.
        if (held.status == Status::absent)
            damaged(QStringLiteral("The key of the secure store is missing from the keyring."));
        if (held.status == Status::found)
            damaged(QStringLiteral("The key of the secure store in the keyring is damaged."));
        throw KeyringUnavailableException(held.locked, held.reason);
    case KeyPlace::keyFile:
        damaged(QStringLiteral("The key of the secure store is missing."));
    case KeyPlace::none:
        break;
    }
    return makeKey(held);
}

// A key the keyring says it holds is trusted only after it was read back unchanged.
QString FileSecureKeyValueStore::storeInKeyring(const QByteArray& key) {
    using Status = Keyring::Answer::Status;
    const Keyring::Answer stored = m_keyring.store(keyringAccount(), key);
    if (stored.status != Status::found)
        return stored.reason;
    const Keyring::Answer readBack = m_keyring.lookup(keyringAccount());
    if (readBack.status != Status::found)
        return QStringLiteral("the key could not be read back: ") + readBack.reason;
    if (readBack.secret != key)
        return QStringLiteral("the key read back differs from the one stored");
    return {};
}

FileSecureKeyValueStore::Key FileSecureKeyValueStore::moveKeyIntoKeyring(const QByteArray& fileKey,
                                                                         KeyPlace dataPlace,
                                                                         const Keyring::Answer& held) {
    const bool alreadyHeld = held.status == Keyring::Answer::Status::found && held.secret == fileKey;
    if (!alreadyHeld) {
        const QString refusal = storeInKeyring(fileKey);
        if (!refusal.isEmpty()) {
            noteKeyPlace(KeyPlace::keyFile, refusal);
            return Key{fileKey, KeyPlace::keyFile};
        }
    }
    const Key moved{fileKey, KeyPlace::keyring};
    // The data file names the keyring before the key file goes, so no state lacks a named key.
    if (dataPlace == KeyPlace::keyFile)
        save(moved, decode(Key{fileKey, KeyPlace::keyFile}));
    removeKeyFile(keyFilePath());
    qCInfo(lcSecureStore) << "The key of the secure store moved from its key file into the keyring.";
    noteKeyPlace(KeyPlace::keyring);
    return moved;
}

FileSecureKeyValueStore::Key FileSecureKeyValueStore::makeKey(const Keyring::Answer& held) {
    const QByteArray key = randomKey();
    QString why = held.reason;
    if (held.keyringAnswered()) {
        why = storeInKeyring(key);
        if (why.isEmpty()) {
            noteKeyPlace(KeyPlace::keyring);
            return Key{key, KeyPlace::keyring};
        }
    }
    // Without a keyring that takes it, the key waits in a key file and moves when one does.
    writeFileAtomically(keyFilePath(), key);
    noteKeyPlace(KeyPlace::keyFile, why);
    return Key{key, KeyPlace::keyFile};
}

void FileSecureKeyValueStore::noteKeyPlace(KeyPlace place, const QString& why) {
    if (place == m_lastPlace)
        return;
    m_lastPlace = place;
    if (place == KeyPlace::keyring)
        qCInfo(lcSecureStore) << "The key of the secure store is kept in the desktop keyring.";
    else
        qCInfo(lcSecureStore).noquote()
            << "The key of the secure store is kept in" << keyFilePath() << "(no keyring: " + why + ")";
}

QString FileSecureKeyValueStore::protection() const {
    switch (m_lastPlace) {
    case KeyPlace::keyring:
        return QStringLiteral("AES-256-GCM, key in the desktop keyring");
    case KeyPlace::keyFile:
        return QStringLiteral("AES-256-GCM, key in a file beside it (no desktop keyring)");
    case KeyPlace::none:
        break;
    }
    return {};
}

// A kill between a temporary file's creation and its rename leaves it beside the store (the store
// itself holds the old or the new content). Its name is the target's with six letters or digits
// after a dot; nothing else here is named so, the files moved aside included.
void FileSecureKeyValueStore::removeStrayTemporaries() {
    static const QRegularExpression temporary(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$|^%2\\.[A-Za-z0-9]{6}$")
            .arg(QRegularExpression::escape(QLatin1String(dataFileName)),
                 QRegularExpression::escape(QLatin1String(keyFileName))));
    const QDir folder(directory());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (!temporary.match(name).hasMatch())
            continue;
        if (QFile::remove(folder.filePath(name)))
            qCInfo(lcSecureStore).noquote() << "Removed" << name << "left by an interrupted write.";
        else
            qCWarning(lcSecureStore).noquote()
                << "Could not remove" << name << "left by an interrupted write.";
    }
}

FileSecureKeyValueStore::Contents FileSecureKeyValueStore::open(bool forWriting) {
    if (!m_sweptTemporaries) {
        m_sweptTemporaries = true;
        removeStrayTemporaries();
    }
    try {
        std::optional<Key> key = obtainKey(forWriting);
        if (!key || !QFile::exists(dataFilePath()))
            return {key, {}};
        QMap<QString, QString> entries = decode(*key);
        return {key, entries};
    } catch (const DamagedSecureStore& error) {
        // Unreadable for good: throwing on every read would lock the user out. The files are kept
        // aside for whoever wants to look at them, and the store starts empty (sign-in again).
        m_key.reset();
        setAsideDamagedFiles(error.message());
    }
    return {obtainKey(forWriting), {}};
}

QMap<QString, QString> FileSecureKeyValueStore::decode(const Key& key) {
    const QByteArray plain = decrypt(key.bytes, readWholeFile(dataFilePath()));
    const auto json = nlohmann::json::parse(plain.constBegin(), plain.constEnd(), nullptr, false);
    if (!json.is_object())
        damaged(QStringLiteral("The secure store file is damaged."));
    QMap<QString, QString> entries;
    for (const auto& [name, value] : json.items()) {
        if (!value.is_string())
            damaged(QStringLiteral("The secure store file is damaged."));
        entries.insert(QString::fromStdString(name), QString::fromStdString(value.get<std::string>()));
    }
    return entries;
}

void FileSecureKeyValueStore::setAsideDamagedFiles(const QString& reason) {
    QStringList moved;
    try {
        moved = setAsideFiles({dataFilePath(), keyFilePath()});
    } catch (const std::exception& error) {
        fail(reason + QStringLiteral(" ") + QString::fromUtf8(error.what()));
    }
    qCWarning(lcSecureStore).noquote()
        << reason << "The files were moved aside as" << moved.join(QStringLiteral(", "))
        << "and the secure store starts empty.";
}

void FileSecureKeyValueStore::save(const Key& key, const QMap<QString, QString>& entries) {
    nlohmann::json json = nlohmann::json::object();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        json[it.key().toStdString()] = it.value().toStdString();
    const std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const QByteArray& magic = key.place == KeyPlace::keyring ? keyringMagic : keyFileMagic;
    writeFileAtomically(dataFilePath(), encrypt(magic, key.bytes, QByteArray::fromStdString(text)));
}

std::optional<QString> FileSecureKeyValueStore::read(const QString& key) {
    const Contents contents = open(false);
    const auto it = contents.entries.constFind(key);
    if (it == contents.entries.constEnd())
        return std::nullopt;
    return it.value();
}

void FileSecureKeyValueStore::write(const QString& key, const QString& value) {
    Contents contents = open(true);
    contents.entries.insert(key, value);
    save(*contents.key, contents.entries);
}

void FileSecureKeyValueStore::remove(const QString& key) {
    Contents contents = open(false);
    if (contents.entries.remove(key) > 0)
        save(*contents.key, contents.entries);
}

void FileSecureKeyValueStore::removeAll() {
    m_key.reset();
    // The key goes too: a wiped store leaves nothing to decrypt with, and a damaged key is replaced.
    for (const QString& path : {dataFilePath(), keyFilePath()}) {
        QFile file(path);
        if (file.exists() && !file.remove())
            fail(QStringLiteral("Could not clear the secure store: ") + file.errorString());
    }
    // With the data file gone a key left in the keyring protects nothing and is reused or replaced.
    const Keyring::Answer erased = m_keyring.erase(keyringAccount());
    if (erased.status == Keyring::Answer::Status::failed)
        qCWarning(lcSecureStore).noquote()
            << "The keyring kept the old key of the secure store:" << erased.reason;
}
