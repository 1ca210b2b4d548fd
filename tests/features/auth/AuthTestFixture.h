#pragma once

#include "core/network/DioClient.h"
#include "core/network/NetworkInfoImpl.h"
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/storage/SecureStorageService.h"
#include "features/auth/data/repositories/AuthRepositoryImpl.h"
#include "support/AwaitTask.h"
#include "support/FakeBackend.h"
#include "support/TestAppDir.h"

#include <QSet>

#include <memory>

// A secure store whose writes or removals of chosen keys fail, to reach the storage-error paths.
class FlakySecureStore final : public SecureKeyValueStore {
public:
    explicit FlakySecureStore(const QString& directory) : m_inner(directory) {}

    QSet<QString> failingWrites;
    QSet<QString> failingRemovals;

    std::optional<QString> read(const QString& key) override { return m_inner.read(key); }
    void write(const QString& key, const QString& value) override {
        if (failingWrites.contains(key))
            throw SecureStorageException(QStringLiteral("write refused: ") + key);
        m_inner.write(key, value);
    }
    void remove(const QString& key) override {
        if (failingRemovals.contains(key))
            throw SecureStorageException(QStringLiteral("removal refused: ") + key);
        m_inner.remove(key);
    }
    void removeAll() override { m_inner.removeAll(); }

private:
    FileSecureKeyValueStore m_inner;
};

// A machine that always has a network link; whether the server answers is up to the fake backend's
// health route.
class ConnectedLinkMonitor final : public LinkMonitor {
public:
    QList<LinkKind> currentLinks() const override { return {LinkKind::ethernet}; }
};

// The identity stack over the fake backend: real secure store, real HTTP client, real
// connectivity check whose health probe goes to the fake backend.
struct AuthFixture {
    TestAppDir dir;
    FakeBackend backend;
    FlakySecureStore store{dir.path()};
    SecureStorageService storage{store};
    DioClient client{storage};
    ConnectedLinkMonitor links;
    std::unique_ptr<NetworkInfo> network;
    std::unique_ptr<AuthRepositoryImpl> repository;

    AuthFixture();

    void setOnline(bool online) {
        backend.on("GET", "/api/v1/health/", FakeResponse::json(online ? 200 : 503, R"({"status":"ok"})"));
    }
    void signedInWith(const QString& profileJson, const QString& tenantId = QStringLiteral("s1")) {
        awaitTask(storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), tenantId));
        awaitTask(storage.saveOfflineCredentials(QStringLiteral("hash"), profileJson, QStringLiteral("asha")));
    }
    std::optional<QString> read(const char* key) { return awaitTask(storage.read(QString::fromLatin1(key))); }
};

// A sign-in answer: nested tokens, the school and branch inside the user.
inline QByteArray signInAnswer(const QByteArray& schoolId = "s1") {
    return R"({"tokens": {"access": "A1", "refresh": "R1"},
               "user": {"id": "u1", "email": "asha@school.test", "username": "asha", "first_name": "Asha",
                        "role": {"code": "cashier"}, "permissions": ["fees.manage"],
                        "school": {"id": ")" +
           schoolId + R"(", "name": "North School", "code": "NS"},
                        "branch": {"id": "b1", "name": "East Campus"}}})";
}

// A cached profile as the repository writes it: no tokens.
inline QString cachedProfile(const QString& tenantId = QStringLiteral("s1")) {
    return QStringLiteral(R"({"access": "", "refresh": "", "user": {"id": "u1", "email": "asha@school.test",
        "username": "asha", "first_name": "Asha", "last_name": "", "role": "cashier", "phone": "",
        "is_superuser": false, "is_staff": false, "permissions": []},
        "tenant": {"id": "%1", "name": "North School", "code": "NS", "branch_id": null, "branch_name": null},
        "is_offline": false})")
        .arg(tenantId);
}

inline AuthFixture::AuthFixture() {
    client.updateBaseUrl(backend.url("/api/v1"));
    network = std::make_unique<NetworkInfoImpl>(links);
    repository = std::make_unique<AuthRepositoryImpl>(client, storage, *network);
}
