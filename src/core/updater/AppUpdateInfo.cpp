/*
 * Builds the update information from a JSON answer. Flags and versions are strict: a value of the
 * wrong type throws std::invalid_argument, while a missing one takes a default, so a caller must
 * be ready for the exception.
 */
#include "core/updater/AppUpdateInfo.h"

#include "core/updater/AppVersion.h"
#include "core/updater/UpdateLinks.h"
#include "core/utils/JsonText.h"

#include <stdexcept>

namespace {

bool optionalFlag(const nlohmann::ordered_json& json, const char* key) {
    const auto* value = jsontext::find(json, key);
    // A missing flag reads as false, but a present 1 or "true" in quotes throws below.
    if (!value)
        return false;
    if (!value->is_boolean())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a boolean");
    return value->get<bool>();
}

// A version is a text; a number or anything else makes the answer unusable.
std::optional<QString> optionalVersion(const nlohmann::ordered_json& json, const char* key) {
    const auto* value = jsontext::find(json, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a version text");
    return QString::fromStdString(value->get<std::string>());
}

} // namespace

AppUpdateInfo AppUpdateInfo::fromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object())
        throw std::invalid_argument("The update answer is not an object");
    AppUpdateInfo info;
    info.hasUpdate = optionalFlag(json, "has_update");
    info.isMandatory = optionalFlag(json, "is_mandatory");
    info.latestVersion = optionalVersion(json, "latest_version").value_or(QStringLiteral("1.1.0"));
    // The running version stands in only when the key is missing; a value of another type has
    // already thrown inside optionalVersion().
    info.currentVersion = optionalVersion(json, "current_version").value_or(AppVersion::current());
    // Notes are treated more leniently than flags: anything but an array leaves the list empty,
    // and array entries keep their order.
    if (const auto* notes = jsontext::find(json, "release_notes"); notes && notes->is_array()) {
        for (const auto& note : *notes)
            info.releaseNotes.append(jsontext::textForm(note));
    }
    info.downloadUrl = jsontext::text(json, "download_url").value_or(UpdateLinks::downloadsPage());
    return info;
}
