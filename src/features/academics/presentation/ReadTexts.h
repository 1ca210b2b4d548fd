#pragma once

#include "core/network/ReadState.h"

#include <QString>

// What the academic pages say where a read's content would be, while the read has not given it.
namespace readtexts {

// What a picker whose choices come from `read` says while nothing is chosen, in the words `what`
// names ("classes"): that they are being read, that they could not be, or that the school has none.
// Nothing while nobody reads them, or while it holds choices.
inline QString pickerPlaceholder(const ReadStatus& read, int choices, const QString& what) {
    if (choices > 0)
        return {};
    switch (read.phase()) {
    case ReadStatus::Phase::Idle:
        return {};
    case ReadStatus::Phase::Reading:
        return QStringLiteral("Loading %1…").arg(what);
    case ReadStatus::Phase::Failed:
        return QStringLiteral("Could not load %1").arg(what);
    case ReadStatus::Phase::Read:
        return QStringLiteral("No %1").arg(what);
    }
    return {};
}

// Why a list `what` names ("The curriculum subjects") is not known: it could not be loaded (and
// why), or it is still being read.
inline QString notKnown(const ReadStatus& read, const QString& what) {
    if (read.failure())
        return QStringLiteral("%1 could not be loaded: %2").arg(what, read.failureReason());
    return QStringLiteral("%1 are still being read.").arg(what);
}

} // namespace readtexts
