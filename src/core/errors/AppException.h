#pragma once

#include <QString>
#include <QVariant>
#include <exception>
#include <string>

// Failures the application raises for the user: `detail` is fit to show, `code` is an optional
// machine value (usually absent).
class AppException : public std::exception {
public:
    explicit AppException(QString detail, QVariant code = {});

    const QString& detail() const { return m_detail; }
    const QVariant& code() const { return m_code; }

    // "<Kind>: <detail> (code: <code or null>)"
    QString toString() const;
    const char* what() const noexcept override { return m_what.c_str(); }

protected:
    virtual QString kindName() const { return QStringLiteral("AppException"); }

private:
    QString m_detail;
    QVariant m_code;
    std::string m_what;
};

// Sign-in and session problems.
class AuthException : public AppException {
public:
    using AppException::AppException;

protected:
    QString kindName() const override { return QStringLiteral("AuthException"); }
};

// The server cannot be reached.
class NetworkException : public AppException {
public:
    using AppException::AppException;

protected:
    QString kindName() const override { return QStringLiteral("NetworkException"); }
};

// A resource that may not be handled the way the caller asked (for example cached locally).
class SecurityException : public std::exception {
public:
    explicit SecurityException(QString message);

    const QString& message() const { return m_message; }
    QString toString() const { return QStringLiteral("SecurityException: ") + m_message; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};
