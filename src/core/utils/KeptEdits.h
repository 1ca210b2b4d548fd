#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Unsaved edits in a form that outlives the page holding them: a session the server ends keeps
// them on this computer for the same user and school, and a page of the same kind takes them back
// after the next sign-in.
struct KeptEdits {
    QString kind;                 // the kind of page that holds them ("attendance.register")
    QString route;                // where that page was shown; filled in by whoever keeps them
    QString summary;              // what they are, in the user's words
    nlohmann::ordered_json edits; // the page's own form of them

    nlohmann::ordered_json toJson() const;
    // None for a value that is not kept edits.
    static std::optional<KeptEdits> fromJson(const nlohmann::ordered_json& json);

    bool operator==(const KeptEdits&) const = default;
};
