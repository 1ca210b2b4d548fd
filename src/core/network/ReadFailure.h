#pragma once

#include <QString>
#include <exception>

// Why a read gave nothing to show, named for what happened, so a page says which it was.
enum class ReadFailureKind {
    NotReached,  // no answer came: no connection, a time-out, a dropped connection
    ErrorAnswer, // the server answered with an error status
    Unreadable,  // the server answered, but not with what the read expects
    Local,       // this computer could not do the read (its store, a missing service)
};

struct ReadFailure {
    ReadFailureKind kind = ReadFailureKind::Local;
    // The user's words for what happened; the technical text goes to the log.
    QString reason;

    static ReadFailure of(const std::exception& error);
    static ReadFailure of(std::exception_ptr error);

    bool operator==(const ReadFailure&) const = default;
};

// A failure told as met at `service` ("The library server"): not reached, answered with an error,
// or answered with what could not be read. A local failure keeps its own reason.
QString serviceFailureReason(const ReadFailure& failure, const QString& service);
