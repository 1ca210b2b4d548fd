#pragma once

#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Hands what the process has freed back to the system. The C library keeps freed memory in each
// thread's heap for later allocations, so once a page of ten thousand rows is closed the process
// would otherwise stay at its peak. Not after every large answer: the next one would page-fault on
// fresh memory, which costs more than its parse.
namespace freedmemory {

// On a worker thread, so the UI thread never waits for it.
inline void giveBackSoon() {
    QThreadPool::globalInstance()->start([] {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
}

} // namespace freedmemory
