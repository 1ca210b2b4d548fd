#pragma once

#include "core/network/NetworkFailure.h"

#include <QByteArray>
#include <exception>
#include <optional>

class DioException;

// Turns any error of a backend call into a NetworkFailure. Stateless; never throws.
class NetworkErrorHandler {
public:
    NetworkFailure handle(std::exception_ptr error) const;
    NetworkFailure handle(const std::exception& error) const;

    // The server's own explanation in a 400/422 body, if it gives one.
    static std::optional<QString> messageFromBody(const QByteArray& body);
    // Removes bearer tokens and password parameters from a developer-facing text.
    static std::optional<QString> sanitize(const std::optional<QString>& text);

private:
    static NetworkFailure classify(const DioException& error);
};
