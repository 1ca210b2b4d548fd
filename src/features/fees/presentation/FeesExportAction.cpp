/*
 * Carries one export from a choice on the sheet to a file and a snack bar. openSheet reads what
 * the page has not read yet, then shows the rows worded by optionsOf; the chosen row indexes
 * exportsOf, whose entry goes to exportSecurely. That confirms the request, runs
 * exportWithFallback under the progress dialog and reports the result. The page can be destroyed
 * during an await, taking this object with it, so a QPointer is tested before members are used
 * again. exportsOf and optionsOf must list the same exports in the same order.
 */
#include "features/fees/presentation/FeesExportAction.h"

#include "core/di/ServiceLocator.h"
#include "core/errors/StateError.h"
#include "core/network/FailureMessage.h"
#include "core/utils/DisplayText.h"
#include "features/fees/presentation/FeesExportSheet.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/presentation/FeesPageParts.h"
#include "features/fees/services/FeeReads.h"
#include "features/fees/services/FinancialCsvReader.h"
#include "features/fees/services/FinancialExportService.h"
#include "features/productivity/presentation/ExportConfirmationDialog.h"
#include "features/productivity/presentation/ExportProgressDialog.h"
#include "features/productivity/services/SecureExportService.h"
#include "ui/widgets/SnackBar.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcFeesExport, "app.fees.export")

namespace {

const QColor kSummaryPurple(0x9C, 0x27, 0xB0);
const QColor kReceivablesOrange(0xFF, 0x98, 0x00);

// What one sheet row exports: the category to confirm, the fallback's file name and the builder of
// its CSV.
struct Export {
    ExportCategory category;
    QString fileName;
    FeesExportAction::CsvBuilder build;
};

// Each builder reads the page when it runs, so the fallback saves what the page holds by then. A
// list or report that is not known saves nothing, rather than an empty sheet that reads as none.
QList<Export> exportsOf(FeesPage& page) {
    // A builder can run long after the sheet has closed, so it holds the page weakly; once the
    // page is gone it returns an empty string, which exportWithFallback treats as nothing to save.
    const QPointer<FeesPage> at(&page);
    // Turns a capture-free writer into a CsvBuilder. The writer is a plain function pointer, so it
    // sees the page only through the reads handed to it when it is called.
    const auto sheet = [at](QString (*write)(const FinancialExportService&, const FeeReads&)) {
        return [at, write] { return at ? write(sl<FinancialExportService>(), at->reads()) : QString(); };
    };
    return {
        {ExportCategory::fees, QStringLiteral("fee_invoices_export.csv"),
         sheet([](const FinancialExportService& csv, const FeeReads& reads) {
             return reads.invoices()->isKnown() ? csv.exportInvoicesToCsv(*reads.invoices()->value())
                                                : QString();
         })},
        {ExportCategory::fees, QStringLiteral("fee_payments_export.csv"),
         sheet([](const FinancialExportService& csv, const FeeReads& reads) {
             return reads.payments()->isKnown() ? csv.exportPaymentsToCsv(*reads.payments()->value())
                                                : QString();
         })},
        {ExportCategory::fees, QStringLiteral("outstanding_receivables_aging.csv"),
         sheet([](const FinancialExportService& csv, const FeeReads& reads) {
             return reads.receivables()->isKnown() ? csv.exportReceivablesToCsv(*reads.receivables()->value())
                                                   : QString();
         })},
        {ExportCategory::finance, QStringLiteral("financial_statement_summary.csv"),
         sheet([](const FinancialExportService& csv, const FeeReads& reads) {
             return reads.reports()->isKnown()
                        ? csv.exportFinancialSummaryToCsv(reads.reports()->value()->summary)
                        : QString();
         })},
    };
}

// "12 invoices", or "— invoices" for a count that was not read.
QString countedOrUnknown(const std::optional<int>& count, QStringView noun) {
    return count ? display::counted(*count, noun)
                 : display::kUnknown.toString() + u' ' + display::noun(0, noun);
}

QList<FeesExportSheet::Option> optionsOf(const FeeReads& reads) {
    // A count of a list that could not be read is unknown, never 0.
    const ReadState<OutstandingReceivablesModel>& receivables = *reads.receivables();
    // The count is the report's own total; without a report it stays empty and countedOrUnknown
    // prints the dash.
    const std::optional<int> unpaid = receivables.isKnown()
                                          ? std::optional<int>(int(receivables.value()->totalInvoicesCount))
                                          : std::nullopt;
    const ReadState<FeeReportsRead>& reports = *reads.reports();
    const QString period = reports.isKnown() ? feesparts::periodText(reports.value()->summary.startDate,
                                                                     reports.value()->summary.endDate)
                                             : QString();
    return {
        {QStringLiteral("receipt"), QColor(0x0F, 0x62, 0xFE), QStringLiteral("Export Fee Invoices"),
         countedOrUnknown(knownCount(*reads.invoices()), u"invoice") +
             QStringLiteral(" matching active filters")},
        {QStringLiteral("payments"), QColor(0x4C, 0xAF, 0x50), QStringLiteral("Export Fee Payments Ledger"),
         countedOrUnknown(knownCount(*reads.payments()), u"transaction") + QStringLiteral(" recorded")},
        {QStringLiteral("pending_actions"), kReceivablesOrange,
         QStringLiteral("Export Outstanding Receivables & Aging"),
         countedOrUnknown(unpaid, u"overdue / unpaid item")},
        {QStringLiteral("analytics"), kSummaryPurple,
         QStringLiteral("Export Executive Financial Summary Statement"), period},
    };
}

// The backend export; only if it throws (it could not even start), the page's own CSV instead,
// read back into cells so the pipeline's encoder writes the file.
QCoro::Task<ExportResult> exportWithFallback(SecureExportService* service, ExportRequest request,
                                             FeesExportAction::CsvBuilder build, QString fileName,
                                             ExportProgressCallback onProgress,
                                             std::shared_ptr<CancelToken> cancelToken) {
    try {
        // onProgress is not moved here, as the fallback below still needs it.
        QCoro::Task<ExportResult> backend = service->executeBackendExport(request, onProgress, cancelToken);
        // Awaited inside the try, so an exception thrown while the task runs leads to the fallback
        // as well; a result that merely reports a failure is returned as it is.
        co_return co_await std::move(backend);
    } catch (const std::exception& error) {
        qCWarning(lcFeesExport) << "The backend export did not start; saving the local CSV:" << error.what();
    }
    // Reached only after the backend threw. The fallback stands outside the handler because C++
    // allows no co_await in a catch block.
    const QString csv = build();
    if (csv.isEmpty())
        throw StateError(QStringLiteral("The export could not be made on the server, and this page has not "
                                        "read what it would save."));
    CsvTable rows = financialcsv::readRows(csv);
    QString baseName = fileName;
    // The local export gets the name without its extension: fee_payments_export.csv becomes
    // fee_payments_export.
    if (baseName.endsWith(QLatin1String(".csv")))
        baseName.chop(4);
    QCoro::Task<ExportResult> local = service->executeLocalCsvExport(baseName, onProgress, std::move(rows));
    co_return co_await std::move(local);
}

// The size is divided by 1024 and kept to one decimal: 1536 bytes reads as 1.5 KB.
QString savedText(const ExportResult& result) {
    return QStringLiteral("Export successful: ") + result.fileName + QStringLiteral(" (") +
           QString::number(double(result.fileSizeBytes) / 1024.0, 'f', 1) + QStringLiteral(" KB)");
}

} // namespace

// As a child of the page it is destroyed along with it, so m_page stays valid for as long as this
// object is in use.
FeesExportAction::FeesExportAction(FeesPage& page)
    : QObject(&page)
    , m_page(page) {}

QCoro::Task<> FeesExportAction::openSheet() {
    // The flag covers only the time of reading: it is cleared just before the sheet is made, so a
    // later press can open a sheet again.
    if (m_opening)
        co_return;
    const QPointer<FeesExportAction> self(this);
    m_opening = true;
    QCoro::Task<> reading = m_page.reads().readUnread();
    co_await std::move(reading);
    if (!self)
        co_return;
    m_opening = false;
    auto* sheet = new FeesExportSheet(&m_page, optionsOf(m_page.reads()));
    // The list is built anew at the choice and indexed by the sheet's row. The task that
    // exportSecurely returns is dropped; the export goes on by itself.
    connect(sheet, &FeesExportSheet::chosen, this, [this](int row) {
        const Export chosen = exportsOf(m_page).at(row);
        exportSecurely(chosen.category, chosen.fileName, chosen.build);
    });
    sheet->open();
}

QCoro::Task<> FeesExportAction::exportSecurely(ExportCategory category, QString localFileName,
                                               CsvBuilder build) {
    // A local copy of the pointer, because m_page is a member and cannot be reached once the page
    // has deleted this object.
    const QPointer<FeesPage> page(&m_page);
    try {
        std::optional<QString> query;
        // An empty search is passed as no query at all, not as an empty one. The invoice search
        // goes along whichever category was chosen.
        if (!m_page.reads().invoiceSearch().isEmpty())
            query = m_page.reads().invoiceSearch();
        QCoro::Task<std::optional<ExportRequest>> confirming =
            ExportConfirmationDialog::show(&m_page, category, query);
        const std::optional<ExportRequest> request = co_await std::move(confirming);
        // No request means that nothing was confirmed, so the export ends without a message.
        if (!page || !request)
            co_return;
        SecureExportService* service = &sl<SecureExportService>();
        // Captures values and the service pointer but not this, so the running export does not
        // depend on this object staying alive.
        ExportProgressDialog::ExportTask task = [service, request = *request, build,
                                                 localFileName](ExportProgressCallback onProgress,
                                                                std::shared_ptr<CancelToken> cancelToken) {
            return exportWithFallback(service, request, build, localFileName, std::move(onProgress),
                                      std::move(cancelToken));
        };
        const QString title =
            QStringLiteral("Exporting Financial Data (") + label(request->format) + QStringLiteral(")");
        QCoro::Task<ExportResult> running =
            ExportProgressDialog::runWithProgress(page, std::move(task), title);
        const ExportResult result = co_await std::move(running);
        if (!page)
            co_return;
        // Success is announced only when there is a file to name. Otherwise the error text is
        // shown, unless it contains "cancelled" in exactly this lower-case spelling; a result with
        // neither a file nor an error text shows nothing.
        if (result.success && result.file)
            SnackBar::show(page, savedText(result), SnackBar::Kind::Success);
        else if (result.errorMessage && !result.errorMessage->contains(QLatin1String("cancelled")))
            SnackBar::show(page, *result.errorMessage, SnackBar::Kind::Error);
    } catch (const std::exception& error) {
        qCWarning(lcFeesExport) << "The export failed:" << error.what();
        // The exception can arrive after the page was closed; then it is only logged.
        if (page)
            SnackBar::show(page, QStringLiteral("Export failed: ") + failureMessage(error),
                           SnackBar::Kind::Error);
    }
}
