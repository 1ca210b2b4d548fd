#pragma once

#include <QString>
#include <stdexcept>

// An operation called in the wrong state ("Select a term first."). Its text is written for the user;
// other logic errors carry developer text and are never shown.
class StateError : public std::logic_error {
public:
    explicit StateError(const QString& message)
        : std::logic_error(message.toStdString()) {}
};
