#pragma once

#include "core/platform/SecureKeyValueStore.h"
#include "core/storage/SecureStorageException.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <optional>

// Named access to the small values that must survive a restart and must not lie in plain files:
// session tokens, the offline sign-in record, the server address and the theme mode. Errors of the
// store reach the caller as SecureStorageException.
//
// The session values (access and refresh token, tenant id) are read on every request, and each read
// of the store opens and decrypts its files; so this service, the one writer of those keys in the
// process, remembers them once read or written. A write that fails forgets the value, so the next
// read asks the store again and never returns what the store may no longer hold.
class SecureStorageService {
public:
    explicit SecureStorageService(SecureKeyValueStore& store);

    static constexpr const char* accessTokenKey = "orvo_access_token";
    static constexpr const char* refreshTokenKey = "orvo_refresh_token";
    static constexpr const char* tenantIdKey = "orvo_tenant_id";
    static constexpr const char* offlineUsernameKey = "orvo_offline_username";
    static constexpr const char* offlinePinHashKey = "orvo_offline_pin_hash";
    static constexpr const char* offlineProfileKey = "orvo_offline_profile_json";
    static constexpr const char* serverUrlKey = "orvo_server_url";
    static constexpr const char* themeModeKey = "orvo_theme_mode";

    QCoro::Task<> saveAuthTokens(QString access, QString refresh, QString tenantId);
    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<std::optional<QString>> getRefreshToken();
    QCoro::Task<std::optional<QString>> getTenantId();
    QCoro::Task<> clearAuthTokens();

    QCoro::Task<> saveOfflineCredentials(QString pinHash, QString profileJson, QString username);
    QCoro::Task<std::optional<QString>> getOfflineUsername();
    QCoro::Task<std::optional<QString>> getOfflinePinHash();
    QCoro::Task<std::optional<QString>> getOfflineProfile();

    QCoro::Task<> saveServerUrl(QString url);
    QCoro::Task<std::optional<QString>> getServerUrl();
    QCoro::Task<> saveThemeMode(QString mode);
    QCoro::Task<std::optional<QString>> getThemeMode();

    // Removes every entry of the store, including keys this class does not name.
    QCoro::Task<> clearAll();

    // Values of the caller's own choosing, under keys of its own.
    QCoro::Task<std::optional<QString>> read(QString key);
    QCoro::Task<> write(QString key, QString value);
    QCoro::Task<> remove(QString key);

private:
    std::optional<QString> readEntry(const QString& key);
    void writeEntry(const QString& key, const QString& value);
    void removeEntry(const QString& key);

    SecureKeyValueStore& m_store;
    // Session keys whose stored value is known, with that value (none when the key is absent).
    QHash<QString, std::optional<QString>> m_session;
};
