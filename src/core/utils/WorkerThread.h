#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Runs `work` on a thread of the global pool and resumes the awaiting coroutine on its own thread
// with the result, or rethrows there what `work` threw. For conversions of large answers that would
// otherwise hold the UI thread: `work` must own everything it reads (take it by value) and touch no
// QObject, widget or model; the caller swaps the result in once it resumes.
template <typename Work> QCoro::Task<std::invoke_result_t<Work&>> onWorkerThread(Work work) {
    using Result = std::invoke_result_t<Work&>;
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    // Shared with the worker, so the result has a home even if the awaiting frame went first.
    auto outcome = std::make_shared<Outcome>();
    QFuture<void> done = QtConcurrent::run([outcome, work = std::move(work)]() mutable {
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
    });
    co_await done;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return std::move(*outcome->value);
}

// Lets go of `value` on a thread of the global pool: freeing thousands of records takes the UI
// thread tens of milliseconds. Only the last reference frees anything, so the caller hands over
// what nothing on screen still shares.
template <typename Value> void releaseOnWorkerThread(Value value) {
    QThreadPool::globalInstance()->start(
        [held = std::move(value)]() mutable { Value gone = std::move(held); });
}
