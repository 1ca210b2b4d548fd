#pragma once

#include "core/network/ApiResponse.h"
#include "core/network/NetworkFailure.h"

#include <QString>
#include <exception>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

// What became of a write the client sent. Recorded: a readable answer carried the record. Refused:
// the server said no (4xx), or the request could not be built. Not sent: nothing left this computer
// (the school check held it back, or the server refused the connection); the intent stands as it was
// before this attempt. In doubt: everything else (no answer, a time-out, a connection dropped after
// sending, a 5xx, a success that cannot be read or lacks the record); the server may have carried it
// out.
enum class WriteResult { recorded, refused, notSent, inDoubt };

// A write answered with success whose answer is not the record it should carry: the server may
// well have carried it out.
class UnusableWriteAnswer : public std::runtime_error {
public:
    UnusableWriteAnswer()
        : std::runtime_error("the server accepted the write but its answer is not the record") {}
};

// Whether an answer's object holds the fields a page shows, with the types it shows them as.
using RecordCheck = std::function<bool(const nlohmann::ordered_json& record)>;

// The record of a write's answer: its object, when the body is readable JSON, holds an "id" that
// wireId reads and passes `carries`. Throws UnusableWriteAnswer otherwise.
nlohmann::ordered_json recordOfWriteAnswer(const ApiResponse& response, const RecordCheck& carries = {});

// Whether the server says this answer repeats the one it gave an earlier request with the same
// idempotency key ("Idempotent-Replayed: true").
bool isReplayedAnswer(const ApiResponse& response);

// A non-empty text field, the check most records need beside their id.
bool hasText(const nlohmann::ordered_json& record, const char* field);

// The outcome of a write that threw: refused or in doubt, with what to tell the user.
struct WriteFailure {
    WriteResult result = WriteResult::inDoubt;
    NetworkFailure failure; // failure.message is fit to show
};

// The one rule: a 4xx answer is a refusal, and so is a request that could not be built; a request
// the school check held back or whose connection the server refused was not sent; every other
// failure leaves the outcome in doubt. Each is told for what happened.
WriteFailure writeFailureOf(std::exception_ptr error);
