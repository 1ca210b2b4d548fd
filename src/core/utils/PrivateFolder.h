#pragma once

#include <QString>

// Creates `path` (and any missing parent) when it does not exist, the folder itself readable by its
// owner only (0700): the data folder holds the store, its key and the session, and whichever of them
// is written first creates it. A folder that exists keeps its mode. False when the folder could not
// be created or made private.
bool ensurePrivateFolder(const QString& path);
