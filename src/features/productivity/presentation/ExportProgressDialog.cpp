/*
 * Runs an export while a modal sheet reports on it, and gives the caller the outcome. One
 * cancellation token is shared by the sheet and the task. Progress travels from the task through a
 * callback into the sheet, which redraws itself from the newest event. Cancelling travels the
 * other way, through the token, and closes the sheet at once, yet the caller's coroutine goes on
 * waiting until the task itself ends.
 */
#include "features/productivity/presentation/ExportProgressDialog.h"

#include "core/network/RequestOptions.h"
#include "features/productivity/presentation/ExportDialogText.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ProgressRing.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

namespace {

constexpr int kProgressWidth = 420;
// The bar takes whole numbers, so a thousand steps let it move by a tenth of a percent.
constexpr int kBarSteps = 1000;

} // namespace

QCoro::Task<ExportResult> ExportProgressDialog::runWithProgress(QWidget* context, ExportTask task,
                                                                QString title) {
    auto cancelToken = std::make_shared<CancelToken>();
    // The sheet can be gone before the task ends, so both the callback and the code after the
    // await test this guarded pointer before using it.
    const QPointer<ExportProgressDialog> dialog = new ExportProgressDialog(context, title, cancelToken);
    dialog->open();

    ExportProgressCallback onProgress = [dialog](const ExportProgress& progress) {
        if (dialog)
            dialog->setProgress(progress);
    };
    // Filled only when the task returns normally. Past the rethrow below there was no error, so it
    // holds a value there.
    std::optional<ExportResult> result;
    std::exception_ptr error;
    // Calling the task and awaiting it both sit inside the try, so an exception thrown before the
    // first suspension closes the sheet too. The error is kept until the sheet is closed and only
    // then passed on.
    try {
        QCoro::Task<ExportResult> running = task(onProgress, cancelToken);
        result = co_await std::move(running);
    } catch (...) {
        error = std::current_exception();
    }
    // Closed once: "Cancel Export" may have closed it already. A sheet left open after its task
    // ended would show stale progress over whatever replaced the page, so it closes even then.
    if (dialog && !dialog->isFinished())
        dialog->done(1);
    if (error)
        std::rethrow_exception(error);
    co_return std::move(*result);
}

ExportProgressDialog::ExportProgressDialog(QWidget* context, const QString& title,
                                           std::shared_ptr<CancelToken> cancelToken)
    : OverlayDialog(context, kProgressWidth + 48)
    , m_cancelToken(std::move(cancelToken))
    , m_progress{ExportStatus::validating, 0.0, 0, 0, QStringLiteral("Initializing export task...")} {
    setObjectName(QStringLiteral("ExportProgressDialog"));
    // A click outside would not pass through cancelExport(), which is where the token is
    // cancelled.
    setDismissOnOutsideClick(false);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(new ProgressRing(20, &ThemeColors::primary, panel()));
    auto* titleLabel = exportDialogLabel(QString(), 16, true, panel());
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setText(title);
    titleLabel->setWordWrap(true);
    titleRow->addWidget(titleLabel, 1);
    panelLayout()->addLayout(titleRow);

    m_bar = new QProgressBar(panel());
    m_bar->setObjectName(QStringLiteral("exportProgressBar"));
    m_bar->setFixedHeight(6);
    m_bar->setTextVisible(false);
    panelLayout()->addWidget(m_bar);

    m_message = exportDialogLabel(QString(), 12, false, panel());
    m_message->setObjectName(QStringLiteral("exportProgressMessage"));
    m_message->setWordWrap(true);
    panelLayout()->addWidget(m_message);

    m_percent = exportDialogLabel(QString(), 11, true, panel());
    m_percent->setObjectName(QStringLiteral("exportProgressPercent"));
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    themedstyle::set(m_percent, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(AppTheme::css(theme.textMuted));
    });
    panelLayout()->addWidget(m_percent);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel Export"), panel());
    cancel->setObjectName(QStringLiteral("exportCancelButton"));
    cancel->setProperty("variant", "outlined");
    connect(cancel, &QPushButton::clicked, this, &ExportProgressDialog::cancelExport);
    actions->addWidget(cancel);
    panelLayout()->addLayout(actions);
    // Needs the bar and labels built above. The starting progress has zero bytes, so the sheet
    // opens with a busy bar and no percentage.
    refresh();
}

void ExportProgressDialog::setProgress(const ExportProgress& progress) {
    m_progress = progress;
    refresh();
}

// Both counts must be positive: an unknown total, or a known one before the first byte has
// arrived, still counts as indeterminate.
bool ExportProgressDialog::isDeterminate() const {
    return m_progress.totalBytes > 0 && m_progress.receivedBytes > 0;
}

void ExportProgressDialog::refresh() {
    const bool determinate = isDeterminate();
    if (determinate) {
        m_bar->setRange(0, kBarSteps);
        // The fraction is clamped before scaling so that the value stays within the bar's range:
        // 0.456 becomes step 456, and 1.2 becomes 1000.
        m_bar->setValue(int(std::lround(qBound(0.0, m_progress.fraction, 1.0) * kBarSteps)));
    } else {
        m_bar->setRange(0, 0); // a busy indicator
    }
    m_message->setText(m_progress.message.isEmpty() ? QStringLiteral("Processing data export...")
                                                    : m_progress.message);
    // Without byte counts a percentage would mean nothing, so the label is hidden, though its text
    // is still written. A fraction of 0.456 reads "46%".
    m_percent->setVisible(determinate);
    m_percent->setText(QString::number(std::lround(m_progress.fraction * 100.0)) + QLatin1Char('%'));
}

void ExportProgressDialog::cancelExport() {
    // A second click on a sheet that has already closed must not cancel the token again.
    if (isFinished())
        return;
    m_cancelToken->cancel(QString::fromLatin1(kCancelReason));
    reject();
}

// Accepting Esc consumes the key, so neither the base class nor a parent widget gets to act on it.
void ExportProgressDialog::keyPressEvent(QKeyEvent* event) {
    // Esc does not close it: only "Cancel Export" or the end of the task does.
    if (event->key() == Qt::Key_Escape)
        return event->accept();
    OverlayDialog::keyPressEvent(event);
}
