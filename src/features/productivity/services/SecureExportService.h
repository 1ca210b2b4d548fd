#pragma once

#include "features/productivity/data/models/ExportModels.h"
#include "features/productivity/services/CsvCell.h"

#include <QCoro/QCoroTask>
#include <QFileInfo>
#include <QString>
#include <functional>
#include <memory>

class CancelToken;
class DioClient;

using ExportProgressCallback = std::function<void(const ExportProgress&)>;

// Makes export files for a page: a report the backend compiles (downloaded, checked, then saved)
// or CSV text the page built itself. Each step goes to the progress callback; the outcome comes
// back as an ExportResult, never as an error, except for a request whose dates are out of order.
class SecureExportService final {
    Q_DISABLE_COPY_MOVE(SecureExportService)
public:
    explicit SecureExportService(DioClient& client);

    // GET "/reports/export/" with the request's query into a private temporary file, checked and
    // then saved as "<type>_export_<epoch ms>" with the format's extension. Throws
    // std::invalid_argument before any event when dateFrom lies after dateTo.
    QCoro::Task<ExportResult> executeBackendExport(ExportRequest request, ExportProgressCallback onProgress,
                                                   std::shared_ptr<CancelToken> cancelToken);
    // Saves `rows` as CSV named after `baseFileName`. Never throws.
    QCoro::Task<ExportResult> executeLocalCsvExport(QString baseFileName, ExportProgressCallback onProgress,
                                                    CsvTable rows);

    static void validateRequest(const ExportRequest& request);
    // Throws ExportFileException when the file is missing, under 4 bytes, or begins like an HTML
    // page or a JSON error object.
    static void validateDownloadedFile(const QString& path);
    static QFileInfo resolveDestinationFile(const QString& baseName, ExportFormat format);

private:
    DioClient& m_client;
};
