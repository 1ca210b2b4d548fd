#include "core/updater/AppUpdateInfo.h"

#include "core/updater/AppVersion.h"
#include "core/updater/UpdateLinks.h"
#include "core/utils/JsonText.h"

#include <stdexcept>

namespace {

bool optionalFlag(const nlohmann::ordered_json& json, const char* key) {
    const auto* value = jsontext::find(json, key);
    if (!value)
        return false;
    if (!value->is_boolean())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a boolean");
    return value->get<bool>();
}

} // namespace

AppUpdateInfo AppUpdateInfo::fromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object())
        throw std::invalid_argument("The update answer is not an object");
    AppUpdateInfo info;
    info.hasUpdate = optionalFlag(json, "has_update");
    info.isMandatory = optionalFlag(json, "is_mandatory");
    info.latestVersion = jsontext::text(json, "latest_version").value_or(QStringLiteral("1.1.0"));
    info.currentVersion = jsontext::text(json, "current_version").value_or(AppVersion::current());
    if (const auto* notes = jsontext::find(json, "release_notes"); notes && notes->is_array()) {
        for (const auto& note : *notes)
            info.releaseNotes.append(jsontext::textForm(note));
    }
    info.downloadUrl = jsontext::text(json, "download_url").value_or(UpdateLinks::downloadsPage());
    return info;
}
