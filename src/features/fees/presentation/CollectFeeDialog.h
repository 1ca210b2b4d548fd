#pragma once

#include "core/network/ReadState.h"
#include "features/fees/data/models/FeeInvoiceModel.h"
#include "features/fees/data/models/FeePaymentModel.h"
#include "features/fees/presentation/CollectionOutcome.h"
#include "features/fees/services/PaymentCollector.h"
#include "ui/widgets/BusyButton.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

class CollectionReads;
class FeeRemoteRepository;
class TransactionOutcomeVerifier;
class PosQueueModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The cashier's collection form: one payment against one invoice, sent only after a second "Yes,
// Record Payment" and only once per confirmation. An invoice that is cancelled or settled, as
// listed or as read again, is not open for payment: the form says why and confirms nothing. A refused payment
// keeps the form open with all that was typed; a payment whose fate is unknown closes it and is handed on for
// verification, never resent on its own. The same entries confirmed again after that are verified first. The
// invoice picker follows the page's invoice list read: its unpaid invoices, "none unpaid" only after a good
// read, or the failed read with Retry. The chosen invoice is read again from the server (CollectionReads)
// when the form opens, whenever another is chosen and after a payment was found recorded, so its balance is
// the server's whatever list it came from; only the newest of those reads counts, one that answers while a
// payment is out waits until the payment's outcome is shown, and one that fails says that the balance shown
// is not current.
class CollectFeeDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollectFeeDialog)

public:
    static constexpr int kWidth = 540;

    // Who collects: from the signed-in session, or the counter's defaults when signed out.
    struct Counter {
        QString tenantId;
        QString cashierName = QStringLiteral("Admin Cashier");
        QString schoolName = QStringLiteral("Vantora School ERP");
    };
    static Counter currentCounter();

    using InvoiceList = ReadState<QList<FeeInvoiceModel>>;

    // `invoices`: the page's invoice list read, followed while the form is open. Reads the chosen
    // invoice and sends through `fees`, the registered PaymentIntentRegistry and
    // TransactionOutcomeVerifier (one of its own when none is registered).
    CollectFeeDialog(QWidget* anchor, const InvoiceList* invoices, std::optional<FeeInvoiceModel> preselected,
                     FeeRemoteRepository& fees);
    ~CollectFeeDialog() override;

    const std::optional<FeeInvoiceModel>& selectedInvoice() const { return m_selected; }
    // The picker follows the page's invoice list read (ChoiceBox::followRead); its Retry shows while
    // that read failed.
    ChoiceBox* invoiceSelector() const { return m_selector; }
    QPushButton* invoiceListRetry() const { return m_listRetry; }
    // The chosen invoice's own read, and the line saying its balance is not current when it failed.
    const ReadState<FeeInvoiceModel>* invoiceRead() const;
    QWidget* balanceNotice() const { return m_balanceNotice; }
    QWidget* summary() const { return m_summary; }
    QLineEdit* amountField() const { return m_amount; }
    QLabel* amountError() const { return m_amountError; }
    QComboBox* methodSelector() const { return m_method; }
    QLineEdit* referenceField() const { return m_reference; }
    QLineEdit* notesField() const { return m_notes; }
    QLabel* cashierLine() const { return m_cashier; }
    QCheckBox* autoPrintBox() const { return m_autoPrint; }
    BusyButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    bool isSubmitting() const { return m_stage == Stage::Submitting; }

    QLabel* notice() const { return m_notice; }

    // What a press of "Confirm & Collect Fee" does.
    void confirm();
    // The amount, method, reference and remarks of an earlier attempt, for going on with it.
    void fillIn(const CreatePaymentRequest& request);

signals:
    // The server recorded the payment; the dialog has closed.
    void recorded(const FeePaymentModel& payment, const CollectionReceipt& receipt);
    // This intent's payment was on the server already; nothing new was recorded and the dialog
    // stays open (its notice says so).
    void alreadyRecorded(const FeePaymentModel& payment);
    // The payment may or may not have been recorded; the dialog has closed. `reload`: the server
    // said it accepted it, so the lists are read again.
    void outcomeUncertain(const UncertainPayment& payment, bool reload);
    // The server refused or could not be reached with certainty that nothing happened; the dialog
    // stays open.
    void refused(const QString& message);
    // The invoice list could not be read and the cashier asks for it again.
    void invoicesRetryRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Stage { Editing, Confirming, Submitting };

    QWidget* buildForm();
    QWidget* buildSummary(QWidget* parent);
    QWidget* buildBalanceNotice(QWidget* parent);
    void select(const std::optional<FeeInvoiceModel>& invoice);
    // Asks the server for the chosen invoice; its answer replaces the balance shown.
    void readSelectedInvoice();
    // A newer read of the page's invoice list: the picker's balances, and the chosen invoice when
    // the list holds it, become what the server answered. What the cashier typed stays.
    void followList();
    // The chosen invoice's read landed or failed.
    void followInvoiceRead();
    // `read` is a newer read of the chosen invoice.
    void showRead(const FeeInvoiceModel& read);
    // While a payment is out the form does not change under it: reads that land meanwhile are
    // shown once its outcome is.
    bool holdsReads();
    void showHeldReads();
    void showSummary();
    // Whether the chosen invoice, as last read, can be paid on.
    bool canCollect() const;
    // Why the chosen invoice takes no payment; none when it does or none is chosen.
    std::optional<QString> refusal() const;
    // The amount the request will carry, or the message that refuses it.
    std::optional<Money> checkedAmount();
    QCoro::Task<> submit();
    void setSubmitting(bool submitting);

    std::unique_ptr<TransactionOutcomeVerifier> m_ownVerifier;
    QPointer<const InvoiceList> m_list;
    CollectionReads* m_reads = nullptr;
    bool m_readsHeld = false;
    // The amount still holds the chosen invoice's balance as the form put it there, so a newer
    // balance replaces it; false once entries are filled in or typed.
    bool m_amountIsBalance = true;
    PaymentCollector m_collector;
    Counter m_counter;
    std::optional<FeeInvoiceModel> m_selected;
    Stage m_stage = Stage::Editing;
    PosQueueModel* m_unpaid = nullptr;
    ChoiceBox* m_selector = nullptr;
    QPushButton* m_listRetry = nullptr;
    QWidget* m_balanceNotice = nullptr;
    QLabel* m_balanceNoticeText = nullptr;
    QLabel* m_notice = nullptr;
    QWidget* m_summary = nullptr;
    QLineEdit* m_amount = nullptr;
    QLabel* m_amountError = nullptr;
    QComboBox* m_method = nullptr;
    QLineEdit* m_reference = nullptr;
    QLineEdit* m_notes = nullptr;
    QLabel* m_cashier = nullptr;
    QCheckBox* m_autoPrint = nullptr;
    QPushButton* m_cancel = nullptr;
    BusyButton* m_confirm = nullptr;
};
