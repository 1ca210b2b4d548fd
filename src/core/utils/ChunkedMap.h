#pragma once

#include <QList>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>

// The list of `convert(0)` … `convert(count - 1)`, in order, made in chunks that idle threads of
// the global pool share with the calling thread: for turning the thousands of records of a large
// answer into models in a fraction of the time. The calling thread converts too and never waits for
// a chunk that no thread has started, so a busy pool only makes it slower. `convert` is called from
// several threads at once and must only read what it shares; its first exception is rethrown here
// once every started chunk has ended. The result type must be default-constructible.
template <typename Convert>
QList<std::invoke_result_t<Convert&, qsizetype>> mapInChunks(qsizetype count, Convert convert) {
    using Result = std::invoke_result_t<Convert&, qsizetype>;
    constexpr qsizetype kChunk = 256;
    QList<Result> results(count);
    // Shared with the helpers: one that starts after the last chunk was taken touches nothing else.
    struct Work {
        std::atomic<qsizetype> next = 0;
        qsizetype done = 0; // items of ended chunks, under `lock`
        qsizetype count = 0;
        Result* results = nullptr;
        Convert* convert = nullptr;
        std::exception_ptr error;
        std::mutex lock;
        std::condition_variable ended;

        void run() {
            for (;;) {
                const qsizetype begin = next.fetch_add(kChunk);
                if (begin >= count)
                    return;
                const qsizetype end = std::min(count, begin + kChunk);
                std::exception_ptr failure;
                try {
                    for (qsizetype i = begin; i < end; ++i)
                        results[i] = (*convert)(i);
                } catch (...) {
                    failure = std::current_exception();
                }
                const std::lock_guard<std::mutex> guard(lock);
                if (failure && !error)
                    error = failure;
                done += end - begin;
                if (done == count)
                    ended.notify_all();
            }
        }
    };
    auto work = std::make_shared<Work>();
    work->count = count;
    work->results = results.data();
    work->convert = &convert;
    const qsizetype chunks = (count + kChunk - 1) / kChunk;
    const qsizetype helpers = std::min<qsizetype>(chunks, QThread::idealThreadCount()) - 1;
    for (qsizetype i = 0; i < helpers; ++i) {
        if (!QThreadPool::globalInstance()->tryStart([work] { work->run(); }))
            break;
    }
    work->run();
    std::unique_lock<std::mutex> guard(work->lock);
    work->ended.wait(guard, [&] { return work->done == count; });
    if (work->error)
        std::rethrow_exception(work->error);
    return results;
}
