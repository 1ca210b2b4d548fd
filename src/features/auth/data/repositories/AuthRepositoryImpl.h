/*
 * Declares the repository that puts the HTTP client, secure storage and the connection check
 * behind AuthRepository. Login, session restore, school switch and sign-out are coroutines that
 * use the object again after they suspend, so it has to stay alive until they finish. Login and a
 * school switch return a session only once it has been stored.
 */
#pragma once

#include "features/auth/data/repositories/AuthRepository.h"

class DioClient;
class NetworkInfo;
class SecureStorageService;

class AuthRepositoryImpl final : public AuthRepository {
public:
    AuthRepositoryImpl(DioClient& client, SecureStorageService& storage, NetworkInfo& networkInfo);

    QCoro::Task<AuthSession> login(QString username, QString password) override;
    QCoro::Task<std::optional<AuthSession>> getCurrentSession() override;
    QCoro::Task<AuthSession> switchTenant(TenantModel tenant) override;
    QCoro::Task<> logout() override;
    QCoro::Task<bool> hasOfflineCredentials() override;
    QCoro::Task<std::optional<QString>> getCachedOfflineUsername() override;

    // Secure-storage key of the per-installation salt of the offline credential hash.
    static constexpr const char* pinSaltKey = "orvo_offline_pin_salt";

    static QString offlineMessage();
    static QString noSessionMessage();

private:
    QCoro::Task<QByteArray> installationSalt();
    // Writes the offline record; an absent hash keeps the stored one.
    QCoro::Task<> saveOfflineRecord(AuthSession session, std::optional<QString> pinHash, QString username);

    // Held by reference and not owned: all three must outlive this object and its running
    // coroutines.
    DioClient& m_client;
    SecureStorageService& m_storage;
    NetworkInfo& m_networkInfo;
};
