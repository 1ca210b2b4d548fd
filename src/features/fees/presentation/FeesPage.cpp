/*
 * Hosts the five fee tabs and the dialogs opened from them, and ties both to one shared FeeReads.
 * Tabs are built on first show and read their data as they come to the front; the header's refresh
 * and a change of school read again through loadInitialData. Payments run from the collect form to
 * a recorded, already recorded, refused or uncertain outcome, and each but the refusal can end in
 * new reads. The coroutines here take their arguments by value, since the caller's references may
 * be gone after the first await, and test a QPointer before touching a widget again.
 */
#include "features/fees/presentation/FeesPage.h"

#include "core/di/ServiceLocator.h"
#include "core/network/FailureMessage.h"
#include "core/network/WriteInFlight.h"
#include "core/utils/DisplayText.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/presentation/ActiveSchoolScope.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/presentation/CollectFeeDialog.h"
#include "features/fees/presentation/FeeCollectTab.h"
#include "features/fees/presentation/FeeInvoiceListModel.h"
#include "features/fees/presentation/FeeInvoicesTab.h"
#include "features/fees/presentation/FeePaymentsTab.h"
#include "features/fees/presentation/FeeReceivablesTab.h"
#include "features/fees/presentation/FeeReportsTab.h"
#include "features/fees/presentation/FeesExportAction.h"
#include "features/fees/presentation/FeesPageParts.h"
#include "features/fees/presentation/InvoiceDetailsDialog.h"
#include "features/fees/presentation/PaymentDetailsDialog.h"
#include "features/fees/presentation/PaymentSuccessDialog.h"
#include "features/fees/presentation/ReceiptPrintingService.h"
#include "features/fees/presentation/UncertainOutcomeDialog.h"
#include "features/fees/services/FeeDocumentRecords.h"
#include "features/fees/services/FeeReads.h"
#include "features/fees/services/InvoicePaper.h"
#include "features/productivity/presentation/Printing.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/TabStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcFeesPage, "app.fees")

// The school that printed documents name: the signed-in one and its selected campus.
FeeDocumentIssuer currentIssuer() {
    ServiceLocator& locator = ServiceLocator::instance();
    // Without a registered AuthBloc or a session the issuer stays empty, so a document can still
    // be built, only without a school's name.
    if (!locator.isRegistered<AuthBloc>())
        return {};
    const AuthSession* session = locator.get<AuthBloc>().session();
    if (!session)
        return {};
    return {session->tenant.name, session->tenant.branchName.value_or(QString())};
}

// The PDF of one invoice's paper: the invoice as the server holds it now, with its student.
QCoro::Task<QByteArray> invoicePdf(FeeRemoteRepository* fees, FeeInvoiceModel invoice, bool asChallan) {
    // The student repository may be missing, hence the lookup that tolerates it, while the fee
    // repository is required.
    auto readTask = invoicepaper::read(fees, slIfRegistered<StudentRemoteRepository>(), std::move(invoice));
    const InvoicePaper paper = co_await std::move(readTask);
    // The issuer is looked up after the read has finished, so it is the session of that moment.
    // asChallan goes both to the record and to the generator, which must agree on the kind of
    // paper.
    FeeInvoicePrintData record = feedocuments::invoiceRecord(paper, currentIssuer(), asChallan);
    auto generateTask = sl<DocumentPrintingService>().generateFeeInvoicePdf(std::move(record), asChallan);
    co_return co_await std::move(generateTask);
}

// A refused void carries its own wording, which is shown as it is; other exceptions go through the
// general failure text. The pointer form of dynamic_cast yields null for another type instead of
// throwing.
QString feesErrorText(const std::exception& error) {
    if (const auto* refused = dynamic_cast<const PaymentVoidError*>(&error))
        return refused->toString();
    return failureMessage(error);
}

} // namespace

FeesPage::FeesPage(std::chrono::milliseconds searchDelay, QWidget* parent)
    : QWidget(parent)
    , m_fees(sl<FeeRemoteRepository>())
    , m_receipts(sl<ReceiptPrintingService>()) {
    setObjectName(QStringLiteral("FeesPage"));
    // Made before the header and the tabs, because the export action and the tabs reach their data
    // through this object.
    m_reads = new FeeReads(&m_fees, searchDelay, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addSpacing(14);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("feesTabs"));
    m_tabs->setDocumentMode(true);
    tabstrip::keepInView(m_tabs->tabBar());
    // Only the tab in front is built when the page opens; each other one when it is first shown.
    m_lazyTabs = new LazyTabs(m_tabs);
    // Needed before the tabs are added: the collect tab's builder registers its button with this
    // scope.
    m_school = activeSchoolScope(this);
    // The order of the addTab calls fixes the tab indexes. It has to match InvoicesTab,
    // CollectFeeTab, PaymentsTab, ReceivablesTab and ReportsTab, by which onTabChanged picks a
    // read and the accessors cast the content.
    addTab(
        [this] {
            auto* tab = new FeeInvoicesTab(*this);
            tab->model()->setOffersPayment(true);
            // The signal carries only a row, so the invoice is looked up in the tab's own model at
            // the moment of the click.
            connect(tab, &FeeInvoicesTab::payRequested, this,
                    [this, tab](int row) { showCollectFeeDialog(tab->model()->invoices().at(row)); });
            return tab;
        },
        QStringLiteral("receipt_long"), QStringLiteral("Fee Invoices & Records"));
    addTab(
        [this] {
            auto* tab = new FeeCollectTab(*this);
            // This button exists only once the tab is built, so it is registered here and not
            // beside the header's button below.
            m_school->holdWrites({tab->openButton()});
            return tab;
        },
        QStringLiteral("point_of_sale"), QStringLiteral("Collect Fee (POS)"));
    addTab([this] { return new FeePaymentsTab(*this); }, QStringLiteral("history"),
           QStringLiteral("Payment History"));
    addTab(
        [this] {
            auto* tab = new FeeReceivablesTab(*this);
            tab->setOffersCollect(true);
            // Here the invoice itself is handed over, as a receivables row need not be in the
            // loaded invoice list.
            connect(tab, &FeeReceivablesTab::collectRequested, this,
                    [this](const FeeInvoiceModel& invoice) { showCollectFeeDialog(invoice); });
            return tab;
        },
        QStringLiteral("pending_actions"), QStringLiteral("Outstanding Dues & Aging"));
    addTab([this] { return new FeeReportsTab(*this); }, QStringLiteral("analytics"),
           QStringLiteral("Financial Reports & Summary"));
    layout->addSpacing(16);
    layout->addWidget(m_tabs, 1);
    // Connected after the tabs are in place: adding the first tab already changes the current
    // index, and an earlier connection would start a read ahead of loadInitialData.
    connect(m_tabs, &QTabWidget::currentChanged, this, &FeesPage::onTabChanged);

    // The scope follows every read of the page, so each must be in all() to be covered when the
    // school changes.
    for (ReadStatus* read : m_reads->all())
        m_school->track(read);
    m_school->holdWrites({m_collect});
    // The new school's invoices answered (rows or a failure): the cashier's controls are back.
    connect(m_reads->invoices(), &ReadStatus::changed, this, [this] {
        // A phase other than these two means there is no answer yet, so the scope is left
        // unsettled. A failure settles it too, or the controls would stay held after a failed
        // read.
        const ReadStatus::Phase phase = m_reads->invoices()->phase();
        if (phase == ReadStatus::Phase::Read || phase == ReadStatus::Phase::Failed)
            m_school->settle();
    });
    connect(m_school, &SchoolScope::reloadRequested, this, &FeesPage::loadInitialData);
    // Comes last, when the tabs exist and the signals are connected, because it asks for the
    // current tab and its reads report back through those signals.
    loadInitialData();
}

FeesPage::~FeesPage() = default;

// Also sets m_collect, which the constructor passes to holdWrites later, so the header must be
// built before that call. The export action is made first because its button is connected to it.
QWidget* FeesPage::buildHeader() {
    auto* header = new PageHeading(QStringLiteral("Accounting & Finance Hub"), this);
    header->titleLabel()->setObjectName(QStringLiteral("feesTitle"));
    header->setSubtitle(QStringLiteral("Authoritative fee collection POS, payment ledger, outstanding "
                                       "receivables aging, and financial reports."));
    m_exportAction = new FeesExportAction(*this);
    m_export = new QPushButton(QStringLiteral("Export CSV"), header);
    m_export->setObjectName(QStringLiteral("feesExport"));
    m_export->setProperty("variant", "outlined");
    m_export->setIcon(AppIcons::icon(QStringLiteral("download"), ThemedColour::fixed(feesparts::kAccent)));
    connect(m_export, &QPushButton::clicked, m_exportAction, &FeesExportAction::openSheet);
    header->addAction(m_export);
    m_refresh = new QPushButton(QStringLiteral("Refresh"), header);
    m_refresh->setObjectName(QStringLiteral("feesRefresh"));
    m_refresh->setProperty("variant", "outlined");
    m_refresh->setIcon(AppIcons::icon(QStringLiteral("refresh"), ThemedColour::fixed(feesparts::kAccent)));
    connect(m_refresh, &QPushButton::clicked, this, [this] { loadInitialData(); });
    header->addAction(m_refresh);
    m_collect = new QPushButton(QStringLiteral("Collect Fee (POS)"), header);
    m_collect->setObjectName(QStringLiteral("feesCollect"));
    m_collect->setProperty("variant", "filled");
    m_collect->setIcon(AppIcons::icon(QStringLiteral("point_of_sale"), ThemedColour::fixed(Qt::white)));
    // Opens the form with no invoice chosen; the lambda also keeps the clicked signal's checked
    // flag away from the optional parameter.
    connect(m_collect, &QPushButton::clicked, this, [this] { showCollectFeeDialog(); });
    header->addAction(m_collect);
    return header;
}

// Adds the page that m_lazyTabs makes for the builder, not the finished tab. The tab gets an empty
// text because tabstrip::setTitle puts the title on the bar afterwards.
void FeesPage::addTab(LazyTabs::Build build, const QString& icon, const QString& title) {
    QWidget* page = m_lazyTabs->page(std::move(build));
    const int index = m_tabs->addTab(page, AppIcons::icon(icon, &ThemeColors::textMuted), QString());
    tabstrip::setTitle(m_tabs->tabBar(), index, title);
}

// The cast is unchecked, here and in the four accessors below: it is right only while the builder
// at that index makes this very type.
FeeInvoicesTab* FeesPage::invoicesTab() const {
    return static_cast<FeeInvoicesTab*>(m_lazyTabs->content(InvoicesTab));
}

FeePaymentsTab* FeesPage::paymentsTab() const {
    return static_cast<FeePaymentsTab*>(m_lazyTabs->content(PaymentsTab));
}

FeeCollectTab* FeesPage::collectTab() const {
    return static_cast<FeeCollectTab*>(m_lazyTabs->content(CollectFeeTab));
}

FeeReceivablesTab* FeesPage::receivablesTab() const {
    return static_cast<FeeReceivablesTab*>(m_lazyTabs->content(ReceivablesTab));
}

FeeReportsTab* FeesPage::reportsTab() const {
    return static_cast<FeeReportsTab*>(m_lazyTabs->content(ReportsTab));
}

// The collect tab works on the invoice list, so it shares the read of the invoices tab. The reads
// are started and not awaited.
void FeesPage::onTabChanged(int index) {
    if (index == InvoicesTab || index == CollectFeeTab)
        m_reads->readInvoices();
    else if (index == PaymentsTab)
        m_reads->readPayments();
    else if (index == ReceivablesTab)
        m_reads->readReceivables();
    else if (index == ReportsTab)
        m_reads->readReports();
}

// The receivables report alone can be ten megabytes: the reports are read once their tab is shown
// (or an export needs them) and from then on kept current with the lists.
QCoro::Task<> FeesPage::loadInitialData() {
    // The flags ask for the two heavy reports by the tab in front: on the invoices tab both are
    // false, on the receivables tab the first is true and the second false.
    return m_reads->readAll(m_tabs->currentIndex() == ReceivablesTab, m_tabs->currentIndex() == ReportsTab);
}

void FeesPage::showInvoiceDetails(const FeeInvoiceModel& invoice) {
    auto* dialog = new InvoiceDetailsDialog(this, invoice);
    // The invoice is captured by value in these handlers, since the reference may be gone by the
    // time a button is pressed.
    connect(dialog, &InvoiceDetailsDialog::printRequested, this,
            [this, invoice](bool asChallan) { printInvoice(invoice, asChallan); });
    // An invoice that cannot be collected gets no payment button at all.
    if (invoice.isCollectable()) {
        auto* collect = new QPushButton(QStringLiteral("Collect Payment Now"), dialog->panel());
        collect->setObjectName(QStringLiteral("collectPaymentNow"));
        collect->setProperty("variant", "filled");
        collect->setIcon(AppIcons::icon(QStringLiteral("point_of_sale"), ThemedColour::fixed(Qt::white)));
        dialog->actionRow()->addWidget(collect);
        // The details are dismissed first, so that the collect form does not open on top of them.
        connect(collect, &QPushButton::clicked, this, [this, dialog, invoice] {
            dialog->reject();
            showCollectFeeDialog(invoice);
        });
    }
    // Opened with the listed values at once; showInvoicePaper fills in the fresh ones when they
    // arrive, so a slow read does not delay the dialog.
    dialog->open();
    showInvoicePaper(dialog, invoice);
}

// Uses the page's members only before the await. Afterwards it needs just the dialog, held weakly
// because the user may close it during the read.
QCoro::Task<> FeesPage::showInvoicePaper(QPointer<InvoiceDetailsDialog> dialog, FeeInvoiceModel invoice) {
    std::optional<InvoicePaper> paper;
    try {
        auto readTask =
            invoicepaper::read(&m_fees, slIfRegistered<StudentRemoteRepository>(), std::move(invoice));
        paper = co_await std::move(readTask);
    } catch (const std::exception& error) {
        // The dialog keeps the invoice as listed; its papers read it again and fail there.
        qCInfo(lcFeesPage) << "The invoice could not be read again:" << error.what();
    }
    // The paper stays empty after a failed read, and then the dialog is left as it was.
    if (dialog && paper)
        dialog->showPaper(*paper);
}

void FeesPage::printInvoice(const FeeInvoiceModel& invoice, bool asChallan) {
    // An invoice numbered 17 would be offered as Invoice_17, or as Challan_17 when printed as a
    // challan.
    const QString baseName =
        (asChallan ? QStringLiteral("Challan_") : QStringLiteral("Invoice_")) + invoice.invoiceNumber;
    const QString title =
        (asChallan ? QStringLiteral("Fee Challan Voucher #") : QStringLiteral("Fee Invoice #")) +
        invoice.invoiceNumber;
    // Each run of the builder reads the invoice again: a paper printed from an older read could ask
    // for what was paid or cancelled since.
    printing::DocumentBuilder build = [fees = &m_fees, invoice, asChallan] {
        return invoicePdf(fees, invoice, asChallan);
    };
    printing::showPreview(this, std::move(build), baseName, title);
}

void FeesPage::showPaymentDetails(const FeePaymentModel& payment) {
    auto* dialog = new PaymentDetailsDialog(this, payment);
    // A weak pointer for voidPayment, which closes these details only after its question is
    // answered, by when they may already be closed.
    const QPointer<OverlayDialog> details = dialog;
    connect(dialog, &PaymentDetailsDialog::receiptRequested, this,
            [this, payment] { printReceiptPreview(payment); });
    // Both reprints look up the issuer at the click, not when the dialog opens.
    connect(dialog, &PaymentDetailsDialog::voucherRequested, this, [this, payment] {
        m_receipts.printA4Voucher(this, feedocuments::reprintValues(payment, currentIssuer()));
    });
    connect(dialog, &PaymentDetailsDialog::thermalReceiptRequested, this, [this, payment] {
        m_receipts.printThermalReceipt(this, feedocuments::reprintValues(payment, currentIssuer()));
    });
    connect(dialog, &PaymentDetailsDialog::voidRequested, this,
            [this, payment, details] { voidPayment(payment, details); });
    dialog->open();
}

void FeesPage::printReceiptPreview(const FeePaymentModel& payment) {
    // Unlike an invoice's paper, the receipt is built from the payment as listed, with no new
    // read; only the issuer is looked up at each run.
    printing::DocumentBuilder build = [payment] {
        FeeReceiptPrintData record = feedocuments::reprintRecord(payment, currentIssuer());
        return sl<DocumentPrintingService>().generateFeeReceiptPdf(std::move(record));
    };
    printing::showPreview(this, std::move(build), QStringLiteral("Receipt_") + payment.paymentNumber,
                          QStringLiteral("Fee Payment Receipt #") + payment.paymentNumber);
}

// Asks, closes the details, sends the void and then reports it. Every step after an await first
// checks that the page still exists; the request itself is not withdrawn if the page closes while
// it runs.
QCoro::Task<> FeesPage::voidPayment(FeePaymentModel payment, QPointer<OverlayDialog> details) {
    QPointer<FeesPage> self(this);
    const ConfirmationDialog::Question question{
        .title = QStringLiteral("Void Payment Confirmation"),
        .text = QStringLiteral("Are you sure you want to VOID ") +
                display::recordId(u"payment #", payment.paymentNumber) +
                QStringLiteral("? This will reverse the amount (") + payment.formattedAmount() +
                QStringLiteral(") on ") + display::recordId(u"invoice #", payment.invoiceNumber) + u'.',
        .noLabel = QStringLiteral("Cancel"),
        .yesLabel = QStringLiteral("Confirm Void"),
        .destructive = true,
    };
    auto askTask = ConfirmationDialog::ask(this, question);
    const bool confirmed = co_await std::move(askTask);
    // The page is tested first, since the answer means nothing without it. After a cancel the
    // payment's details stay open.
    if (!self || !confirmed)
        co_return;
    if (details)
        details->reject();
    // A scoped object that lives until the coroutine returns, so it spans the whole request and
    // carries the payment's number for whoever asks what is being written.
    const WriteInFlight voiding(
        QStringLiteral("the voiding of ") + display::recordId(u"payment #", payment.paymentNumber), this);
    // The error is kept as text, so the check for a closed page comes before any message, on
    // success and on failure alike.
    std::optional<QString> failure;
    try {
        QCoro::Task<> request = m_fees.voidPayment(payment.id);
        co_await std::move(request);
    } catch (const std::exception& error) {
        failure = feesErrorText(error);
    }
    if (!self)
        co_return;
    if (failure) {
        // A failed void leaves the lists as they are, without new reads.
        SnackBar::show(this, QStringLiteral("Failed to void payment: ") + *failure, SnackBar::Kind::Error);
        co_return;
    }
    SnackBar::show(
        this, display::recordId(u"Payment #", payment.paymentNumber) + QStringLiteral(" has been voided."),
        SnackBar::Kind::Reversal);
    // Voiding reverses an amount on an invoice, so the payment list and the invoice list are both
    // out of date.
    m_reads->readPayments();
    m_reads->readInvoices();
}

// For callers that do not need the dialog; showUncertainOutcome uses openCollectFeeDialog directly
// because it fills the form in.
void FeesPage::showCollectFeeDialog(std::optional<FeeInvoiceModel> preselected) {
    openCollectFeeDialog(std::move(preselected));
}

// Wires each outcome of the form to its follow-up and returns the dialog already open. A recorded
// payment goes to showPaymentRecorded, which reloads by itself; an already recorded one only
// reloads, with no success dialog or receipt.
CollectFeeDialog* FeesPage::openCollectFeeDialog(std::optional<FeeInvoiceModel> preselected) {
    auto* dialog = new CollectFeeDialog(this, m_reads->invoices(), std::move(preselected), m_fees);
    connect(dialog, &CollectFeeDialog::invoicesRetryRequested, this, [this] { m_reads->readInvoices(); });
    connect(dialog, &CollectFeeDialog::recorded, this, &FeesPage::showPaymentRecorded);
    connect(dialog, &CollectFeeDialog::alreadyRecorded, this, &FeesPage::reloadAfterPayment);
    connect(dialog, &CollectFeeDialog::outcomeUncertain, this,
            [this](const UncertainPayment& payment, bool reload) {
                // The form decides whether the lists need reading again; the uncertain outcome is
                // shown in either case.
                if (reload)
                    reloadAfterPayment();
                showUncertainOutcome(payment);
            });
    connect(dialog, &CollectFeeDialog::refused, this,
            [this](const QString& message) { SnackBar::show(this, message, SnackBar::Kind::Error); });
    dialog->open();
    return dialog;
}

void FeesPage::reloadAfterPayment() {
    m_reads->readAll();
}

// The shared end of a successful payment, reached from the collect form and from the uncertain
// outcome dialog. It starts the reload, prints if asked to and then offers further prints from the
// same values, so the automatic receipt and a later one agree.
void FeesPage::showPaymentRecorded(const FeePaymentModel& payment, const CollectionReceipt& receipt) {
    reloadAfterPayment();
    // The printed receipt names what the server recorded, and the student chosen at the counter.
    const ReceiptPrintValues values{receipt.cashierName,   {},
                                    payment.paymentDate,   payment.paymentMethod.label(),
                                    payment.paymentNumber, payment.amount,
                                    receipt.schoolName,    receipt.studentName,
                                    receipt.studentNumber};
    if (receipt.autoPrint)
        m_receipts.printThermalReceipt(this, values);
    auto* dialog = new PaymentSuccessDialog(this, payment, receipt.studentName);
    connect(dialog, &PaymentSuccessDialog::voucherRequested, this,
            [this, values] { m_receipts.printA4Voucher(this, values); });
    connect(dialog, &PaymentSuccessDialog::thermalRequested, this,
            [this, values] { m_receipts.printThermalReceipt(this, values); });
    dialog->open();
}

// Lets the user settle a payment whose outcome is not known. Settled, it either reads the lists
// again or goes on as a recorded payment; left open, it returns to the collect form.
void FeesPage::showUncertainOutcome(const UncertainPayment& payment) {
    auto* dialog = new UncertainOutcomeDialog(this, payment, m_fees);
    connect(dialog, &UncertainOutcomeDialog::confirmed, this, [this] {
        m_reads->readInvoices();
        m_reads->readPayments();
    });
    connect(dialog, &UncertainOutcomeDialog::recorded, this, &FeesPage::showPaymentRecorded);
    // Closed unsettled: back to the form with what was entered; confirming it again verifies first.
    // Closed by a school switch, the entries are the old school's and the form stays closed.
    const qint64 school = m_school->generation();
    // The form returns only if all three hold: the result is 0, the school is unchanged and the
    // last check did not confirm success. Closing with 0 after a confirmed success therefore opens
    // nothing, which keeps a payment already made from being offered again.
    connect(dialog, &OverlayDialog::finished, this, [this, dialog, school](int result) {
        if (result != 0 || !m_school->isCurrent(school) ||
            (dialog->lastOutcome() && dialog->lastOutcome()->status == VerificationStatus::confirmedSuccess))
            return;
        // Taken from the dialog, because the parameter of the same name is a reference that may no
        // longer be valid when the dialog finishes.
        const UncertainPayment& payment = dialog->payment();
        // The latest list's copy when it holds the invoice; the form reads it again either way, so
        // an invoice from the receivables roster comes back too.
        FeeInvoiceModel invoice = payment.invoice;
        // The list is null when nothing has been read; the invoice kept with the payment is then
        // used.
        if (const FeeReads::Invoices* loaded = m_reads->invoices()->value()) {
            for (const FeeInvoiceModel& listed : *loaded) {
                if (listed.id == payment.request.invoiceId)
                    invoice = listed;
            }
        }
        // The form is opened first and filled in afterwards, so the earlier entries replace what
        // it starts with.
        openCollectFeeDialog(invoice)->fillIn(payment.request);
    });
    dialog->open();
}
