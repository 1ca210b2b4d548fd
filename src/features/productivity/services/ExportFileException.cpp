/*
 * Builds the exception's text once, as kind name, colon and message, for the base class, and keeps
 * kind and message separately for callers that branch.
 */
#include "features/productivity/services/ExportFileException.h"

namespace {
QString kindText(ExportFileException::Kind kind) {
    return kind == ExportFileException::Kind::format ? QStringLiteral("FormatException")
                                                     : QStringLiteral("FileSystemException");
}
} // namespace

ExportFileException::ExportFileException(Kind kind, const QString& message)
    : AppException(kindText(kind) + QStringLiteral(": ") + message)
    , m_kind(kind)
    , m_message(message) {}
