#pragma once

#include "core/network/ReadState.h"

#include <QString>

// What a page says in place of what a read has not given it.
namespace readwords {

// Why a list `what` names ("The curriculum subjects") is not known: it could not be loaded (and
// why), or it is still being read.
inline QString notKnown(const ReadStatus& read, const QString& what) {
    if (read.failure())
        return QStringLiteral("%1 could not be loaded: %2").arg(what, read.failureReason());
    return QStringLiteral("%1 are still being read.").arg(what);
}

} // namespace readwords
