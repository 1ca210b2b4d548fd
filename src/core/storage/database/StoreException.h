#pragma once

#include <QString>
#include <stdexcept>

// Base of every error the local store raises. what() carries the same text as message().
class StoreException : public std::runtime_error {
public:
    explicit StoreException(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}

    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// An error reported by the SQLite library, with its extended result code.
class SqliteException : public StoreException {
public:
    SqliteException(int code, const QString& message)
        : StoreException(message + QStringLiteral(" (code ") + QString::number(code) + QLatin1Char(')'))
        , m_code(code) {}

    int code() const { return m_code; }
    int primaryCode() const { return m_code & 0xff; }

private:
    int m_code;
};

// A change-set refused before it was written; nothing was written by it.
class InvalidDataException : public StoreException {
public:
    using StoreException::StoreException;
};
