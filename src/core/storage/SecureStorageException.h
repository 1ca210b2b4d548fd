#pragma once

#include <QString>
#include <stdexcept>

// The secure store could not be read or written (unreadable, undecryptable or unwritable file).
class SecureStorageException : public std::runtime_error {
public:
    explicit SecureStorageException(const QString& message)
        : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromStdString(what()); }
};
