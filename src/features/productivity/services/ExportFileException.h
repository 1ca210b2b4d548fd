#pragma once

#include "core/errors/AppException.h"

#include <QString>

// A file of an export that cannot be made, read or saved: its kind and a message. what() and the
// detail shown to the user are the text form, "FileSystemException: <message>" or
// "FormatException: <message>".
class ExportFileException : public AppException {
public:
    enum class Kind { fileSystem, format };

    ExportFileException(Kind kind, const QString& message);

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    QString toString() const { return QString::fromUtf8(what()); }

private:
    Kind m_kind;
    QString m_message;
};
