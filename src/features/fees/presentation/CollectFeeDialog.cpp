/*
 * Runs the form that takes one payment against one chosen invoice. The chosen invoice, its typed
 * amount and the confirm button are kept in step with two reads: the page's invoice list and the
 * invoice's own reread. confirm() starts the submit() coroutine, which checks the amount, asks for
 * a yes, sends the request and reports the outcome through a signal. m_stage ties these together:
 * outside Editing, newly read balances are held back and shown later, so the form does not change
 * under a payment. Code that replays them must first return the stage to Editing.
 */
#include "features/fees/presentation/CollectFeeDialog.h"

#include "core/di/ServiceLocator.h"
#include "core/network/WriteInFlight.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/fees/data/models/FeeCurrency.h"
#include "features/fees/presentation/FeeDialogParts.h"
#include "features/fees/presentation/FeesPageParts.h"
#include "features/fees/presentation/PosQueueModel.h"
#include "features/fees/presentation/UncertainOutcomeDialog.h"
#include "features/fees/services/CollectionReads.h"
#include "features/fees/services/PaymentIntentRegistry.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/BusyButton.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FittingScrollArea.h"
#include "ui/widgets/MnemonicText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QColor kWarningOrange(0xEF, 0x6C, 0x00);

// Qt buttons take a single & as the mark of a shortcut letter, so the text is escaped to show the
// ampersand itself.
const QString kConfirmText = withLiteralAmpersands(QStringLiteral("Confirm & Collect Fee"));
const QString kRecordingText = QStringLiteral("Recording Transaction...");

QLabel* paymentFieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600;"));
    return label;
}

// What the form chooses when nothing was preselected: the first invoice it can collect on, else the
// first one that is not cancelled (a settled invoice shows its balance; nothing is collected on it).
std::optional<FeeInvoiceModel> firstChoice(const PosQueueModel& unpaid,
                                           const QList<FeeInvoiceModel>& listed) {
    // Takes the queue's first row, so the queue must already hold the same list that is passed as
    // `listed`.
    if (unpaid.rowCount() > 0)
        return unpaid.invoiceAt(0);
    const auto open = std::find_if(listed.cbegin(), listed.cend(), [](const FeeInvoiceModel& invoice) {
        return invoice.status != InvoiceStatus::cancelled;
    });
    if (open != listed.cend())
        return *open;
    return std::nullopt;
}

// The layout moves `input` and `error` under the new box, whatever parent they were created with.
// The error label sits directly below its input.
QWidget* paymentField(const QString& label, QWidget* input, QWidget* parent, QLabel* error = nullptr) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(paymentFieldLabel(label, box));
    column->addWidget(input);
    if (error)
        column->addWidget(error);
    return box;
}

} // namespace

// Starts from the struct's defaults and overwrites them from the session. Without a registered
// AuthBloc or a session the defaults stand, and tenantId stays empty.
CollectFeeDialog::Counter CollectFeeDialog::currentCounter() {
    Counter counter;
    ServiceLocator& locator = ServiceLocator::instance();
    if (!locator.isRegistered<AuthBloc>())
        return counter;
    const AuthSession* session = locator.get<AuthBloc>().session();
    if (!session)
        return counter;
    counter.tenantId = session->tenant.id;
    counter.cashierName = session->user.fullName();
    // A tenant without a name keeps the default school name on receipts. The cashier's name has no
    // such fallback here: whatever fullName() gives replaces the default.
    if (!session->tenant.name.isEmpty())
        counter.schoolName = session->tenant.name;
    return counter;
}

// Members are initialised in the order the header declares them: m_ownVerifier comes before
// m_collector because it is handed to UncertainOutcomeDialog::verifier() while the collector is
// being built. In the body the queue is filled before the choice is made, and both exist before
// buildForm() reads them.
CollectFeeDialog::CollectFeeDialog(QWidget* anchor, const InvoiceList* invoices,
                                   std::optional<FeeInvoiceModel> preselected, FeeRemoteRepository& fees)
    : OverlayDialog(anchor, kWidth)
    , m_list(invoices)
    , m_collector(fees, sl<PaymentIntentRegistry>(), UncertainOutcomeDialog::verifier(m_ownVerifier))
    , m_counter(currentCounter()) {
    setObjectName(QStringLiteral("collectFeeDialog"));
    // A stray click beside the panel must not throw away what the cashier typed.
    setDismissOnOutsideClick(false);
    m_reads = new CollectionReads(&fees, this);
    m_unpaid = new PosQueueModel(this);
    const QList<FeeInvoiceModel> listed = m_list ? m_list->valueOrEmpty() : QList<FeeInvoiceModel>();
    m_unpaid->setInvoices(listed);
    // A preselected invoice is kept even when the list does not hold it. Otherwise firstChoice()
    // picks one, which needs the queue filled by the line above.
    m_selected = preselected ? std::move(preselected) : firstChoice(*m_unpaid, listed);

    panelLayout()->addWidget(buildHeader(QStringLiteral("point_of_sale"),
                                         ThemedColour::fixed(feesparts::kAccent),
                                         QStringLiteral("Cashier Fee Collection POS"), {}, false));
    panelLayout()->addWidget(fittingScrollArea(buildForm(), panel()), 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = feedialogparts::actionButton(QStringLiteral("Cancel"), QStringLiteral("text"), {},
                                            QStringLiteral("collectCancel"), panel());
    m_confirm = new BusyButton(kConfirmText, QStringLiteral("check"), 16, panel());
    m_confirm->setObjectName(QStringLiteral("collectConfirm"));
    m_confirm->reserveTexts({kRecordingText});
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    panelLayout()->addLayout(buttons);
    // buildForm() has already run showSummary(), but the button did not exist then, so its first
    // state is set here.
    m_confirm->setEnabled(canCollect());
    connect(m_cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &CollectFeeDialog::confirm);
    // Connected only now because followList() touches the picker, the Retry button and, through
    // showRead() or select(), the confirm button.
    if (m_list)
        connect(m_list.data(), &ReadStatus::changed, this, &CollectFeeDialog::followList);
    // Connected before the first read is started below, so an answer or failure that comes at once
    // is still shown.
    connect(m_reads->invoice(), &ReadStatus::changed, this, &CollectFeeDialog::followInvoiceRead);
    // The invoice may come from a list read a while ago, or from a report the page's list does not
    // hold; the server's balance now is what the form shows.
    readSelectedInvoice();
}

// Builds the fields from top to bottom and fills them last, because showSummary() needs both
// m_summary and m_amount. It must not touch m_confirm, which the constructor creates afterwards.
QWidget* CollectFeeDialog::buildForm() {
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_selector = new ChoiceBox(form);
    m_selector->setObjectName(QStringLiteral("collectInvoiceSelector"));
    m_selector->setModel(m_unpaid);
    // The dialog keeps its width: a long choice is shortened there, its tooltip carrying it whole.
    m_selector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_selector->setMinimumContentsLength(20);
    m_selector->setCurrentIndex(m_selected ? m_unpaid->rowOf(m_selected->id) : -1);
    // `activated` fires when the user picks a row, not on setCurrentIndex(). followList() and
    // showRead() can therefore move the index without starting select(), which would overwrite the
    // amount and read the invoice again.
    connect(m_selector, &QComboBox::activated, this, [this](int row) {
        if (row >= 0 && row < m_unpaid->rowCount())
            select(m_unpaid->invoiceAt(row));
    });
    m_selector->followRead(m_list, QStringLiteral("unpaid invoices"));
    auto* picker = new QWidget(form);
    auto* pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->addWidget(m_selector, 1);
    m_listRetry =
        feedialogparts::actionButton(QStringLiteral("Retry"), QStringLiteral("text"),
                                     QStringLiteral("refresh"), QStringLiteral("collectListRetry"), picker);
    // Forwards the click as a signal: the list belongs to the page, so the dialog does not read it
    // again itself.
    connect(m_listRetry, &QPushButton::clicked, this, &CollectFeeDialog::invoicesRetryRequested);
    pickerRow->addWidget(m_listRetry);
    column->addWidget(paymentField(QStringLiteral("Select Student Invoice *"), picker, form));

    m_summary = new QFrame(form);
    m_summary->setObjectName(QStringLiteral("collectSummary"));
    themedstyle::set(m_summary, [](const ThemeColors& theme) {
        return QStringLiteral("#collectSummary { border: 1px solid %1; border-radius: 8px; }")
            .arg(AppTheme::css(theme.divider));
    });
    // The layout attaches itself to m_summary. showSummary() fetches it from there to replace the
    // rows.
    new QVBoxLayout(m_summary);
    column->addWidget(m_summary);

    m_notice = new QLabel(form);
    m_notice->setObjectName(QStringLiteral("collectNotice"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 10px;")
            .arg(AppTheme::css(AppTheme::withAlpha(kWarningOrange, 30)), kWarningOrange.name()));
    m_notice->hide();
    column->addWidget(m_notice);
    column->addWidget(buildBalanceNotice(form));

    auto* amountRow = new QHBoxLayout;
    m_amount = new QLineEdit(form);
    m_amount->setObjectName(QStringLiteral("collectAmount"));
    // `textEdited` comes from typing and not from setText(), so balances the form fills in leave
    // the flag alone while the cashier's first keystroke clears it.
    connect(m_amount, &QLineEdit::textEdited, this, [this] { m_amountIsBalance = false; });
    m_amountError = new QLabel(form);
    m_amountError->setObjectName(QStringLiteral("collectAmountError"));
    themedstyle::set(m_amountError, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1; font-size: 11px;").arg(AppTheme::css(theme.error));
    });
    m_amountError->hide();
    amountRow->addWidget(
        paymentField(QStringLiteral("Amount to Collect (PKR) *"), m_amount, form, m_amountError), 1);
    m_method = new ChoiceBox(form);
    m_method->setObjectName(QStringLiteral("collectMethod"));
    // The code is stored as item data: submit() turns it back into a method, and fillIn() finds
    // the row by it. The label is for display.
    for (const PaymentMethod& method : PaymentMethod::values())
        m_method->addItem(method.label(), method.code());
    amountRow->addWidget(paymentField(QStringLiteral("Payment Method *"), m_method, form), 1, Qt::AlignTop);
    column->addLayout(amountRow);

    m_reference = new QLineEdit(form);
    m_reference->setObjectName(QStringLiteral("collectReference"));
    m_reference->setPlaceholderText(QStringLiteral("e.g. TXN-94821 or Bank Slip #"));
    column->addWidget(
        paymentField(QStringLiteral("Transaction / Cheque / Bank Reference #"), m_reference, form));
    m_notes = new QLineEdit(form);
    m_notes->setObjectName(QStringLiteral("collectNotes"));
    column->addWidget(paymentField(QStringLiteral("Cashier Remarks"), m_notes, form));

    auto* cashierRow = new QHBoxLayout;
    cashierRow->addWidget(
        dialogchrome::iconLabel(QStringLiteral("badge"), &ThemeColors::textSecondary, 16, form));
    m_cashier = new QLabel(QStringLiteral("Cashier: ") + m_counter.cashierName, form);
    m_cashier->setObjectName(QStringLiteral("collectCashier"));
    themedstyle::set(m_cashier, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1; font-size: 12px;").arg(theme.textSecondary.name());
    });
    cashierRow->addWidget(m_cashier, 1);
    column->addLayout(cashierRow);
    m_autoPrint = new QCheckBox(QStringLiteral("Auto-print 80mm thermal receipt on confirmation"), form);
    m_autoPrint->setObjectName(QStringLiteral("collectAutoPrint"));
    m_autoPrint->setChecked(true);
    column->addWidget(m_autoPrint);

    m_amount->setText(m_selected ? m_selected->balance.toAmountString() : QStringLiteral("0.00"));
    showSummary();
    // The list may have failed before the dialog opened. followList() runs on later changes, so
    // that state is picked up here.
    m_listRetry->setVisible(m_list && m_list->phase() == ReadStatus::Phase::Failed);
    return form;
}

QWidget* CollectFeeDialog::buildBalanceNotice(QWidget* parent) {
    const feedialogparts::ReadNotice notice =
        feedialogparts::readNotice(QStringLiteral("collectBalanceNotice"), parent);
    m_balanceNotice = notice.frame;
    m_balanceNoticeText = notice.text;
    // Reads whichever invoice is chosen at the time of the click.
    connect(notice.retry, &QPushButton::clicked, this, [this] { readSelectedInvoice(); });
    return m_balanceNotice;
}

// A new choice discards the typed amount in favour of the invoice's full balance and marks it as
// the form's own, so the read started at the end may still correct it. Method, reference and
// remarks stay.
void CollectFeeDialog::select(const std::optional<FeeInvoiceModel>& invoice) {
    m_selected = invoice;
    m_amount->setText(m_selected ? m_selected->balance.toAmountString() : QStringLiteral("0.00"));
    m_amountIsBalance = true;
    m_confirm->setEnabled(canCollect() && m_stage == Stage::Editing);
    showSummary();
    readSelectedInvoice();
}

const ReadState<FeeInvoiceModel>* CollectFeeDialog::invoiceRead() const {
    return m_reads->invoice();
}

void CollectFeeDialog::readSelectedInvoice() {
    if (m_selected)
        m_reads->readInvoice(m_selected->id);
    else
        m_reads->forgetAll();
}

// Runs on each change of the list read. The list belongs to the page and may be gone, hence the
// null check. It comes before holdsReads() so that a vanished list is not noted as held.
void CollectFeeDialog::followList() {
    if (!m_list || holdsReads())
        return;
    // Only a list that a read replaced changes the picker; a read that starts or fails keeps it.
    const QList<FeeInvoiceModel>* listed = m_list->value();
    // Compares buffer addresses, not contents. Copies of a QList share one buffer until one is
    // modified, so equal addresses mean the same list and the picker needs no refill.
    if (m_list->isCurrent() && listed && listed->constData() != m_unpaid->listed().constData()) {
        m_unpaid->setInvoices(*listed);
        const auto read = m_selected ? std::find_if(listed->cbegin(), listed->cend(),
                                                    [this](const FeeInvoiceModel& invoice) {
                                                        return invoice.id == m_selected->id;
                                                    })
                                     : listed->cend();
        // A chosen invoice found in the list takes its new values. With none chosen, the first
        // suitable one is selected. A chosen invoice the list lacks is left as it is.
        if (read != listed->cend())
            showRead(*read);
        else if (!m_selected && firstChoice(*m_unpaid, *listed))
            select(firstChoice(*m_unpaid, *listed));
        // Rows may have shifted with the new list, so the index is looked up again by invoice id.
        m_selector->setCurrentIndex(m_selected ? m_unpaid->rowOf(m_selected->id) : -1);
    }
    // Outside the block above, because a read that fails or starts again changes the phase without
    // replacing the list.
    m_listRetry->setVisible(m_list->phase() == ReadStatus::Phase::Failed);
}

// The notice about a failed read is updated at any stage; a new balance has to pass the checks
// further down first.
void CollectFeeDialog::followInvoiceRead() {
    const ReadState<FeeInvoiceModel>* invoice = m_reads->invoice();
    const bool failed = invoice->phase() == ReadStatus::Phase::Failed;
    if (failed)
        m_balanceNoticeText->setText(QStringLiteral("Not current: the balance shown could not be read again "
                                                    "from the server. ") +
                                     invoice->failureReason());
    m_balanceNotice->setVisible(failed);
    const FeeInvoiceModel* read = invoice->value();
    // The id check drops an answer for an invoice that is no longer the chosen one. holdsReads()
    // stands last because it records a held read, which should happen only for an answer that
    // would otherwise be shown.
    if (!invoice->isCurrent() || !read || !m_selected || read->id != m_selected->id || holdsReads())
        return;
    showRead(*read);
}

// More than a query: outside Editing it also notes that something was held, so that
// showHeldReads() knows to replay it. The open confirmation question counts as well as the
// sending.
bool CollectFeeDialog::holdsReads() {
    if (m_stage == Stage::Editing)
        return false;
    m_readsHeld = true;
    return true;
}

// Call it only once the stage is Editing again; otherwise both followers would just hold their
// reads anew. The flag does not tell which read was held, so both are replayed, the list first,
// which lets the invoice's own read have the last word.
void CollectFeeDialog::showHeldReads() {
    if (!m_readsHeld)
        return;
    m_readsHeld = false;
    followList();
    followInvoiceRead();
}

// Needs a chosen invoice. The amount is compared with the old balance, so this must precede the
// replacement of m_selected. With an untouched 1,500 and a new balance of 1,000, the field becomes
// 1,000; a typed 500 stays 500.
void CollectFeeDialog::showRead(const FeeInvoiceModel& read) {
    if (m_amountIsBalance && m_amount->text() == m_selected->balance.toAmountString())
        m_amount->setText(read.balance.toAmountString());
    m_selected = read;
    // The queue is updated before the row is looked up, so the index matches its new contents.
    m_unpaid->replaceInvoice(read);
    m_selector->setCurrentIndex(m_unpaid->rowOf(read.id));
    m_confirm->setEnabled(canCollect() && m_stage == Stage::Editing);
    showSummary();
}

bool CollectFeeDialog::canCollect() const {
    return m_selected && m_selected->isCollectable();
}

// An empty result also covers "nothing chosen", so it is not the opposite of canCollect().
// Cancelled is tested first; any other invoice that is not collectable is reported as paid.
std::optional<QString> CollectFeeDialog::refusal() const {
    if (!m_selected || m_selected->isCollectable())
        return std::nullopt;
    if (m_selected->status == InvoiceStatus::cancelled)
        return QStringLiteral("This invoice is cancelled: nothing can be collected on it.");
    return QStringLiteral("This invoice is paid: nothing can be collected on it.");
}

void CollectFeeDialog::showSummary() {
    QLayout* rows = m_summary->layout();
    // takeAt() hands over the layout item, and deleting an item does not delete its widget, so
    // both are deleted, the widget first because the item leads to it. Deleting at once leaves no
    // old row behind for the name lookup below.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_summary->setVisible(m_selected.has_value());
    if (!m_selected)
        return;
    rows->addWidget(
        feesparts::profileRow(QStringLiteral("Student Name:"), m_selected->studentName, m_summary));
    rows->addWidget(
        feesparts::profileRow(QStringLiteral("Invoice Total:"), m_selected->formattedTotal(), m_summary));
    rows->addWidget(
        feesparts::profileRow(QStringLiteral("Already Paid:"), m_selected->formattedPaid(), m_summary));
    auto* divider = new QFrame(m_summary);
    divider->setFrameShape(QFrame::HLine);
    rows->addWidget(divider);
    // Nothing is payable on a cancelled or settled invoice, whatever balance it kept.
    const std::optional<QString> refused = refusal();
    QWidget* balance = feesparts::profileRow(
        QStringLiteral("Authoritative Balance Due:"),
        refused ? QStringLiteral("Nothing payable") : m_selected->formattedBalance(), m_summary);
    const QColor colour = canCollect() ? feesparts::kDarkRed : feesparts::kDarkGreen;
    // The value label is found by an object name that contains the row's caption. Changing the
    // caption above means changing it here too, or the row silently loses its colour.
    if (auto* value = balance->findChild<QLabel*>(QStringLiteral("value:Authoritative Balance Due:")))
        themedstyle::set(value, [colour](const ThemeColors& theme) {
            return QStringLiteral("font-weight: bold; color: %1;")
                .arg(readableink::on(colour, theme.card).name());
        });
    rows->addWidget(balance);
    // Set both ways on each rebuild, so a later read that makes the invoice collectable again also
    // reopens the field.
    m_amount->setEnabled(!refused);
    if (!refused)
        return;
    auto* why = new QLabel(*refused, m_summary);
    why->setObjectName(QStringLiteral("collectRefusal"));
    why->setWordWrap(true);
    themedstyle::set(why, [](const ThemeColors& theme) {
        return QStringLiteral("font-weight: bold; color: %1;")
            .arg(readableink::on(feesparts::kDarkRed, theme.card).name());
    });
    rows->addWidget(why);
}

// The first rule that fails gives the message. With a balance of 1,500.00, an empty field is
// "Amount required", 0 is "Must be > 0.00", 1500.01 exceeds the balance, and 1500 passes because
// the limit itself is allowed.
std::optional<Money> CollectFeeDialog::checkedAmount() {
    const QString text = m_amount->text().trimmed();
    QString error;
    // The rule judges the amount the request will carry, rounded to the paisa.
    const std::optional<Money> amount = Money::parse(text);
    if (text.isEmpty())
        error = QStringLiteral("Amount required");
    else if (!amount || !amount->isPositive())
        error = QStringLiteral("Must be > 0.00");
    else if (m_selected && *amount > m_selected->balance)
        error = QStringLiteral("Cannot exceed balance (") + m_selected->formattedBalance() + u')';
    // Written on each check, so an amount that passes clears the message of an earlier one.
    m_amountError->setText(error);
    m_amountError->setVisible(!error.isEmpty());
    if (!error.isEmpty())
        return std::nullopt;
    return amount;
}

// Public, so it cannot rely on the button being disabled. The stage check stops a second run while
// one is open, and canCollect() guarantees the chosen invoice that submit() dereferences.
void CollectFeeDialog::confirm() {
    if (m_stage != Stage::Editing || !canCollect())
        return;
    // The task is not awaited: a QCoro task starts at once and runs on by itself. The stage has
    // therefore already left Editing when this returns, unless the amount was refused.
    submit();
}

QCoro::Task<> CollectFeeDialog::submit() {
    // The dialog may be destroyed while the coroutine is suspended, so this pointer is tested
    // after each co_await before a member is touched.
    const QPointer<CollectFeeDialog> self(this);
    const std::optional<Money> amount = checkedAmount();
    if (!amount)
        co_return;
    // A copy, so the question, the request and the receipt all name the same invoice even if
    // m_selected changes during the waits.
    const FeeInvoiceModel invoice = *m_selected;
    const PaymentMethod method = PaymentMethod::fromCode(m_method->currentData().toString());
    // Set before the question opens: from here reads are held and another confirm() returns at
    // once.
    m_stage = Stage::Confirming;
    const ConfirmationDialog::Question question{
        .title = QStringLiteral("Confirm Payment Submission"),
        .text = QStringLiteral("Are you sure you want to record a collection of ") + formatCurrency(*amount) +
                QStringLiteral(" via ") + method.label() + QStringLiteral(" for student ") +
                invoice.studentName + QStringLiteral(" against invoice ") + invoice.invoiceNumber + u'?',
        .noLabel = QStringLiteral("Go Back"),
        .yesLabel = QStringLiteral("Yes, Record Payment"),
    };
    auto askTask = ConfirmationDialog::ask(this, question);
    const bool confirmed = co_await std::move(askTask);
    if (!self)
        co_return;
    // Going back sends nothing. The stage is reset first, since showHeldReads() shows nothing in
    // any other stage.
    if (!confirmed) {
        m_stage = Stage::Editing;
        showHeldReads();
        co_return;
    }
    setSubmitting(true);
    m_notice->hide();
    // Invoice, amount and method are those the cashier was asked about. Reference and remarks,
    // like the print choice below, are taken from the fields after the yes.
    const CreatePaymentRequest request{invoice.id, *amount, method, m_reference->text().trimmed(),
                                       m_notes->text().trimmed()};
    const CollectionReceipt receipt{m_autoPrint->isChecked(), m_counter.cashierName, m_counter.schoolName,
                                    invoice.studentName, invoice.studentNumber};
    // Out until its outcome is shown here: the school stays, and so does this dialog.
    const WriteInFlight sending(paymentWriteName(request, invoice.studentName), this);
    QCoro::Task<CollectionResult> collect = m_collector.collect(m_counter.tenantId, request);
    const CollectionResult result = co_await std::move(collect);
    if (!self)
        co_return;
    // Back to Editing before the outcome is handled, so the held reads, or the new one started for
    // a payment found recorded, can reach the form.
    setSubmitting(false);
    switch (result.kind) {
    case CollectionResult::Kind::recorded:
        accept();
        // The payment is dereferenced unchecked: the collector has to supply one with this kind,
        // and with alreadyRecorded too.
        emit recorded(*result.payment, receipt);
        co_return;
    case CollectionResult::Kind::alreadyRecorded:
        // Nothing new was recorded; the form stays for a new payment under a new key, against the
        // balance the found payment left: what was read before the payment is not shown.
        m_readsHeld = false;
        m_notice->setText(result.message);
        m_notice->show();
        readSelectedInvoice();
        emit alreadyRecorded(*result.payment);
        co_return;
    case CollectionResult::Kind::refused:
        // The entries stay as typed; balances that arrived during the attempt are shown now.
        showHeldReads();
        emit refused(result.message);
        co_return;
    case CollectionResult::Kind::inDoubt:
        break;
    }
    // Reached only when the outcome is in doubt, as the other cases return. The form closes and
    // passes on the request, its intent, the receipt and the invoice as confirmed, which is what
    // verifying the payment or reopening the form needs.
    reject();
    emit outcomeUncertain(
        UncertainPayment{result.message, m_counter.tenantId, request, result.intent, receipt, invoice},
        result.accepted);
}

// Moves between Submitting and Editing; the Confirming stage is set in submit() alone. Held reads
// are not replayed here, because whether to show or drop them depends on the outcome.
void CollectFeeDialog::setSubmitting(bool submitting) {
    m_stage = submitting ? Stage::Submitting : Stage::Editing;
    m_confirm->setBusy(submitting, kRecordingText);
    m_confirm->setEnabled(!submitting && canCollect());
    m_cancel->setEnabled(!submitting);
}

// Sets the entries but not the invoice, so the form must already be open on the right one.
// setText() does not emit `textEdited`, so the flag is cleared by hand; otherwise a newer balance
// could replace the earlier amount.
void CollectFeeDialog::fillIn(const CreatePaymentRequest& request) {
    m_amountIsBalance = false;
    m_amount->setText(request.amount.toAmountString());
    // findData() gives -1 for a code that is not listed, which leaves no method selected.
    m_method->setCurrentIndex(m_method->findData(request.paymentMethod.code()));
    m_reference->setText(request.referenceNumber);
    m_notes->setText(request.notes);
}

// Defined here because the header only forward-declares TransactionOutcomeVerifier, and the
// unique_ptr holding it needs the complete type to delete it.
CollectFeeDialog::~CollectFeeDialog() = default;

// Escape is accepted and dropped while a payment is being sent, matching the Cancel button that
// setSubmitting() disables. In the other stages it goes to the base dialog as usual.
void CollectFeeDialog::keyPressEvent(QKeyEvent* event) {
    // From the cashier's yes until the answer, nothing closes the form.
    if (m_stage == Stage::Submitting && event->key() == Qt::Key_Escape)
        return event->accept();
    OverlayDialog::keyPressEvent(event);
}
