#include "core/platform/FileSecureKeyValueStore.h"

#include "core/utils/PrivateFolder.h"
#include "core/utils/SetAsideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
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
const QByteArray magic = QByteArrayLiteral("OSS1"); // format marker, also authenticated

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
std::optional<QByteArray> gcm(bool encrypting, const QByteArray& key, const QByteArray& nonce,
                              const QByteArray& input, QByteArray& tag) {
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

QByteArray encrypt(const QByteArray& key, const QByteArray& plain) {
    QByteArray nonce(nonceSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), nonceSize) != 1)
        fail(QStringLiteral("No random bytes for the secure store."));
    QByteArray tag(tagSize, Qt::Uninitialized);
    const std::optional<QByteArray> cipher = gcm(true, key, nonce, plain, tag);
    if (!cipher)
        fail(QStringLiteral("The secure store could not be encrypted."));
    return magic + nonce + *cipher + tag;
}

QByteArray decrypt(const QByteArray& key, const QByteArray& sealed) {
    if (sealed.size() < magic.size() + nonceSize + tagSize || !sealed.startsWith(magic))
        damaged(QStringLiteral("The secure store file is damaged."));
    const QByteArray nonce = sealed.mid(magic.size(), nonceSize);
    QByteArray tag = sealed.right(tagSize);
    const QByteArray cipher =
        sealed.mid(magic.size() + nonceSize, sealed.size() - magic.size() - nonceSize - tagSize);
    const std::optional<QByteArray> plain = gcm(false, key, nonce, cipher, tag);
    if (!plain)
        damaged(QStringLiteral(
            "The secure store could not be decrypted: the file is damaged or its key does not match."));
    return *plain;
}

} // namespace

FileSecureKeyValueStore::FileSecureKeyValueStore(QString directory)
    : m_directory(std::move(directory)) {}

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

QByteArray FileSecureKeyValueStore::readKey(bool createWhenMissing) {
    const QString path = keyFilePath();
    if (!QFile::exists(path)) {
        // A data file without its key is unreadable; a fresh key would silently drop its entries.
        if (!createWhenMissing || QFile::exists(dataFilePath()))
            damaged(QStringLiteral("The key of the secure store is missing."));
        QByteArray key(keySize, Qt::Uninitialized);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), keySize) != 1)
            fail(QStringLiteral("No random bytes for the secure store."));
        writeFileAtomically(path, key);
        return key;
    }
    const QByteArray key = readWholeFile(path);
    if (key.size() != keySize)
        damaged(QStringLiteral("The key of the secure store is damaged."));
    return key;
}

QMap<QString, QString> FileSecureKeyValueStore::load() {
    if (!QFile::exists(dataFilePath()))
        return {};
    try {
        return decode();
    } catch (const DamagedSecureStore& error) {
        // Unreadable for good: throwing on every read would lock the user out. The files are kept
        // aside for whoever wants to look at them, and the store starts empty (sign-in again).
        setAsideDamagedFiles(error.message());
        return {};
    }
}

QMap<QString, QString> FileSecureKeyValueStore::decode() {
    const QByteArray plain = decrypt(readKey(false), readWholeFile(dataFilePath()));
    const auto json = nlohmann::json::parse(plain.constBegin(), plain.constEnd(), nullptr, false);
    if (!json.is_object())
        damaged(QStringLiteral("The secure store file is damaged."));
    QMap<QString, QString> entries;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string())
            damaged(QStringLiteral("The secure store file is damaged."));
        entries.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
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

void FileSecureKeyValueStore::save(const QMap<QString, QString>& entries) {
    nlohmann::json json = nlohmann::json::object();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        json[it.key().toStdString()] = it.value().toStdString();
    const std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const QByteArray key = readKey(true);
    writeFileAtomically(dataFilePath(), encrypt(key, QByteArray::fromStdString(text)));
}

std::optional<QString> FileSecureKeyValueStore::read(const QString& key) {
    const QMap<QString, QString> entries = load();
    const auto it = entries.constFind(key);
    if (it == entries.constEnd())
        return std::nullopt;
    return it.value();
}

void FileSecureKeyValueStore::write(const QString& key, const QString& value) {
    QMap<QString, QString> entries = load();
    entries.insert(key, value);
    save(entries);
}

void FileSecureKeyValueStore::remove(const QString& key) {
    QMap<QString, QString> entries = load();
    if (entries.remove(key) > 0)
        save(entries);
}

void FileSecureKeyValueStore::removeAll() {
    // The key goes too: a wiped store leaves nothing to decrypt with, and a damaged key is replaced.
    for (const QString& path : {dataFilePath(), keyFilePath()}) {
        QFile file(path);
        if (file.exists() && !file.remove())
            fail(QStringLiteral("Could not clear the secure store: ") + file.errorString());
    }
}
