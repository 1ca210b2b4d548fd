#pragma once

#include "core/network/DioClient.h"
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/storage/SecureStorageService.h"
#include "support/FakeBackend.h"
#include "support/TestAppDir.h"

#include <QCoreApplication>
#include <QEvent>

// The shared HTTP client pointed at a fresh fake backend under "/api/v1", with its token store in
// a temporary folder: what every test of network code starts from.
struct BackendClient {
    TestAppDir dir;
    FileSecureKeyValueStore store{dir.path()};
    SecureStorageService storage{store};
    FakeBackend backend;
    DioClient client{storage};

    BackendClient() { client.updateBaseUrl(backend.url("/api/v1")); }
    // The client's helpers are deleted later; an idle connection would hold up the backend's stop.
    ~BackendClient() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    // Nothing listens on port 9 (discard) of the loopback address: every request fails to connect.
    void makeServerUnreachable() { client.updateBaseUrl(QStringLiteral("http://127.0.0.1:9/api/v1")); }
};

// A repository over the backend client.
template <typename Repository> struct RepositoryFixture : BackendClient { Repository repository{client}; };
