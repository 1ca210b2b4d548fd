#include "core/storage/SecureStorageService.h"

namespace {
QString key(const char* name) {
    return QString::fromLatin1(name);
}
} // namespace

SecureStorageService::SecureStorageService(SecureKeyValueStore& store)
    : m_store(store) {}

QCoro::Task<> SecureStorageService::saveAuthTokens(QString access, QString refresh, QString tenantId) {
    m_store.write(key(accessTokenKey), access);
    m_store.write(key(refreshTokenKey), refresh);
    m_store.write(key(tenantIdKey), tenantId);
    co_return;
}

QCoro::Task<std::optional<QString>> SecureStorageService::getAccessToken() {
    co_return m_store.read(key(accessTokenKey));
}

QCoro::Task<std::optional<QString>> SecureStorageService::getRefreshToken() {
    co_return m_store.read(key(refreshTokenKey));
}

QCoro::Task<std::optional<QString>> SecureStorageService::getTenantId() {
    co_return m_store.read(key(tenantIdKey));
}

QCoro::Task<> SecureStorageService::clearAuthTokens() {
    m_store.remove(key(accessTokenKey));
    m_store.remove(key(refreshTokenKey));
    m_store.remove(key(tenantIdKey));
    co_return;
}

QCoro::Task<> SecureStorageService::saveOfflineCredentials(QString pinHash, QString profileJson,
                                                           QString username) {
    m_store.write(key(offlineUsernameKey), username);
    m_store.write(key(offlinePinHashKey), pinHash);
    m_store.write(key(offlineProfileKey), profileJson);
    co_return;
}

QCoro::Task<std::optional<QString>> SecureStorageService::getOfflineUsername() {
    co_return m_store.read(key(offlineUsernameKey));
}

QCoro::Task<std::optional<QString>> SecureStorageService::getOfflinePinHash() {
    co_return m_store.read(key(offlinePinHashKey));
}

QCoro::Task<std::optional<QString>> SecureStorageService::getOfflineProfile() {
    co_return m_store.read(key(offlineProfileKey));
}

QCoro::Task<> SecureStorageService::saveServerUrl(QString url) {
    m_store.write(key(serverUrlKey), url);
    co_return;
}

QCoro::Task<std::optional<QString>> SecureStorageService::getServerUrl() {
    co_return m_store.read(key(serverUrlKey));
}

QCoro::Task<> SecureStorageService::saveThemeMode(QString mode) {
    m_store.write(key(themeModeKey), mode);
    co_return;
}

QCoro::Task<std::optional<QString>> SecureStorageService::getThemeMode() {
    co_return m_store.read(key(themeModeKey));
}

QCoro::Task<> SecureStorageService::clearAll() {
    m_store.removeAll();
    co_return;
}

QCoro::Task<std::optional<QString>> SecureStorageService::read(QString name) {
    co_return m_store.read(name);
}

QCoro::Task<> SecureStorageService::write(QString name, QString value) {
    m_store.write(name, value);
    co_return;
}

QCoro::Task<> SecureStorageService::remove(QString name) {
    m_store.remove(name);
    co_return;
}
