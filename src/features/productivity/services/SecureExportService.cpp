/*
 * Produces export files in two ways and reports each step through an optional callback. The
 * backend path checks the dates, downloads into a private temporary file, inspects what arrived
 * and only then moves it to its destination. The local path turns rows into CSV bytes in memory
 * and saves them directly, with no temporary file and no way to cancel. Both paths end in one
 * final event, completed, failed or, for a download, cancelled, followed by the matching
 * ExportResult. The service keeps no state between exports except the reference to the client,
 * which must outlive it.
 */
#include "features/productivity/services/SecureExportService.h"

#include "core/network/DioClient.h"
#include "core/network/FailureMessage.h"
#include "features/productivity/services/ExportFileException.h"
#include "features/productivity/services/FileHandlingService.h"
#include "features/productivity/services/TemporaryExportFile.h"
#include "features/productivity/services/UniversalExportService.h"

#include <QDateTime>
#include <QFile>
#include <stdexcept>

namespace {

// A 3-byte file is refused and a 4-byte one passes, so a UTF-8 byte order mark with nothing after
// it, 3 bytes long, counts as empty.
constexpr qint64 kMinimumFileBytes = 4;
// How much of the file is searched for an error answer; a large export is not read whole for it.
constexpr qint64 kHeaderBytes = 512;

void report(const ExportProgressCallback& onProgress, ExportStatus status, double fraction, qint64 received,
            qint64 total, const QString& message) {
    // Calling an empty std::function would throw std::bad_function_call, so an export without a
    // callback simply sends no events.
    if (onProgress)
        onProgress(ExportProgress{status, fraction, received, total, message});
}

// Counts 1024 bytes to the kilobyte and keeps one decimal: 1536 bytes become "1.5".
QString kilobytes(qint64 bytes) {
    return QString::number(double(bytes) / 1024.0, 'f', 1);
}

// A downloading event for `received` of `total` bytes (total 0 or below: not announced).
void reportChunk(const ExportProgressCallback& onProgress, qint64 received, qint64 total) {
    if (total >= 1) {
        // With 524288 of 2097152 bytes the fraction is 0.25 and the text ends in "512.0 KB /
        // 2048.0 KB". The bound holds the fraction at 1.0 if more arrives than was announced.
        const double fraction = qBound(0.0, double(received) / double(total), 1.0);
        report(onProgress, ExportStatus::downloading, fraction, received, total,
               QStringLiteral("Downloading export: ") + kilobytes(received) + QStringLiteral(" KB / ") +
                   kilobytes(total) + QStringLiteral(" KB"));
        return;
    }
    // Without an announced total no share can be computed, so the fraction stays at 0.5 and only
    // the received amount in the text grows.
    report(onProgress, ExportStatus::downloading, 0.5, received, total,
           QStringLiteral("Downloading export: ") + kilobytes(received) + QStringLiteral(" KB"));
}

// Only 403 and 401 get a text of their own, because the user can act on them; other transport
// failures take their wording from failureMessage.
QString transportFailureText(const DioException& error) {
    if (error.statusCode() == 403)
        return QStringLiteral("Access Denied: You are not authorised to export this report. Ask your "
                              "administrator for export permission.");
    if (error.statusCode() == 401)
        return QStringLiteral("Session Expired: Please re-authenticate before exporting records.");
    return QStringLiteral("Export failed: ") + failureMessage(error);
}

ExportFileException formatError(const QString& message) {
    return ExportFileException(ExportFileException::Kind::format, message);
}

} // namespace

SecureExportService::SecureExportService(DioClient& client)
    : m_client(client) {}

void SecureExportService::validateRequest(const ExportRequest& request) {
    // The order matters only when both dates are set; an open-ended range passes, and so does a
    // range of a single day, since equal values are not refused.
    if (request.dateFrom && request.dateTo && *request.dateFrom > *request.dateTo)
        throw std::invalid_argument("Start date cannot be after end date.");
}

void SecureExportService::validateDownloadedFile(const QString& path) {
    QFile file(path);
    // Tested before the size, because QFile gives 0 as the size of a missing file and the failure
    // would then be called a corrupted download.
    if (!file.exists())
        throw ExportFileException(ExportFileException::Kind::fileSystem,
                                  QStringLiteral("Temporary export artifact was not created on disk."));
    if (file.size() < kMinimumFileBytes)
        throw formatError(
            QStringLiteral("Downloaded export artifact is empty or corrupted (under 4 bytes)."));
    if (!file.open(QIODevice::ReadOnly))
        throw ExportFileException(ExportFileException::Kind::fileSystem,
                                  QStringLiteral("Cannot read the downloaded export: ") + file.errorString());
    // One character per byte, so a multi-byte sequence cannot hide a pattern.
    const QString header = QString::fromLatin1(file.read(kHeaderBytes)).toLower();
    // The patterns are lower case because the header was lowered. They match anywhere in the bytes
    // read, so white space or a byte order mark in front of an error page makes no difference.
    for (const char* pattern : {"<!doctype html", "<html", "{\"detail\":", "{\"error\":"}) {
        if (header.contains(QLatin1String(pattern)))
            throw formatError(QStringLiteral("Server returned an HTML or JSON error response instead of the "
                                             "requested export attachment."));
    }
}

QFileInfo SecureExportService::resolveDestinationFile(const QString& baseName, ExportFormat format) {
    return FileHandlingService::resolveDestinationFile(baseName, format);
}

QCoro::Task<ExportResult>
SecureExportService::executeBackendExport(ExportRequest request, ExportProgressCallback onProgress,
                                          std::shared_ptr<CancelToken> cancelToken) {
    // Stands outside the try block, so its std::invalid_argument reaches whoever awaits the task
    // instead of becoming a failure result.
    validateRequest(request);
    report(onProgress, ExportStatus::validating, 0.0, 0, 0,
           QStringLiteral("Validating export criteria and security permissions..."));

    // Declared before the try block so that the code after the handlers can remove the file too.
    // It stays null when creating the temporary file itself failed.
    std::unique_ptr<TemporaryExportFile> temporary;
    bool cancelled = false;
    QString failureText;
    try {
        temporary = std::make_unique<TemporaryExportFile>(request.category);
        report(onProgress, ExportStatus::requesting, 0.1, 0, 0,
               QStringLiteral("Requesting authenticated server-side report compilation..."));

        const QString path = QStringLiteral("/reports/export/");
        const QueryParams query = request.toQueryParams();
        // The callback is captured by value, so the transfer holds its own copy for as long as it
        // reports chunks.
        std::function<void(qint64, qint64)> onChunk = [onProgress](qint64 received, qint64 total) {
            reportChunk(onProgress, received, total);
        };
        QCoro::Task<> transfer = m_client.download(path, temporary->path(), query, onChunk, cancelToken);
        co_await std::move(transfer);

        // The check must come before the move: a refused file then never appears at the
        // destination under an export's name.
        validateDownloadedFile(temporary->path());
        const QString baseName = typeCode(request.category).toLower() + QStringLiteral("_export_") +
                                 QString::number(QDateTime::currentMSecsSinceEpoch());
        const QFileInfo destination = resolveDestinationFile(baseName, request.format);
        const qint64 size = FileHandlingService::moveFile(temporary->path(), destination.filePath());
        // Safe to drop only after the move, since this deletes the private folder with anything
        // still in it. It also comes before the completed event, so listeners hear of success once
        // the temporary folder is gone.
        temporary.reset();
        report(onProgress, ExportStatus::completed, 1.0, size, size,
               QStringLiteral("Export completed successfully."));
        co_return ExportResult::saved(destination, size);
    } catch (const DioException& error) {
        // Both signs are needed: a transfer that ended as cancelled while the caller's own token
        // was not cancelled is reported as a failure, not as the user's choice.
        cancelled = error.type() == DioExceptionType::cancel && cancelToken && cancelToken->isCancelled();
        failureText = transportFailureText(error);
    } catch (const std::exception& error) {
        failureText = QStringLiteral("Export failed: ") + failureMessage(error);
    }

    // Removes a partial or refused download before the final event goes out; on a null pointer
    // this does nothing.
    temporary.reset();
    if (cancelled) {
        report(onProgress, ExportStatus::cancelled, 0.0, 0, 0, QStringLiteral("Export cancelled by user."));
        co_return ExportResult::failure(QStringLiteral("Export operation was cancelled by user."));
    }
    report(onProgress, ExportStatus::failed, 0.0, 0, 0, failureText);
    co_return ExportResult::failure(failureText);
}

// Building the text, choosing the destination and writing all lie inside the try block, so a
// standard exception from any of them becomes a failed event and a failure result with the same
// text.
QCoro::Task<ExportResult> SecureExportService::executeLocalCsvExport(QString baseFileName,
                                                                     ExportProgressCallback onProgress,
                                                                     CsvTable rows) {
    report(onProgress, ExportStatus::requesting, 0.3, 0, 0,
           QStringLiteral("Compiling sanitized CSV records with formula protection..."));
    QString failureText;
    try {
        const QByteArray bytes = UniversalExportService::buildCsv(rows).toUtf8();
        const QFileInfo destination = resolveDestinationFile(baseFileName, ExportFormat::csv);
        const qint64 size = FileHandlingService::saveFile(destination.filePath(), bytes);
        report(onProgress, ExportStatus::completed, 1.0, size, size,
               QStringLiteral("Local CSV export completed successfully."));
        co_return ExportResult::saved(destination, size);
    } catch (const std::exception& error) {
        failureText = QStringLiteral("Local CSV export failed: ") + failureMessage(error);
    }
    report(onProgress, ExportStatus::failed, 0.0, 0, 0, failureText);
    co_return ExportResult::failure(failureText);
}
