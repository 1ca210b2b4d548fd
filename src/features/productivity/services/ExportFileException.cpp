#include "features/productivity/services/ExportFileException.h"

namespace {
QString kindName(ExportFileException::Kind kind) {
    return kind == ExportFileException::Kind::format ? QStringLiteral("FormatException")
                                                     : QStringLiteral("FileSystemException");
}
} // namespace

ExportFileException::ExportFileException(Kind kind, const QString& message)
    : std::runtime_error((kindName(kind) + QStringLiteral(": ") + message).toStdString())
    , m_kind(kind)
    , m_message(message) {}
