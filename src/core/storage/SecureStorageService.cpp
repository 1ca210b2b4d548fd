/*
 * Stores and fetches named strings through one key-value store, with an in-memory copy of the
 * session values in front of it. The public coroutines all funnel into three private helpers,
 * except the full wipe, so the copy and the store change together. No coroutine here awaits
 * anything: the store work is done on the calling thread, and a store exception surfaces when the
 * returned task is awaited.
 */
#include "core/storage/SecureStorageService.h"

namespace {
QString key(const char* name) {
    return QString::fromLatin1(name);
}

// Decides which names are cached; a name not listed here goes to the store on each read.
bool isSessionKey(const QString& name) {
    return name == QLatin1String(SecureStorageService::accessTokenKey) ||
           name == QLatin1String(SecureStorageService::refreshTokenKey) ||
           name == QLatin1String(SecureStorageService::tenantIdKey);
}
} // namespace

SecureStorageService::SecureStorageService(SecureKeyValueStore& store)
    : m_store(store) {}

std::optional<QString> SecureStorageService::readEntry(const QString& name) {
    if (!isSessionKey(name))
        return m_store.read(name);
    const auto known = m_session.constFind(name);
    // A hit may hold nullopt, meaning the key is known to be absent, so a signed-out session does
    // not reread the store either.
    if (known != m_session.constEnd())
        return *known;
    // If this read throws, nothing is inserted and the next call tries the store again.
    std::optional<QString> value = m_store.read(name);
    m_session.insert(name, value);
    return value;
}

void SecureStorageService::writeEntry(const QString& name, const QString& value) {
    // Dropped before the store is touched: if the write throws, the insert below is skipped and no
    // old value lingers.
    m_session.remove(name);
    m_store.write(name, value);
    if (isSessionKey(name))
        m_session.insert(name, value);
}

void SecureStorageService::removeEntry(const QString& name) {
    m_session.remove(name);
    m_store.remove(name);
    // Records the absence rather than leaving a gap: after clearAuthTokens, getAccessToken returns
    // nullopt without opening the store.
    if (isSessionKey(name))
        m_session.insert(name, std::nullopt);
}

QCoro::Task<> SecureStorageService::saveAuthTokens(QString access, QString refresh, QString tenantId) {
    writeEntry(key(accessTokenKey), access);
    writeEntry(key(refreshTokenKey), refresh);
    writeEntry(key(tenantIdKey), tenantId);
    co_return;
}

QCoro::Task<std::optional<QString>> SecureStorageService::getAccessToken() {
    co_return readEntry(key(accessTokenKey));
}

QCoro::Task<std::optional<QString>> SecureStorageService::getRefreshToken() {
    co_return readEntry(key(refreshTokenKey));
}

QCoro::Task<std::optional<QString>> SecureStorageService::getTenantId() {
    co_return readEntry(key(tenantIdKey));
}

QCoro::Task<> SecureStorageService::clearAuthTokens() {
    removeEntry(key(accessTokenKey));
    removeEntry(key(refreshTokenKey));
    removeEntry(key(tenantIdKey));
    co_return;
}

QCoro::Task<> SecureStorageService::saveOfflineCredentials(QString pinHash, QString profileJson,
                                                           QString username) {
    writeEntry(key(offlineUsernameKey), username);
    writeEntry(key(offlinePinHashKey), pinHash);
    writeEntry(key(offlineProfileKey), profileJson);
    co_return;
}

QCoro::Task<std::optional<QString>> SecureStorageService::getOfflineUsername() {
    co_return readEntry(key(offlineUsernameKey));
}

QCoro::Task<std::optional<QString>> SecureStorageService::getOfflinePinHash() {
    co_return readEntry(key(offlinePinHashKey));
}

QCoro::Task<std::optional<QString>> SecureStorageService::getOfflineProfile() {
    co_return readEntry(key(offlineProfileKey));
}

QCoro::Task<> SecureStorageService::saveServerUrl(QString url) {
    writeEntry(key(serverUrlKey), url);
    co_return;
}

QCoro::Task<std::optional<QString>> SecureStorageService::getServerUrl() {
    co_return readEntry(key(serverUrlKey));
}

QCoro::Task<> SecureStorageService::saveThemeMode(QString mode) {
    writeEntry(key(themeModeKey), mode);
    co_return;
}

QCoro::Task<std::optional<QString>> SecureStorageService::getThemeMode() {
    co_return readEntry(key(themeModeKey));
}

QCoro::Task<> SecureStorageService::clearAll() {
    // Cleared first, so a throwing removeAll leaves nothing remembered and later reads ask the
    // store.
    m_session.clear();
    m_store.removeAll();
    co_return;
}

// Goes through the same helper as the named getters, so passing a session key here still uses the
// cache.
QCoro::Task<std::optional<QString>> SecureStorageService::read(QString name) {
    co_return readEntry(name);
}

QCoro::Task<> SecureStorageService::write(QString name, QString value) {
    writeEntry(name, value);
    co_return;
}

QCoro::Task<> SecureStorageService::remove(QString name) {
    removeEntry(name);
    co_return;
}
