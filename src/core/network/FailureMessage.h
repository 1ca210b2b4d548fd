#pragma once

#include "core/network/NetworkFailure.h"

#include <QString>
#include <exception>

// What the office reads about any failure: the error mapping's message, a refused entry's fields in
// words with the server's reason, and a plain statement when the server was not reached or its
// answer could not be read. The technical text goes to the log, never to the user.
NetworkFailure userFailureOf(std::exception_ptr error);
NetworkFailure userFailureOf(const std::exception& error);
QString failureMessage(std::exception_ptr error);
QString failureMessage(const std::exception& error);
