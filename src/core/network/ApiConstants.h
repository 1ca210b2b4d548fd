#pragma once

#include <QString>

// Where the backend lives. The cloud host and the failover address are build settings with their
// defaults in ApiConstants.cpp; tests may change them. `baseUrl` is the current server's API root
// without a trailing "/" and follows DioClient::updateBaseUrl.
class ApiConstants final {
public:
    ApiConstants() = delete;

    static QString cloudHost();
    static void setCloudHost(const QString& host);
    // The failover server, addressed by IP while its certificate names the cloud host.
    static QString failoverAddress();
    static void setFailoverAddress(const QString& address);

    static QString cloudApiRoot();    // "https://<cloud host>/api/v1"
    static QString failoverApiRoot(); // "https://<failover address>/api/v1"
    static QString localDevelopmentApiRoot();

    // True when the process runs under the automated tests (ORVO_TEST_ENVIRONMENT is set).
    static bool isTestEnvironment();

    static QString baseUrl();
    static void setBaseUrl(const QString& url);

    // Trims, falls back to the cloud API root when empty, drops trailing "/" and appends
    // "/api/v1" unless the address already holds "/api/".
    static QString sanitizeBaseUrl(const QString& url);

    static QString notificationMarkReadEndpoint(const QString& id);

    // Back to the build defaults (tests).
    static void resetToDefaults();
};
