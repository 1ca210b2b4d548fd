#pragma once

#include "support/LoadedMachine.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>

// Runs a coroutine to its end inside a nested event loop and hands back its result, rethrowing
// its exception. QCoro::waitFor drops exceptions, which would hide the very failures tests check.
namespace testing_detail {
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T>* result, std::exception_ptr* error, bool* done,
                      QEventLoop* loop) {
    try {
        result->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

inline QCoro::Task<> captureVoid(QCoro::Task<> task, std::exception_ptr* error, bool* done,
                                 QEventLoop* loop) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

inline void runLoop(QEventLoop& loop, const bool& done, std::chrono::milliseconds timeout) {
    if (done)
        return;
    QTimer::singleShot(timeout, &loop, [&loop] { loop.quit(); });
    loop.exec();
    // The coroutine still points at this frame's locals, so there is no safe way to go on.
    if (!done)
        qFatal("awaitTask: the coroutine did not finish within %lld ms",
               static_cast<long long>(timeout.count()));
}
} // namespace testing_detail

template <typename T>
T awaitTask(QCoro::Task<T> task,
            std::chrono::milliseconds timeout = std::chrono::milliseconds(kLoadedMachineWaitMs)) {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto runner = testing_detail::capture<T>(std::move(task), &result, &error, &done, &loop);
    testing_detail::runLoop(loop, done, timeout);
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<> task,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(kLoadedMachineWaitMs)) {
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto runner = testing_detail::captureVoid(std::move(task), &error, &done, &loop);
    testing_detail::runLoop(loop, done, timeout);
    if (error)
        std::rethrow_exception(error);
}

// Awaits a task that must fail with E and hands back the exception; a success or another kind of
// failure throws, which QtTest reports as a failure of the test.
template <typename E, typename T>
E awaitFailure(QCoro::Task<T> task,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(kLoadedMachineWaitMs)) {
    try {
        awaitTask(std::move(task), timeout);
    } catch (const E& error) {
        return error;
    }
    throw std::logic_error("the awaited task was expected to fail but succeeded");
}
