#pragma once

#include "features/productivity/data/models/ExportModels.h"
#include "features/productivity/services/SecureExportService.h"
#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

class CancelToken;
class QLabel;
class QProgressBar;

// Runs one export task under a modal sheet that shows its newest progress event and offers
// "Cancel Export". The sheet ignores Esc and clicks outside it.
class ExportProgressDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportProgressDialog)

public:
    // Make it a plain lambda that copies what it needs and returns the service's task, e.g.
    // [request](ExportProgressCallback progress, std::shared_ptr<CancelToken> token) {
    //     return sl<SecureExportService>().executeBackendExport(request, progress, token); }
    // (not a lambda coroutine: its captures would die while it is suspended).
    using ExportTask = std::function<QCoro::Task<ExportResult>(ExportProgressCallback onProgress,
                                                               std::shared_ptr<CancelToken> cancelToken)>;

    static constexpr const char* kCancelReason = "User cancelled export";

    // Opens the sheet over `context`'s window, runs the task with a progress callback and a fresh
    // cancellation token, closes the sheet when the task ends (unless "Cancel Export" closed it
    // already) and returns the task's result, or passes its error on.
    static QCoro::Task<ExportResult> runWithProgress(QWidget* context, ExportTask task, QString title);

    const ExportProgress& progress() const { return m_progress; }
    void setProgress(const ExportProgress& progress);
    bool isDeterminate() const;
    // Cancels the token with kCancelReason and closes the sheet at once.
    void cancelExport();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ExportProgressDialog(QWidget* context, const QString& title, std::shared_ptr<CancelToken> cancelToken);
    void refresh();

    std::shared_ptr<CancelToken> m_cancelToken;
    ExportProgress m_progress;
    QProgressBar* m_bar = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_percent = nullptr;
};
