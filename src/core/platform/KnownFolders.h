#pragma once

#include <QString>
#include <functional>
#include <optional>

// The user's downloads and documents folders and the temporary folder, as the platform names
// them. Tests point them into a temporary folder of their own (Qt's test mode leaves downloads in
// the real home folder).
class KnownFolders final {
public:
    KnownFolders() = delete;

    enum class Folder { downloads, documents, temporary };

    // The folder's path, or nothing when the platform names none. A resolver may also throw.
    static std::optional<QString> path(Folder folder);

    using Resolver = std::function<std::optional<QString>(Folder)>;
    // Replaces the platform's answers (an empty resolver restores them); gives back the one before.
    static Resolver setResolver(Resolver resolver);
};
