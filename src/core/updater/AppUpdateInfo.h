#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

// What the backend says about the latest release.
struct AppUpdateInfo {
    bool hasUpdate = false;
    QString latestVersion;
    QString currentVersion;
    QStringList releaseNotes;
    QString downloadUrl;
    bool isMandatory = false;

    // Reads the update-check answer with its defaults. Throws std::invalid_argument when the body is
    // not an object or "has_update" or "is_mandatory" is present but not a boolean.
    static AppUpdateInfo fromJson(const nlohmann::ordered_json& json);

    bool operator==(const AppUpdateInfo&) const = default;
};
