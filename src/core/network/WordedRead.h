#pragma once

#include "core/network/ReadState.h"

#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

// One whole read into `state`, as ReadState::read, with the failure told in the page's own words:
// `words` gets the failure as ReadFailure::of names it and returns the reason the page shows (its
// kind is kept). True when this read's answer landed.
template <typename T, typename Fetch, typename Words>
QCoro::Task<bool> readWorded(ReadState<T>* state, Fetch fetch, Words words) {
    QPointer<ReadStatus> alive(state);
    const qint64 ticket = state->begin();
    std::optional<T> answer;
    std::optional<ReadFailure> failure;
    try {
        QCoro::Task<T> task = fetch();
        answer = co_await std::move(task);
    } catch (const std::exception& error) {
        failure = ReadFailure::of(error);
    } catch (...) {
        failure = ReadFailure::of(std::current_exception());
    }
    if (!alive)
        co_return false;
    if (failure) {
        ReadFailure told{failure->kind, words(*failure)};
        co_return state->fail(ticket, std::move(told));
    }
    co_return state->succeed(ticket, std::move(*answer));
}
