#pragma once

#include "core/network/DioException.h"
#include "core/network/RequestOptions.h"

#include <memory>

// One read's token, handed by its read state to its fetch and by the fetch to every request it
// makes: a read given up (a newer read of its state, forget(), the state's end) aborts the GETs
// that carry it, and each step of the read after an await checks it, so a read given up asks
// nothing more and lands nothing. A default token belongs to no read and is never given up.
// Writes never carry it: a write is not cut off with the read that happened to start it.
class ReadToken final {
public:
    ReadToken() = default;
    explicit ReadToken(std::shared_ptr<CancelToken> token)
        : m_token(std::move(token)) {}

    bool isGivenUp() const { return m_token && m_token->isCancelled(); }
    // Throws ReadGivenUp once the read was given up; a step after an await calls it before it asks
    // anything more.
    void check() const;
    // What a GET carries to be aborted with the read; null for no read.
    const std::shared_ptr<CancelToken>& cancelToken() const { return m_token; }

private:
    std::shared_ptr<CancelToken> m_token;
};

// A read's step not taken because the read was given up: a cancellation, neither answered nor
// unanswered.
class ReadGivenUp final : public DioException {
public:
    ReadGivenUp();

    static inline const QString message = QStringLiteral("The read was given up.");
};
