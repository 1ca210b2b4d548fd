#pragma once

#include "core/network/ReadFailure.h"

#include <QString>

// What a desk read says it was built without a library repository: "The library is not available
// on this computer."
inline const QString kLibraryService = QStringLiteral("The library");

// What the desk says when one of its reads failed, named for what happened: the library server was
// not reached, answered with an error, or gave an answer the desk could not read. So a failure
// never looks like "nothing found".
QString libraryFailureReason(const ReadFailure& failure);
