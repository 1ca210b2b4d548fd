#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <chrono>

// One server the user can pick: the primary cloud service or the failover server.
struct ServerPreset {
    QString label;
    QString url;
    QString host;
    QString description;

    // "Recommended" for the default server address, "Failover" for any other.
    bool isRecommended() const;
};

// The two presets in display order, formed from the build's cloud host and failover address.
QList<ServerPreset> serverPresets();

// "Cloud Failover" when the address is the failover preset's or names its host, "Cloud Primary" for
// the cloud service's host, else the host (and port) of the school's own server.
QString serverDisplayLabel(const QString& currentServerUrl);
// Whether the address names the host of either preset.
bool isPresetServer(const QString& currentServerUrl);

struct ConnectionTestResult {
    bool success = false;
    QString message;
};

// GET <address>/health/ through a short-lived client of its own (no session headers) with the
// certificate check, connect and receive time-out `timeout`. Never throws.
class ConnectionTest final {
public:
    static constexpr std::chrono::milliseconds kLoginDialogTimeout{6000};
    static constexpr std::chrono::milliseconds kSettingsDialogTimeout{5000};

    static QString healthAddress(const QString& url);
    static QCoro::Task<ConnectionTestResult> run(QString url, std::chrono::milliseconds timeout);
};
