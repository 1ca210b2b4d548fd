#pragma once

#include <QString>
#include <QtGlobal>

// Moments (milliseconds since the epoch) that name one write each, handed out once on this computer:
// every process of the application that shares the data folder takes them from one file there under
// a lock, so two processes saving in the same millisecond never get the same moment.
namespace UniqueMoments {

// The application's data folder, where the store lives.
QString defaultFolder();

// A moment no earlier than `now` and later than every moment handed out before from `folder`.
// Throws StateError when the folder's file cannot be locked, read or written: a moment that another
// process might also hand out is never given.
qint64 next(qint64 now, const QString& folder = defaultFolder());

} // namespace UniqueMoments
