#pragma once

#include "core/utils/Debouncer.h"
#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/data/models/FeePaymentModel.h"
#include "ui/widgets/LazyTabs.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <optional>

class CollectFeeDialog;
struct CollectionReceipt;
struct UncertainPayment;
class FeeCollectTab;
class FeeInvoicesTab;
class InvoiceDetailsDialog;
class FeePaymentsTab;
class FeeReads;
class FeeReceivablesTab;
class FeeReportsTab;
class FeesExportAction;
class FeeRemoteRepository;
class OverlayDialog;
class QPushButton;
class SchoolScope;
class QTabWidget;
class ReceiptPrintingService;

// The fees and finance page at "/fees": a header with the page's actions and five tabs over the
// page's reads (FeeReads). Works online only, through FeeRemoteRepository. A tab reads its data
// when it becomes current, never on a repeated click; each read that failed says so where its rows
// or figures would be.
class FeesPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeesPage)

public:
    enum Tab { InvoicesTab, CollectFeeTab, PaymentsTab, ReceivablesTab, ReportsTab };

    // `searchDelay`: the pause after the last key before a search is sent (shorter in tests).
    explicit FeesPage(std::chrono::milliseconds searchDelay = Debouncer::kDefaultDelay,
                      QWidget* parent = nullptr);
    ~FeesPage() override;

    FeeReads& reads() const { return *m_reads; }
    QTabWidget* tabs() const { return m_tabs; }
    // Each tab is built when it is first shown; asking for one builds it.
    FeeInvoicesTab* invoicesTab() const;
    FeePaymentsTab* paymentsTab() const;
    FeeCollectTab* collectTab() const;
    QPushButton* collectButton() const { return m_collect; }
    FeeReceivablesTab* receivablesTab() const;
    FeeReportsTab* reportsTab() const;
    QPushButton* exportButton() const { return m_export; }
    QPushButton* refreshButton() const { return m_refresh; }

    // The invoices and payments, and the reports already read or whose tab is current, at once;
    // completes when all have ended. Never fails.
    QCoro::Task<> loadInitialData();

    void showInvoiceDetails(const FeeInvoiceModel& invoice);
    void showPaymentDetails(const FeePaymentModel& payment);
    // The cashier's collection dialog, for `preselected` or the first unpaid loaded invoice.
    void showCollectFeeDialog(std::optional<FeeInvoiceModel> preselected = std::nullopt);

private:
    QWidget* buildHeader();
    void addTab(LazyTabs::Build build, const QString& icon, const QString& title);
    void onTabChanged(int index);
    // The details of `invoice` as the server holds it now, with its student, once read.
    QCoro::Task<> showInvoicePaper(QPointer<InvoiceDetailsDialog> dialog, FeeInvoiceModel invoice);
    void printInvoice(const FeeInvoiceModel& invoice, bool asChallan);
    void printReceiptPreview(const FeePaymentModel& payment);
    QCoro::Task<> voidPayment(FeePaymentModel payment, QPointer<OverlayDialog> details);
    void showPaymentRecorded(const FeePaymentModel& payment, const CollectionReceipt& receipt);
    void showUncertainOutcome(const UncertainPayment& payment);
    CollectFeeDialog* openCollectFeeDialog(std::optional<FeeInvoiceModel> preselected);
    // The lists a recorded payment changes, read again without waiting for them.
    void reloadAfterPayment();

    FeeReads* m_reads = nullptr;
    SchoolScope* m_school = nullptr;
    FeeRemoteRepository& m_fees;
    ReceiptPrintingService& m_receipts;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_export = nullptr;
    FeesExportAction* m_exportAction = nullptr;
    LazyTabs* m_lazyTabs = nullptr;
    QPushButton* m_collect = nullptr;
};
