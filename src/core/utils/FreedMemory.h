#pragma once

#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Hands what the process has freed back to the system. The C library keeps freed memory in each
// thread's heap for later allocations, so once a page of ten thousand rows is closed, or a
// ten-megabyte answer has been turned into rows, the process would otherwise stay at its peak.
namespace freedmemory {

// Now, on the calling thread (a worker thread that has just let go of a large answer).
inline void giveBack() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// On a worker thread, so the UI thread never waits for it.
inline void giveBackSoon() {
    QThreadPool::globalInstance()->start([] { giveBack(); });
}

} // namespace freedmemory
