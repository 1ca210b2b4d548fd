#pragma once

#include "features/fees/presentation/FeesPageState.h"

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
class FeePaymentsTab;
class FeeReceivablesTab;
class FeeReportsTab;
class FeesExportAction;
class FeeRemoteRepository;
class OverlayDialog;
class QPushButton;
class SchoolScope;
class QTabWidget;
class ReceiptPrintingService;

// The fees and finance page at "/fees": a header with the page's actions, a banner while the
// invoice list cannot be read, and five tabs over one FeesPageState. Works online only, through
// FeeRemoteRepository. A tab loads its data when it becomes current, never on a repeated click.
class FeesPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeesPage)

public:
    enum Tab { InvoicesTab, CollectFeeTab, PaymentsTab, ReceivablesTab, ReportsTab };

    // `searchDelay`: the pause after the last key before a search is sent (shorter in tests).
    explicit FeesPage(std::chrono::milliseconds searchDelay = Debouncer::kDefaultDelay,
                      QWidget* parent = nullptr);
    // A search still waiting in its debouncer is never sent.
    ~FeesPage() override;

    const FeesPageState& state() const { return m_state; }
    QTabWidget* tabs() const { return m_tabs; }
    FeeInvoicesTab* invoicesTab() const { return m_invoicesTab; }
    FeePaymentsTab* paymentsTab() const { return m_paymentsTab; }
    FeeCollectTab* collectTab() const { return m_collectTab; }
    QPushButton* collectButton() const { return m_collect; }
    FeeReceivablesTab* receivablesTab() const { return m_receivablesTab; }
    FeeReportsTab* reportsTab() const { return m_reportsTab; }
    QPushButton* exportButton() const { return m_export; }
    FeesExportAction* exportAction() const { return m_exportAction; }
    QWidget* banner() const { return m_banner; }
    QPushButton* retryButton() const { return m_retry; }
    QPushButton* refreshButton() const { return m_refresh; }
    // The header's action row, right of the titles, for further page actions.
    // Puts `content` in place of a tab's content (the tab keeps its title and icon).
    void setTabContent(Tab tab, QWidget* content);

    // The invoices and payments, and the reports already read or whose tab is current, at once;
    // completes when all have ended. Never fails.
    QCoro::Task<> loadInitialData();
    // The numbered loads: only the newest answer of each list lands. Never fail.
    QCoro::Task<> fetchInvoices();
    QCoro::Task<> fetchPayments();
    // The receivables report, and the summary with the collections of the selected period (both
    // stored or neither). Numbered like the lists; a failure keeps what was shown. Never fail.
    QCoro::Task<> fetchReceivables();
    QCoro::Task<> fetchReports();
    // The receivables and the reports not read yet for this school, for what needs them off their
    // tabs (the export sheet). Never fails.
    QCoro::Task<> readUnreadReports();
    // Stores the period and loads its reports, also when it is the period already shown.
    void setReportPreset(const QString& code);

    // The tabs' search fields and filters. A search is sent after the pause; clearing and a
    // filter load at once.
    void setInvoiceSearch(const QString& text);
    void clearInvoiceSearch();
    void setInvoiceStatusFilter(const QString& code);
    void setPaymentSearch(const QString& text);
    void clearPaymentSearch();
    void setPaymentMethodFilter(const QString& code);

    void showInvoiceDetails(const FeeInvoiceModel& invoice);
    void showPaymentDetails(const FeePaymentModel& payment);
    // The cashier's collection dialog, for `preselected` or the first unpaid loaded invoice.
    void showCollectFeeDialog(std::optional<FeeInvoiceModel> preselected = std::nullopt);

signals:
    void invoicesChanged(); // the invoice list or its loading flag
    void paymentsChanged(); // the payment list or its loading flag
    void serverErrorChanged(bool shown);

    // The receivables report or its loading flag.
    void receivablesChanged();
    // The summary, the collections, their loading flag or the period.
    void reportsChanged();

private:
    QWidget* buildHeader();
    QWidget* buildBanner();
    void addTab(QWidget* content, const QString& icon, const QString& title);
    void onTabChanged(int index);
    void setServerError(bool shown);
    bool showsReceivables() const;
    bool showsReports() const;
    // The reports already read, or whose tab is current, read again.
    QCoro::Task<> refreshReadReports();
    // Reads the receivables, the summary with its collections, or both, at once.
    QCoro::Task<> readReports(bool receivables, bool reports);
    void printInvoice(const FeeInvoiceModel& invoice, bool asChallan);
    void printReceiptPreview(const FeePaymentModel& payment);
    QCoro::Task<> voidPayment(FeePaymentModel payment, QPointer<OverlayDialog> details);
    void showPaymentRecorded(const FeePaymentModel& payment, const CollectionReceipt& receipt);
    void showUncertainOutcome(const UncertainPayment& payment);
    CollectFeeDialog* openCollectFeeDialog(std::optional<FeeInvoiceModel> preselected);
    // The lists a recorded payment changes, read again without waiting for them.
    void reloadAfterPayment();
    void clearSchoolData();

    FeesPageState m_state;
    SchoolScope* m_school = nullptr;
    FeeRemoteRepository& m_fees;
    ReceiptPrintingService& m_receipts;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_banner = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_export = nullptr;
    FeesExportAction* m_exportAction = nullptr;
    FeeInvoicesTab* m_invoicesTab = nullptr;
    FeePaymentsTab* m_paymentsTab = nullptr;
    FeeCollectTab* m_collectTab = nullptr;
    QPushButton* m_collect = nullptr;
    FeeReceivablesTab* m_receivablesTab = nullptr;
    FeeReportsTab* m_reportsTab = nullptr;
};
