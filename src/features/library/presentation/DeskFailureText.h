#pragma once

#include <QString>
#include <exception>

// What the desk says when a read did not reach the library server, so that a failure never
// looks like "nothing found".
QString readFailureText(std::exception_ptr error);

// The text of a failed write, as the shared error handler words it.
QString writeFailureText(std::exception_ptr error);

// A write that may have been carried out although no usable answer came back (a time-out, a dropped
// connection, an unreadable success answer).
bool writeOutcomeUncertain(std::exception_ptr error);
