/*
 * Drives the fees page as a cashier would and checks that a payment is neither lost nor recorded
 * twice, whatever becomes of the server's answer. A test builds a CounterFixture, sets what the
 * fake backend or its payment ledger will answer, opens the page and clicks through form,
 * confirmation and outcome dialogs. It then compares the shown texts with the ledger's rows and
 * the requests that arrived. The fixture replaces the process-wide printer hook and registers
 * services, so one has to be gone before the next is made. Answers must be set before the click
 * that asks for them.
 */
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/presentation/CollectFeeDialog.h"
#include "features/fees/presentation/FeeCollectTab.h"
#include "features/fees/presentation/FeeInvoiceListModel.h"
#include "features/fees/presentation/FeeInvoicesTab.h"
#include "features/fees/presentation/FeeReceivablesRosterModel.h"
#include "features/fees/presentation/FeeReceivablesTab.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/presentation/InvoiceDetailsDialog.h"
#include "features/fees/presentation/PaymentSuccessDialog.h"
#include "features/fees/presentation/PosQueueModel.h"
#include "features/fees/presentation/ReceiptPrintingService.h"
#include "features/fees/presentation/UncertainOutcomeDialog.h"
#include "features/fees/services/FeeReads.h"
#include "features/fees/services/PaymentIntentRegistry.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "features/platform/presentation/PlatformSwitchDialogs.h"
#include "features/productivity/presentation/printing/PdfPrinter.h"
#include "support/AnswersTaken.h"
#include "support/AwaitTask.h"
#include "support/EventTurns.h"
#include "support/LateAnswer.h"
#include "support/LaterRequest.h"
#include "support/PaymentLedger.h"
#include "support/ShownText.h"
#include "support/SignedInFixture.h"
#include "support/TextFit.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <memory>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

// This text and the two after it are compared whole with the message of the uncertain-outcome
// dialog, so a change of wording in the application has to be made here too.
const QString kTimeoutText = QStringLiteral(
    "The request was sent to the server, but the outcome could not be confirmed in time. Please "
    "verify existing records before trying again to prevent duplicate records.");
const QString kDroppedText =
    QStringLiteral("Connection was dropped while communicating with the server. Verify "
                   "whether the transaction was processed before retrying.");
const QString kUnreadableText = QStringLiteral(
    "The server accepted the request, but its answer could not be read. It may have been recorded: "
    "verify before trying again.");

// The status becomes part of the text, so 504 gives "(HTTP 504)" and each server error is told
// with its own code.
QString serverErrorText(int status) {
    return QStringLiteral("The server reported an error (HTTP %1) after receiving the request. It may have "
                          "been recorded: verify before trying again.")
        .arg(status);
}

// Builds one invoice as the server sends it. Only id, number and balance vary: the total stays
// 2000.00, the paid amount 0.00 and the status ISSUED even for a balance of 0.00, so a test that
// depends on one of those has to overwrite the key afterwards.
Json invoice(int id, const std::string& number, const std::string& balance) {
    return Json{{"id", id},
                {"invoice_number", number},
                {"student_name", "Omar Ali"},
                {"student_number", "R-9"},
                {"due_date", "2026-03-05"},
                {"total_amount", "2000.00"},
                {"paid_amount", "0.00"},
                {"balance", balance},
                {"status", "ISSUED"}};
}

// Returns a copy of the list the page last read, or an empty list while there is none. Callers
// that take first() or at() from it must therefore have let the page settle on a successful read.
FeeReads::Invoices invoicesOf(FeesPage* page) {
    const FeeReads::Invoices* read = page->reads().invoices()->value();
    return read ? *read : FeeReads::Invoices();
}

QString valueOf(QWidget* dialog, const QString& label) {
    auto* value = dialog->findChild<QLabel*>(QStringLiteral("value:") + label);
    return value ? value->text() : QStringLiteral("<none>");
}

// The counter of school "s1" over a ledger of one invoice of PKR 1,500.00 owed by Sara Khan. Prints
// are recorded by job name, and no printer is ever chosen.
struct CounterFixture : SignedInFixture {
    // The backend belongs to the base class and so exists before this ledger is built on it.
    PaymentLedger ledger{backend};
    // Shared, because the printer hook set in the constructor keeps its own reference to the list
    // instead of a pointer into the fixture.
    std::shared_ptr<QStringList> printed = std::make_shared<QStringList>();
    // Copied while the members are initialised, so before the constructor's body replaces the
    // hook. The destructor puts this copy back.
    PdfPrinter::Platform savedPrinter = PdfPrinter::platform();

    // Registers what the payment flow looks up by type. The receipt service and the intent
    // registry are created lazily, on first use, so a test that never pays does not build them.
    CounterFixture() {
        provide<FeeRemoteRepository>();
        provide<TransactionOutcomeVerifier>();
        ServiceLocator& locator = ServiceLocator::instance();
        locator.registerLazySingleton<ReceiptPrintingService>(
            [] { return std::make_unique<ReceiptPrintingService>(); });
        // The factory captures a plain pointer to the fixture's storage, so the registry may only
        // be created and used while the fixture lives.
        SecureStorageService* secure = &storage;
        locator.registerLazySingleton<PaymentIntentRegistry>(
            [secure] { return std::make_unique<PaymentIntentRegistry>(*secure); });
        const std::shared_ptr<QStringList> jobs = printed;
        // Stands in for the print dialog. The job's name is noted first, then false reports that
        // no printer was chosen, so a test sees what would have been printed without any paper or
        // dialog.
        PdfPrinter::platform().choosePrinter = [jobs](QPrinter& printer, QWidget*) {
            jobs->append(printer.docName());
            return false;
        };
    }
    // The hook is process-wide: left in place, it would go on recording the print jobs of later
    // tests.
    ~CounterFixture() { PdfPrinter::platform() = savedPrinter; }
    // A copy would restore the printer hook a second time when it is destroyed, and the registry's
    // factory points at the storage of one particular fixture.
    CounterFixture(const CounterFixture&) = delete;
    CounterFixture& operator=(const CounterFixture&) = delete;

    // Sizes the page to the window, shows it and returns once its first reads have ended, so a
    // test can rely on the list straight away. A test that wants another window size or another
    // answer has to set it before this call.
    FeesPage* openPage() {
        auto* page = new FeesPage(150ms, window.get());
        page->setGeometry(window->rect());
        page->show();
        settle(page);
        return page;
    }
    // Waits up to five seconds until neither the invoices nor the payments are being read. A read
    // that failed has ended too, so this says nothing about success: tests of failing servers use
    // it as well. QVERIFY returns from the function it stands in, which is why the helper returns
    // void.
    static void settle(FeesPage* page) {
        QVERIFY(QTest::qWaitFor(
            [page] {
                return !page->reads().invoices()->isReading() && !page->reads().payments()->isReading();
            },
            5000));
    }
    // Null both when no dialog is open and when the open one is of another type. Tests use that to
    // see that the form has closed, even if an outcome dialog has taken its place.
    static CollectFeeDialog* collectDialog(FeesPage* page) {
        return qobject_cast<CollectFeeDialog*>(OverlayDialog::openDialog(page));
    }
    // The form is looked up right after the click without waiting, so the page has to open it
    // while it handles the click.
    static CollectFeeDialog* openDialog(FeesPage* page) {
        QTest::mouseClick(page->collectButton(), Qt::LeftButton);
        return collectDialog(page);
    }
    // Presses "Confirm & Collect Fee" and answers the confirmation.
    static void confirm(FeesPage* page, CollectFeeDialog* dialog, bool yes = true) {
        // If the form's own check refuses the entries, no question opens and the QVERIFY below
        // fails. A test of refused entries must therefore click the button itself instead of
        // calling this.
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        ConfirmationDialog* question = ConfirmationDialog::current(page);
        QVERIFY(question);
        QTest::mouseClick(yes ? question->yesButton() : question->noButton(), Qt::LeftButton);
    }
    // Holds the answers to payment posts until the test releases them.
    int holdPayments() {
        // Returns the gate's number, which waitingAt and release take. Only posts to the payments
        // path are held, so reads of invoices and payments go on being answered meanwhile.
        return backend.hold([](const RecordedRequest& request) {
            return request.method == QLatin1String("POST") && request.path == PaymentLedger::kPayments;
        });
    }
    // Collects `amount` on a ledger that records it but answers after the client's time-out; the
    // uncertain outcome is closed unsettled, and the form comes back with the entries. Null if not.
    CollectFeeDialog* payWithTheAnswerLost(FeesPage* page, PaymentLedger& on, const QString& amount) {
        // The short time-outs have to be in place before the payment is sent, and the answer is
        // delayed past them: the client gives up while the ledger still records the row.
        client.setTimeouts(quickTimeouts());
        on.failNext({.records = true, .delay = kPastTheQuickTimeout});
        CollectFeeDialog* dialog = openDialog(page);
        dialog->amountField()->setText(amount);
        // Counted before the payment, because a ledger may already hold earlier rows. The ledger
        // is a parameter since a test may lay one of its own over the fixture's backend.
        const int before = on.rows();
        confirm(page, dialog);
        // Looked up anew at each call, so it is null until the dialog opens and no pointer is kept
        // to one that has closed.
        const auto uncertain = [page] {
            return qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page));
        };
        // Waits for both sides. The client may give up before the ledger has added its row, and a
        // test going on at once could then search for a payment that is not there yet.
        if (!QTest::qWaitFor([&] { return uncertain() && on.rows() == before + 1; }, kLoadedMachineWaitMs))
            return nullptr;
        // Back to the default time-outs before the dialog is closed, so that the reads and
        // payments that follow are not cut short as well.
        client.setTimeouts({});
        QTest::mouseClick(uncertain()->closeButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([page] { return collectDialog(page) != nullptr; }, kLoadedMachineWaitMs))
            return nullptr;
        return collectDialog(page);
    }
    // The idempotency keys of the payment posts, one for each request that arrived, repeats
    // included. Two equal keys mean that the same attempt was sent twice; different keys mean two
    // payments.
    QStringList sentKeys() const {
        QStringList keys;
        for (const RecordedRequest& post : backend.requestsTo("POST", PaymentLedger::kPayments))
            keys << post.header(QStringLiteral("X-Idempotency-Key"));
        return keys;
    }
};

// An empty text stands for "no snack bar", so a test can check with one call that nothing was
// announced.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}

// The shown buttons of `dialog` that its sheet does not hold whole: their text is cut at its edge.
QStringList buttonsOutside(OverlayDialog* dialog) {
    // Button and sheet have to be compared in the same coordinates. A button may sit inside nested
    // widgets, so its corner is mapped to the panel before its rectangle is held against the
    // panel's contents.
    QStringList outside;
    const QRect sheet = dialog->panel()->contentsRect();
    for (QPushButton* button : dialog->panel()->findChildren<QPushButton*>()) {
        const QRect at(button->mapTo(dialog->panel(), QPoint(0, 0)), button->size());
        // Buttons hidden within the dialog are skipped, for they have no place in the row. The
        // rectangle must lie inside as a whole: one that sticks out by a single pixel is reported
        // by its text.
        if (button->isVisibleTo(dialog) && !sheet.contains(at))
            outside << button->text();
    }
    return outside;
}

// Two unpaid invoices as the page's list read them; the server's own reads of them (the form's)
// answer as each test sets.
const QString kInvoiceA = PaymentLedger::kInvoices + QStringLiteral("3101/");
// The paths end in the ids under which listTwoInvoices lists the two invoices, 3101 and 3202. They
// have to stay in step, or the form would ask for an invoice that no test answers.
const QString kInvoiceB = PaymentLedger::kInvoices + QStringLiteral("3202/");

// The answer to a read of one invoice is the bare object, while the list's answer is an array of
// such objects.
FakeResponse invoiceAnswer(int id, const std::string& number, const std::string& balance) {
    return FakeResponse::json(200, QByteArray::fromStdString(invoice(id, number, balance).dump()));
}

// The list says 2000.00 and 700.00. Tests let the reads of the single invoices answer with other
// balances, so that the figure on the form tells which read it came from.
void listTwoInvoices(FakeBackend& backend) {
    backend.on(
        "GET", PaymentLedger::kInvoices,
        FakeResponse::json(
            200,
            QByteArray::fromStdString(
                Json::array({invoice(3101, "INV-A", "2000.00"), invoice(3202, "INV-B", "700.00")}).dump())));
}

// Setting the index from code is not a user's choice and does not emit activated, the signal by
// which a combo box reports one. It is emitted by hand after the index is set, so that the form
// finds the new row already current.
void choose(CollectFeeDialog* dialog, int row) {
    dialog->invoiceSelector()->setCurrentIndex(row);
    emit dialog->invoiceSelector()->activated(row);
}

} // namespace

// Lets the enum travel through QVariant, which test columns and QFETCH need. The macro has to
// stand at global scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(VerificationStatus)

class FeeCollectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Of the balances 0.00, 700.00 and -5.00 only the second is owed, so every way into the form
    // tried here has to end at invoice 3202. The ways are a click on the queue, the tab's button,
    // the page's button, "Pay" in the list and the button in the invoice's details.
    void everyEntryOpensTheDialogForItsInvoice() {
        CounterFixture f;
        f.backend.on(
            "GET", PaymentLedger::kInvoices,
            FakeResponse::json(200, QByteArray::fromStdString(Json::array({invoice(3201, "INV-A", "0.00"),
                                                                           invoice(3202, "INV-B", "700.00"),
                                                                           invoice(3203, "INV-C", "-5.00")})
                                                                  .dump())));
        FeesPage* page = f.openPage();
        FeeCollectTab* tab = page->collectTab();
        // The page is settled again after the tab change, in case showing the tab starts a read.
        page->tabs()->setCurrentIndex(FeesPage::CollectFeeTab);
        CounterFixture::settle(page);
        QCOMPARE(tab->model()->rowCount(), 1);
        QCOMPARE(tab->pendingChip()->text(), QStringLiteral("1 Pending"));
        QCOMPARE(tab->listState()->shownPage(), tab->listState()->rowsPage());

        // Gives the id of the invoice the form opened with and closes the form, so that the next
        // way in starts without a dialog. If another dialog or none is open, or no invoice is
        // chosen, the id is empty and the comparison fails.
        const auto opened = [page](QWidget* dialog) {
            auto* collect = qobject_cast<CollectFeeDialog*>(dialog);
            const QString id =
                collect && collect->selectedInvoice() ? collect->selectedInvoice()->id : QString();
            if (collect)
                collect->reject();
            return id;
        };
        // Item views take their mouse events on the viewport, and visualRect is given in the
        // viewport's coordinates, so the click has to go there and not to the view.
        QTest::mouseClick(tab->queue()->viewport(), Qt::LeftButton, {},
                          tab->queue()->visualRect(tab->model()->index(0)).center());
        QCOMPARE(opened(OverlayDialog::openDialog(page)), QStringLiteral("3202"));
        QTest::mouseClick(tab->openButton(), Qt::LeftButton);
        QCOMPARE(opened(OverlayDialog::openDialog(page)), QStringLiteral("3202")); // the first unpaid one
        QTest::mouseClick(page->collectButton(), Qt::LeftButton);
        QCOMPARE(opened(OverlayDialog::openDialog(page)), QStringLiteral("3202"));

        page->tabs()->setCurrentIndex(FeesPage::InvoicesTab);
        FeeInvoicesTab* invoices = page->invoicesTab();
        // The invoices tab lists all three, unlike the queue: row 0 is the invoice with nothing
        // owed and row 1 is 3202. An invalid rectangle means that the row has no such button.
        QVERIFY(!invoices->buttonRect(0, FeeInvoiceListModel::kPayButton).isValid()); // paid
        const QRect pay = invoices->buttonRect(1, FeeInvoiceListModel::kPayButton);
        QVERIFY(pay.isValid());
        QTest::mouseClick(invoices->list()->viewport(), Qt::LeftButton, {}, pay.center());
        QCOMPARE(opened(OverlayDialog::openDialog(page)), QStringLiteral("3202"));

        // Index 1 of the page's list is invoice 3202 again, this time opened through its details.
        page->showInvoiceDetails(invoicesOf(page).at(1));
        auto* details = qobject_cast<InvoiceDetailsDialog*>(OverlayDialog::openDialog(page));
        QVERIFY(details);
        auto* collectNow = details->findChild<QPushButton*>(QStringLiteral("collectPaymentNow"));
        QVERIFY(collectNow);
        QTest::mouseClick(collectNow, Qt::LeftButton);
        QCOMPARE(opened(OverlayDialog::openDialog(page)), QStringLiteral("3202"));

        // Replaces the list's answer for the refresh that follows. With the only owed invoice
        // gone, the tab has to change from its rows to its empty page and the count has to fall
        // from 1 to 0.
        f.backend.on("GET", PaymentLedger::kInvoices,
                     FakeResponse::json(200, QByteArray::fromStdString(
                                                 Json::array({invoice(3201, "INV-A", "0.00")}).dump())));
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        CounterFixture::settle(page);
        QCOMPARE(tab->listState()->shownPage(), tab->listState()->emptyPage());
        QCOMPARE(tab->pendingChip()->text(), QStringLiteral("0 Pending"));
    }

    // A cancelled invoice keeps the balance it had, a settled one may still show one: neither is
    // offered for collection anywhere (the queue and its count, the form's picker, "Pay", "Collect
    // Payment Now", the roster's "Collect"), so the queue counts what the dues page lists; one
    // reached all the same collects nothing.
    void cancelledAndSettledInvoicesAreNeverOffered() {
        CounterFixture f;
        // Both unwanted invoices carry a positive balance, 2000.00 and 5.00. A filter that looked
        // at the balance alone would offer them, so this test fails unless the status is judged
        // too.
        Json cancelled = invoice(3201, "INV-C", "2000.00");
        cancelled["status"] = "CANCELLED";
        Json settled = invoice(3203, "INV-P", "5.00");
        settled["status"] = "PAID";
        Json part = invoice(3204, "INV-H", "300.00");
        part["status"] = "PARTIALLY_PAID";
        // The order matters below, where invoices are addressed by row: 0 is cancelled, 1 is
        // INV-B, 2 is settled and 3 is partially paid.
        const Json listed = Json::array({cancelled, invoice(3202, "INV-B", "700.00"), settled, part});
        f.backend.on("GET", PaymentLedger::kInvoices,
                     FakeResponse::json(200, QByteArray::fromStdString(listed.dump())));
        // The receivables report lists nothing but the cancelled invoice, so the roster has one
        // row and that row must be without a "Collect" button.
        f.backend.on(
            "GET", QStringLiteral("/api/v1/finance/reports/receivables/"),
            FakeResponse::json(200, QByteArray::fromStdString(Json{{"total_outstanding", "3000.00"},
                                                                   {"total_invoices_count", 1},
                                                                   {"invoices", Json::array({cancelled})}}
                                                                  .dump())));
        FeesPage* page = f.openPage();
        page->tabs()->setCurrentIndex(FeesPage::CollectFeeTab);
        CounterFixture::settle(page);
        FeeCollectTab* tab = page->collectTab();
        // INV-B and the partially paid INV-H remain, in the order of the list. The count on the
        // chip and the form's picker have to agree with these two rows.
        QCOMPARE(tab->model()->rowCount(), 2);
        QCOMPARE(tab->model()->invoiceAt(0).invoiceNumber, QStringLiteral("INV-B"));
        QCOMPARE(tab->model()->invoiceAt(1).invoiceNumber, QStringLiteral("INV-H"));
        QCOMPARE(tab->pendingChip()->text(), QStringLiteral("2 Pending"));
        CollectFeeDialog* dialog = CounterFixture::openDialog(page);
        QCOMPARE(dialog->invoiceSelector()->count(), 2);
        QCOMPARE(dialog->selectedInvoice()->invoiceNumber, QStringLiteral("INV-B"));
        dialog->reject();

        page->tabs()->setCurrentIndex(FeesPage::InvoicesTab);
        FeeInvoicesTab* invoices = page->invoicesTab();
        // The invoices tab still shows all four invoices, and only the button is missing on the
        // cancelled and the settled one. Row 3 proves that a partial payment does not take the
        // button away.
        for (const int row : {0, 2})
            QVERIFY2(!invoices->buttonRect(row, FeeInvoiceListModel::kPayButton).isValid(),
                     qPrintable(QString::number(row)));
        QVERIFY(invoices->buttonRect(3, FeeInvoiceListModel::kPayButton).isValid());
        page->showInvoiceDetails(invoicesOf(page).at(0));
        auto* details = qobject_cast<InvoiceDetailsDialog*>(OverlayDialog::openDialog(page));
        QVERIFY(details);
        QVERIFY(!details->findChild<QPushButton*>(QStringLiteral("collectPaymentNow")));
        details->reject();
        // openDialog returns whatever dialog is open, so the details have to be gone before a
        // later step looks for one.
        QTRY_VERIFY(!OverlayDialog::openDialog(page));

        page->tabs()->setCurrentIndex(FeesPage::ReceivablesTab);
        FeeReceivablesTab* roster = page->receivablesTab();
        QTRY_COMPARE(roster->model()->rowCount(), 1);
        QVERIFY(!roster->buttonRect(0, FeeReceivablesRosterModel::kCollectButton).isValid());

        // Reached all the same, the form is not open for payment on either, says why and sends nothing.
        const QList<std::pair<int, QString>> refusals{
            {0, QStringLiteral("This invoice is cancelled: nothing can be collected on it.")},
            {2, QStringLiteral("This invoice is paid: nothing can be collected on it.")}};
        // Opens the form directly for rows 0 and 2, past the missing buttons. The refusal must
        // stand in the form itself, with button and amount disabled, because the lists alone do
        // not keep every caller out.
        for (const auto& [row, said] : refusals) {
            page->showCollectFeeDialog(invoicesOf(page).at(row));
            dialog = CounterFixture::collectDialog(page);
            QVERIFY(dialog);
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("collectRefusal"))->text(), said);
            QCOMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("Nothing payable"));
            QVERIFY(!dialog->confirmButton()->isEnabled());
            QVERIFY(!dialog->amountField()->isEnabled());
            // Clicking the disabled button shows that it is dead and not merely grey: no
            // confirmation may open.
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
            QVERIFY(!ConfirmationDialog::current(page));
            dialog->reject();
            QTRY_VERIFY(!OverlayDialog::openDialog(page));
        }
        // Counted once at the end, so it covers both refusals.
        QCOMPARE(f.backend.count("POST", PaymentLedger::kPayments), 0);
    }

    // In the page of the smallest window and of 1280x800, a queue row shows the student's whole
    // name, the invoice number and the due date: hovering anywhere on it finds nothing shortened.
    void theQueueShowsWhatTellsInvoicesApart_data() {
        // The sizes are those of the page and not of the window: a window of 1024x680 leaves the
        // page 780x570, one of 1280x800 leaves it 1036x690.
        QTest::addColumn<QSize>("area");
        QTest::newRow("1024x680") << QSize(780, 570);
        QTest::newRow("1280x800") << QSize(1036, 690);
    }
    void theQueueShowsWhatTellsInvoicesApart() {
        QFETCH(QSize, area);
        CounterFixture f;
        // A long name, a long number and a seven-digit balance compete for the width of one row,
        // so a layout that fits short sample data can still fail here.
        Json owed = invoice(3202, "INV-2026-000123", "1234567.00");
        owed["student_name"] = "Muhammad Abdullah Rehman-Siddiqui";
        owed["due_date"] = "2026-12-22";
        f.backend.on("GET", PaymentLedger::kInvoices,
                     FakeResponse::json(200, QByteArray::fromStdString(Json::array({owed}).dump())));
        FeesPage* page = f.openPage();
        page->resize(area);
        page->tabs()->setCurrentIndex(FeesPage::CollectFeeTab);
        CounterFixture::settle(page);
        QListView* queue = page->collectTab()->queue();
        // The row's rectangle is right only after the list is shown at its new size and the
        // pending layout events have run, so both are waited for before visualRect is asked.
        QTRY_VERIFY(queue->isVisible());
        QCoreApplication::processEvents();
        const QRect line = queue->visualRect(queue->model()->index(0, 0));
        QVERIFY(line.isValid());
        QStringList shortened;
        // Probes the row on a grid of three pixels. Sending the tooltip event directly spares the
        // hover delay, which would be far too long for so many points.
        for (int y = line.top(); y <= line.bottom(); y += 3) {
            for (int x = line.left(); x <= line.right(); x += 3) {
                QHelpEvent hover(QEvent::ToolTip, QPoint(x, y), queue->viewport()->mapToGlobal(QPoint(x, y)));
                QCoreApplication::sendEvent(queue->viewport(), &hover);
                // The same text comes up at many neighbouring points, so it is kept once. The
                // collected texts then name in the failure message what was cut.
                if (QToolTip::isVisible() && !shortened.contains(QToolTip::text()))
                    shortened << QToolTip::text();
                QToolTip::hideText();
            }
        }
        QVERIFY2(shortened.isEmpty(), qPrintable(shortened.join(QStringLiteral("; "))));
    }

    // Opens the form over three lists in turn: an empty one, one with a settled invoice alone, and
    // one with an owed and a settled invoice. Between them the page is refreshed and settled,
    // since the form starts from what the page has loaded.
    void theDialogStartsFromTheLoadedList() {
        CounterFixture f;
        f.backend.on("GET", PaymentLedger::kInvoices, FakeResponse::json(200, "[]"));
        FeesPage* page = f.openPage();
        CollectFeeDialog* empty = CounterFixture::openDialog(page);
        QVERIFY(empty);
        QCOMPARE(empty->invoiceSelector()->count(), 0);
        // The read succeeded and found nothing, so the picker says just that and offers no Retry.
        // A failed read has to look different, which theFormsInvoiceListSaysItsReadFailed checks.
        QCOMPARE(empty->invoiceSelector()->placeholderText(), QStringLiteral("No unpaid invoices"));
        QVERIFY(!empty->invoiceListRetry()->isVisibleTo(empty));
        QVERIFY(!empty->summary()->isVisibleTo(empty));
        QCOMPARE(empty->amountField()->text(), QStringLiteral("0.00"));
        QVERIFY(!empty->confirmButton()->isEnabled());
        QCOMPARE(empty->cashierLine()->text(), QStringLiteral("Cashier: admin"));
        empty->reject();

        // Only settled invoices: the first is chosen, and nothing can be collected on it.
        f.backend.on("GET", PaymentLedger::kInvoices,
                     FakeResponse::json(200, QByteArray::fromStdString(
                                                 Json::array({invoice(3201, "INV-A", "0.00")}).dump())));
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        CounterFixture::settle(page);
        CollectFeeDialog* settled = CounterFixture::openDialog(page);
        QCOMPARE(settled->invoiceSelector()->placeholderText(), QStringLiteral("No unpaid invoices"));
        QVERIFY(settled->summary()->isVisibleTo(settled));
        QCOMPARE(valueOf(settled, "Authoritative Balance Due:"), QStringLiteral("Nothing payable"));
        QVERIFY(!settled->confirmButton()->isEnabled());
        QCOMPARE(settled->findChild<QLabel*>(QStringLiteral("collectRefusal"))->text(),
                 QStringLiteral("This invoice is paid: nothing can be collected on it."));
        settled->reject();

        // A preselected invoice outside the queue is used though the selector shows none.
        f.backend.on(
            "GET", PaymentLedger::kInvoices,
            FakeResponse::json(
                200,
                QByteArray::fromStdString(
                    Json::array({invoice(3202, "INV-B", "700.00"), invoice(3204, "INV-D", "0.00")}).dump())));
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        CounterFixture::settle(page);
        // Takes a listed invoice as a pattern and gives it the unlisted id 3299 and a balance of
        // 300.00, so the form can only have these figures from the invoice it was handed.
        FeeInvoiceModel outside = invoicesOf(page).first();
        outside.id = QStringLiteral("3299");
        outside.balance = Money::fromMajor(300);
        page->showCollectFeeDialog(outside);
        CollectFeeDialog* preselected = CounterFixture::collectDialog(page);
        // An index of -1 means that no row is chosen. The amount still comes from the preselected
        // invoice.
        QCOMPARE(preselected->invoiceSelector()->currentIndex(), -1);
        QCOMPARE(preselected->amountField()->text(), QStringLiteral("300.00"));
        // Choosing an invoice replaces what was typed with its balance.
        preselected->amountField()->setText(QStringLiteral("12"));
        // Row 0 of the picker is 3202, since the settled 3204 is not offered. As in choose(), the
        // activated signal has to be sent by hand.
        preselected->invoiceSelector()->setCurrentIndex(0);
        emit preselected->invoiceSelector()->activated(0);
        QCOMPARE(preselected->selectedInvoice()->id, QStringLiteral("3202"));
        QCOMPARE(preselected->amountField()->text(), QStringLiteral("700.00"));
        QCOMPARE(preselected->invoiceSelector()->currentText(),
                 QStringLiteral("INV-B (Bal: PKR 700.00) \u2014 Omar Ali"));
    }

    void theAmountRuleJudgesWhatWouldBeSent_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // empty: accepted
        // Only a field that is empty or blank gets "Amount required". Text that is no number is
        // told the same as zero or a negative amount.
        QTest::newRow("empty") << ""
                               << "Amount required";
        QTest::newRow("blanks") << "   "
                                << "Amount required";
        QTest::newRow("not a number") << "abc"
                                      << "Must be > 0.00";
        QTest::newRow("zero") << "0"
                              << "Must be > 0.00";
        // The rule judges the amount as it would be sent, with two decimals: 0.004 becomes 0.00
        // and is refused, although what was typed is above zero.
        QTest::newRow("rounds to zero") << "0.004"
                                        << "Must be > 0.00";
        QTest::newRow("negative") << "-5"
                                  << "Must be > 0.00";
        // The whole balance may be collected, so the limit is inclusive.
        QTest::newRow("the balance") << "1500"
                                     << "";
        // Blanks around the number do not matter to the check, and one decimal is enough: this is
        // an amount of 200.50.
        QTest::newRow("a part") << " 200.5 "
                                << "";
        QTest::newRow("a cent more") << "1500.01"
                                     << "Cannot exceed balance (PKR 1,500.00)";
        // With two decimals 1500.005 becomes 1500.01, one cent above the balance. Compared before
        // rounding it would be over by half a cent only, but it is refused either way.
        QTest::newRow("rounds up past it") << "1500.005"
                                           << "Cannot exceed balance (PKR 1,500.00)";
    }
    void theAmountRuleJudgesWhatWouldBeSent() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        CounterFixture f;
        FeesPage* page = f.openPage();
        CollectFeeDialog* dialog = CounterFixture::openDialog(page);
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("1500.00"));
        // The form fills in the balance when it opens, so the field is cleared before the typing.
        // For the row "empty" nothing is typed and the field stays cleared.
        dialog->amountField()->clear();
        QTest::keyClicks(dialog->amountField(), typed);
        QVERIFY(!dialog->amountError()->isVisible()); // nothing is judged while typing
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        ConfirmationDialog* question = ConfirmationDialog::current(page);
        // A refused amount must not even reach the question, so the test ends here for such rows:
        // there is nothing to decline.
        if (!error.isEmpty()) {
            QVERIFY(!question);
            QCOMPARE(dialog->amountError()->text(), error);
            return;
        }
        QVERIFY(question);
        // Only accepted rows come this far, so the parse has a value to dereference. The question
        // names the amount as it will be sent: " 200.5 " is asked as PKR 200.50.
        const QString amount = formatCurrency(*Money::parse(typed));
        QCOMPARE(question->text(),
                 QStringLiteral("Are you sure you want to record a collection of ") + amount +
                     QStringLiteral(" via Cash for student Sara Khan against invoice INV-1?"));
        QTest::mouseClick(question->noButton(), Qt::LeftButton);
        QTRY_VERIFY(!ConfirmationDialog::current(page));
        // After "No" the very same form is still there with the text exactly as typed, blanks
        // included, and nothing has been posted.
        QCOMPARE(CounterFixture::collectDialog(page), dialog);
        QCOMPARE(dialog->amountField()->text(), typed);
        QCOMPARE(f.backend.count("POST", PaymentLedger::kPayments), 0);
    }

    void aRecordedPaymentClosesReloadsAndPrints_data() {
        QTest::addColumn<bool>("autoPrint");
        QTest::newRow("auto-print") << true;
        QTest::newRow("no auto-print") << false;
    }
    void aRecordedPaymentClosesReloadsAndPrints() {
        QFETCH(bool, autoPrint);
        CounterFixture f;
        FeesPage* page = f.openPage();
        CollectFeeDialog* dialog = CounterFixture::openDialog(page);
        // A reference of blanks counts as none, and the blanks around the notes are cut. The
        // request body below shows both.
        QTest::keyClicks(dialog->referenceField(), QStringLiteral("   "));
        QTest::keyClicks(dialog->notesField(), QStringLiteral(" paid at desk "));
        // Index 2 is the method sent as CHEQUE, so the body proves that the choice is used and not
        // the first entry.
        dialog->methodSelector()->setCurrentIndex(2);
        dialog->autoPrintBox()->setChecked(autoPrint);
        // Taken before the payment, so that a higher count later proves a reload and not the
        // page's first read.
        const int invoiceReads = f.backend.count("GET", PaymentLedger::kInvoices);
        CounterFixture::confirm(page, dialog);
        QTRY_VERIFY(qobject_cast<PaymentSuccessDialog*>(OverlayDialog::openDialog(page)));
        auto* success = qobject_cast<PaymentSuccessDialog*>(OverlayDialog::openDialog(page));
        QVERIFY(!CounterFixture::collectDialog(page));

        const Json sent =
            Json::parse(f.backend.requestsTo("POST", PaymentLedger::kPayments).first().body.toStdString());
        // Bodies are compared as text. ordered_json keeps the keys in the order in which they were
        // sent, so this also fixes their order, and it shows that no reference key is sent when
        // there is no reference.
        QCOMPARE(
            QByteArray::fromStdString(sent.dump()),
            QByteArray(
                R"({"invoice_id":"3101","amount":"1500.00","payment_method":"CHEQUE","notes":"paid at desk"})"));
        QCOMPARE(valueOf(success, "Payment #:"), QStringLiteral("RCP-1"));
        QCOMPARE(valueOf(success, "Student:"), QStringLiteral("Sara Khan"));
        QCOMPARE(valueOf(success, "Amount Paid:"), QStringLiteral("PKR 1,500.00"));
        // Without a reference the row is left out altogether and is not shown empty.
        QCOMPARE(valueOf(success, "Ref #:"), QStringLiteral("<none>"));
        QCOMPARE(valueOf(success, "Status:"), QStringLiteral("Completed"));
        QTRY_VERIFY(f.backend.count("GET", PaymentLedger::kInvoices) > invoiceReads);
        CounterFixture::settle(page);
        // The ledger took 1500.00 off a debt of 1500.00, and the reloaded list has to show the
        // zero that remains.
        QCOMPARE(invoicesOf(page).first().balance, Money());
        // With auto-print off the expected list is empty. Otherwise the receipt's job alone is
        // expected, before the voucher is asked for.
        QTRY_COMPARE(*f.printed, autoPrint ? QStringList{"Thermal_Receipt_RCP-1"} : QStringList{});
        QTest::mouseClick(success->voucherButton(), Qt::LeftButton);
        // The voucher is printed on request whatever auto-print says, so the last job is compared
        // and not the whole list.
        QTRY_COMPARE(f.printed->last(), QStringLiteral("Voucher_RCP-1"));
        QCOMPARE(f.ledger.rows(), 1);
    }

    // What the cashier sees after each failure; only the uncertain ones close the form.
    void failures_data() {
        QTest::addColumn<int>("status"); // 0: the answer is held back past the time-out; -1: no server
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("uncertain");
        QTest::addColumn<QString>("message");
        QTest::newRow("time-out") << 0 << QByteArray() << true << kTimeoutText;
        // Nothing listens where it was sent: it never left, so it is not in doubt.
        QTest::newRow("nothing listening") << -1 << QByteArray() << false
                                           << "The server could not be reached, so nothing was sent and "
                                              "nothing was recorded. Try again when "
                                              "it is reachable.";
        // A detail sent by the server is shown as it stands. The rows with an empty object show
        // the application's own text for the status.
        QTest::newRow("400 with detail") << 400 << QByteArray(R"({"detail":"Invoice already settled."})")
                                         << false << "Invoice already settled.";
        QTest::newRow("422 without a message")
            << 422 << QByteArray("{}") << false
            << "The submitted data was rejected by the server. Please check your entries.";
        QTest::newRow("403") << 403 << QByteArray("{}") << false
                             << "You do not have permission to perform this action.";
        QTest::newRow("429")
            << 429 << QByteArray("{}") << false
            << "Too many requests were sent in a short time. Please wait a moment before trying "
               "again.";
        // A server error after the payment reached the server says nothing about whether it landed.
        for (const int status : {500, 502, 503, 504})
            QTest::newRow(qPrintable(QString::number(status)))
                << status << QByteArray("{}") << true << serverErrorText(status);
        // Without a detail these two get the general network text. They count as answered
        // refusals, so the form stays open and no outcome is in doubt.
        for (const int status : {404, 409})
            QTest::newRow(qPrintable(QString::number(status)))
                << status << QByteArray("{}") << false
                << "Network communication failure. Please check your connection and try again.";
    }
    // Sends one payment of 400 against a failing server. A failure that leaves the outcome open
    // has to replace the form by the uncertain-outcome dialog. Any other has to leave the same
    // form open, with its entries, and tell the reason in the snack bar.
    void failures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, uncertain);
        QFETCH(QString, message);
        CounterFixture f;
        FeesPage* page = f.openPage();
        CollectFeeDialog* dialog = CounterFixture::openDialog(page);
        // The blanks are deliberate: after a refusal the field must still hold exactly what was
        // typed, not a trimmed copy.
        QTest::keyClicks(dialog->referenceField(), QStringLiteral(" TXN-5 "));
        dialog->amountField()->setText(QStringLiteral("400"));
        // The failure is arranged only now, after the page has read its list, so that it hits the
        // payment and not the opening of the page.
        if (status == 0) {
            f.client.setTimeouts(quickTimeouts());
            f.ledger.failNext({.records = false, .delay = kPastTheQuickTimeout});
        } else if (status < 0) {
            // Here no ledger answer is prepared, because the request is not to arrive at all; the
            // count at the end of the test expects 0 posts.
            f.makeServerUnreachable();
        } else {
            f.ledger.failNext({.records = false, .status = status, .body = body});
        }
        CounterFixture::confirm(page, dialog);
        // The dialog takes the form's place, and the snack bar has to stay silent, or the cashier
        // would be told of the same failure twice.
        if (uncertain) {
            QTRY_VERIFY_WITH_TIMEOUT(!CounterFixture::collectDialog(page), kLoadedMachineWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page)),
                                     kLoadedMachineWaitMs);
            auto* shown = qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page));
            QCOMPARE(shown->messageLabel()->text(), message);
            // It names the payment it is about.
            QCOMPARE(valueOf(shown, "Invoice:"), QStringLiteral("INV-1"));
            QCOMPARE(valueOf(shown, "Student:"), QStringLiteral("Sara Khan"));
            QCOMPARE(valueOf(shown, "Amount:"), QStringLiteral("PKR 400.00"));
            QVERIFY(!shown->verdictLabel()->isVisible());
            QVERIFY(snackText(page).isEmpty());
            return;
        }
        // The message appearing shows that the answer was handled. After that the form must be the
        // same object, no longer submitting, with both buttons enabled for another try.
        QTRY_COMPARE(snackText(page), message);
        QCOMPARE(CounterFixture::collectDialog(page), dialog);
        QVERIFY(!dialog->isSubmitting());
        QVERIFY(dialog->confirmButton()->isEnabled() && dialog->cancelButton()->isEnabled());
        // An ampersand in a button's text is Qt's mark for a shortcut, so the text is compared as
        // it is shown and not as it is stored.
        QCOMPARE(shownText(dialog->confirmButton()->text()), QStringLiteral("Confirm & Collect Fee"));
        QCOMPARE(dialog->referenceField()->text(), QStringLiteral(" TXN-5 "));
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("400"));
        // Exactly one post where a server answered: the client must not repeat a refused payment
        // by itself. Where no server listened, the backend has seen none.
        QCOMPARE(f.backend.count("POST", PaymentLedger::kPayments), status < 0 ? 0 : 1);
    }

    void oneConfirmationSendsOnePost() {
        CounterFixture f;
        FeesPage* page = f.openPage();
        CollectFeeDialog* dialog = CounterFixture::openDialog(page);
        // The delay keeps the payment out long enough for the checks of the submitting state to
        // run before the answer closes the form.
        f.ledger.failNext({.records = true, .delay = 500ms});
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // Called directly, because the question now lies over the form's button. It must not open
        // a second question or send anything.
        dialog->confirm(); // a second press while the question is open
        ConfirmationDialog* question = ConfirmationDialog::current(page);
        QVERIFY(question);
        QTest::mouseClick(question->yesButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog->isSubmitting());
        QVERIFY(!dialog->confirmButton()->isEnabled() && !dialog->cancelButton()->isEnabled());
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Recording Transaction..."));
        // While the payment is out, neither another press nor Escape may do anything: Escape would
        // close the form whose answer is still to come.
        dialog->confirm();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!ConfirmationDialog::current(page));
        QTRY_VERIFY(qobject_cast<PaymentSuccessDialog*>(OverlayDialog::openDialog(page)));
        // One post and one row. The two numbers differ if a repeated post were merely absorbed by
        // its key, so both are checked.
        QCOMPARE(f.backend.count("POST", PaymentLedger::kPayments), 1);
        QCOMPARE(f.ledger.rows(), 1);
    }

    // Recorded, but the answer came after the time-out: the same body again carries the same key
    // and the server records nothing new; or the cashier verifies and the server confirms it.
    void aLateAnswerIsNeverChargedTwice() {
        // The two ways out of the same doubt, each with a fixture of its own, so that the second
        // starts with an empty ledger and no kept intent.
        for (const bool verify : {true, false}) {
            CounterFixture f;
            FeesPage* page = f.openPage();
            f.client.setTimeouts(quickTimeouts());
            f.ledger.failNext({.records = true, .delay = kPastTheQuickTimeout});
            CounterFixture::confirm(page, CounterFixture::openDialog(page));
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page)),
                                     kLoadedMachineWaitMs);
            auto* uncertain = qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page));
            // The client gives up before the delayed answer, so the row is waited for here.
            // Verifying before it exists would find the payment absent.
            QTRY_COMPARE(f.ledger.rows(), 1);
            const QString tenant = CollectFeeDialog::currentCounter().tenantId;
            // Has to equal what the form sent, or the registry would not find it: the whole
            // balance of 1500.00, the first payment method, no reference and no notes.
            const CreatePaymentRequest sent{
                PaymentLedger::kInvoiceId, Money::fromMajor(1500), PaymentMethod::values().first(), {}, {}};
            // The intent survives the lost answer. That is what lets a later confirmation of the
            // same entries be recognised as the same payment.
            QVERIFY(awaitTask(sl<PaymentIntentRegistry>().find(tenant, sent)));
            if (verify) {
                const int invoiceReads = f.backend.count("GET", PaymentLedger::kInvoices);
                QTest::mouseClick(uncertain->verifyButton(), Qt::LeftButton);
                // Checked straight after the click, while the answer cannot have been handled yet:
                // the button has to turn busy at once.
                QVERIFY(uncertain->isVerifying());
                QCOMPARE(uncertain->verifyButton()->text(), QStringLiteral("Verifying with Server..."));
                QTRY_VERIFY(!uncertain->isVerifying());
                QCOMPARE(uncertain->verdictLabel()->text(),
                         QStringLiteral("Verified: Matching payment of PKR 1,500.00 found on server."));
                // The verdict changes what is known of the invoice, so the page has to read its
                // list again.
                QTRY_VERIFY(f.backend.count("GET", PaymentLedger::kInvoices) > invoiceReads);
                // A second check replaces the verdict and changes nothing on the server.
                QTest::mouseClick(uncertain->verifyButton(), Qt::LeftButton);
                QTRY_VERIFY(!uncertain->isVerifying());
                // The dialog stays open after a verdict until it is closed, and the second check
                // leaves it the same object.
                QCOMPARE(OverlayDialog::openDialog(page), uncertain);
                // Verified: the intent is gone, so the same entries again would be a new payment.
                QVERIFY(!awaitTask(sl<PaymentIntentRegistry>().find(tenant, sent)));
            } else {
                // Closed unsettled: back to the form with what was entered.
                QTest::mouseClick(uncertain->closeButton(), Qt::LeftButton);
                QTRY_VERIFY(CounterFixture::collectDialog(page));
                CollectFeeDialog* again = CounterFixture::collectDialog(page);
                QCOMPARE(again->amountField()->text(), QStringLiteral("1500.00"));
                // Default time-outs from here on, so that the search for the earlier payment gets
                // its answer in time.
                f.client.setTimeouts({});
                // The same entries confirmed again are verified, not sent: nothing new is recorded.
                CounterFixture::confirm(page, again);
                QTRY_VERIFY(again->notice()->isVisibleTo(again));
                QCOMPARE(again->notice()->text(),
                         QStringLiteral("Already recorded as RCP-1. Confirm again to record a new payment."));
                QCOMPARE(CounterFixture::collectDialog(page), again);
                // Still the single key of the first post: the second confirmation searched the
                // server's payments instead of sending.
                QCOMPARE(f.sentKeys().size(), 1);
                QVERIFY(!qobject_cast<PaymentSuccessDialog*>(OverlayDialog::openDialog(page)));
            }
            QCOMPARE(f.ledger.rows(), 1);
            // No replay means that the ledger never had to turn away a repeated key. The single
            // row comes from the client not posting again, not from the server's protection.
            QCOMPARE(f.ledger.replays(), 0);
        }
    }

    // The parent pays a second equal instalment after the first one's answer was lost: the first is
    // reported as already recorded, the second is recorded under a key of its own.
    void aSecondEqualInstalmentIsRecorded() {
        CounterFixture f;
        FeesPage* page = f.openPage();
        // Pays 500 of the 1500 owed, loses the answer and returns with the form open again,
        // holding the same amount.
        CollectFeeDialog* dialog = f.payWithTheAnswerLost(page, f.ledger, QStringLiteral("500"));
        QVERIFY(dialog);
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("500.00"));
        // The first confirmation only finds RCP-1 and says so. The notice has to be there before
        // the next step, since only a confirmation after it means a new payment.
        CounterFixture::confirm(page, dialog);
        QTRY_VERIFY(dialog->notice()->isVisibleTo(dialog));
        CounterFixture::confirm(page, dialog);
        QTRY_VERIFY(qobject_cast<PaymentSuccessDialog*>(OverlayDialog::openDialog(page)));
        auto* success = qobject_cast<PaymentSuccessDialog*>(OverlayDialog::openDialog(page));
        QCOMPARE(valueOf(success, "Payment #:"), QStringLiteral("RCP-2"));
        QCOMPARE(f.ledger.rows(), 2);
        QCOMPARE(f.ledger.replays(), 0);
        // Two posts in all, the lost one and the second instalment; the confirmation between them
        // posted nothing. Different keys keep the server from taking the second for a repeat of
        // the first.
        QCOMPARE(f.sentKeys().size(), 2);
        QVERIFY(f.sentKeys().at(0) != f.sentKeys().at(1));
        // 1500 less two instalments of 500 leaves 500.
        QCOMPARE(f.ledger.balance(), Money::fromMajor(500));
    }

    // An attempt whose answer was lost is found recorded when the same entries are confirmed again;
    // the page reads the invoice again, and the open form shows the balance the server holds now.
    void theFormShowsTheBalanceReadAfterAVerification() {
        CounterFixture f;
        // A second ledger on the same backend, for the same invoice but with 5000 owed, answers in
        // place of the fixture's. Everything below has to ask this one, as the fixture's own
        // ledger no longer takes part.
        PaymentLedger ledger(f.backend, PaymentLedger::kInvoiceId, Money::fromMajor(5000));
        FeesPage* page = f.openPage();
        CollectFeeDialog* dialog = f.payWithTheAnswerLost(page, ledger, QStringLiteral("2000"));
        QVERIFY(dialog);
        // Counted just before the confirmation, so that the reload caused by the payment being
        // found is told apart from earlier reads.
        const int invoiceReads = f.backend.count("GET", PaymentLedger::kInvoices);
        CounterFixture::confirm(page, dialog);
        QTRY_VERIFY(dialog->notice()->isVisibleTo(dialog));
        QCOMPARE(dialog->notice()->text(),
                 QStringLiteral("Already recorded as RCP-1. Confirm again to record a new payment."));
        QTRY_VERIFY(f.backend.count("GET", PaymentLedger::kInvoices) > invoiceReads);
        // 5000 less the 2000 recorded leaves 3000. The form was open all the while, so it has to
        // follow the page's new read without being opened again.
        QTRY_COMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 3,000.00"));
        QCOMPARE(valueOf(dialog, "Already Paid:"), QStringLiteral("PKR 2,000.00"));
        QCOMPARE(dialog->invoiceSelector()->currentText(),
                 QStringLiteral("INV-1 (Bal: PKR 3,000.00) \u2014 Sara Khan"));
        // What the cashier entered stays, judged against the new balance.
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("2000.00"));
        QCOMPARE(ledger.rows(), 1);
    }

    // An invoice from the receivables roster that the invoice list under its filter does not hold:
    // the form shows the balance the server holds, read when the form opens (also when it comes
    // back after an uncertain outcome) and again once a payment was found recorded, though no list
    // read carries that invoice.
    void anInvoiceOutsideTheListShowsTheServersBalance() {
        CounterFixture f;
        PaymentLedger ledger(f.backend, PaymentLedger::kInvoiceId, Money::fromMajor(5000));
        // An earlier payment of 1000.00 leaves 4000.00 owed. It also takes the first receipt
        // number, which counts for the number expected at the end.
        ledger.addEarlierPayment(QStringLiteral("1000.00"));
        // Set after the ledger, so that it replaces the ledger's list by an empty one. The path of
        // the single invoice is still answered by the ledger.
        f.backend.on("GET", PaymentLedger::kInvoices, FakeResponse::json(200, "[]"));
        // The report was made before the earlier payment.
        Json owed = invoice(3101, "INV-1", "5000.00");
        owed["student_name"] = "Sara Khan";
        owed["total_amount"] = "5000.00";
        f.backend.on("GET", QStringLiteral("/api/v1/finance/reports/receivables/"),
                     FakeResponse::json(200, QByteArray::fromStdString(Json{{"total_outstanding", "5000.00"},
                                                                            {"total_invoices_count", 1},
                                                                            {"invoices", Json::array({owed})}}
                                                                           .dump())));
        FeesPage* page = f.openPage();
        page->tabs()->setCurrentIndex(FeesPage::ReceivablesTab);
        FeeReceivablesTab* roster = page->receivablesTab();
        QTRY_COMPARE(roster->model()->rowCount(), 1);
        // The report still says 5000.00, so the row has its "Collect" button and the form opens
        // with an outdated balance.
        const QRect collect = roster->buttonRect(0, FeeReceivablesRosterModel::kCollectButton);
        QVERIFY(collect.isValid());
        QTest::mouseClick(roster->list()->viewport(), Qt::LeftButton, {}, collect.center());
        CollectFeeDialog* dialog = CounterFixture::collectDialog(page);
        QVERIFY(dialog);
        QCOMPARE(dialog->selectedInvoice()->id, QStringLiteral("3101"));
        // 5000.00 less the earlier 1000.00. No list carries this invoice, so the figure can only
        // come from the form's own read of it.
        QTRY_COMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 4,000.00"));
        QCOMPARE(valueOf(dialog, "Already Paid:"), QStringLiteral("PKR 1,000.00"));
        // The amount the form put there follows the balance.
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("4000.00"));

        // The answer is lost and nothing was recorded yet; closed unsettled, the form comes back
        // for this invoice with the entries.
        dialog->amountField()->setText(QStringLiteral("2000"));
        f.client.setTimeouts(quickTimeouts());
        // The ledger drops the payment and the answer comes too late, so the client cannot know
        // whether it was recorded.
        ledger.failNext({.records = false, .delay = kPastTheQuickTimeout});
        CounterFixture::confirm(page, dialog);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page)),
                                 kLoadedMachineWaitMs);
        // Waits for the post to arrive, so that it has used up the prepared failure before the
        // ledger is changed by hand.
        QTRY_COMPARE(f.backend.count("POST", PaymentLedger::kPayments), 1);
        f.client.setTimeouts({});
        // Meanwhile another desk takes PKR 500.00 on the invoice.
        ledger.addEarlierPayment(QStringLiteral("500.00"));
        QTest::mouseClick(
            qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page))->closeButton(),
            Qt::LeftButton);
        QTRY_VERIFY(CounterFixture::collectDialog(page));
        dialog = CounterFixture::collectDialog(page);
        QCOMPARE(dialog->selectedInvoice()->id, QStringLiteral("3101"));
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("2000.00"));
        // 4000.00 less the other desk's 500.00. The form that comes back must read the invoice
        // again and not show the balance it had when it closed.
        QTRY_COMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 3,500.00"));

        // The server records the payment late; confirming again finds it, and the form shows the
        // balance it left.
        ledger.addEarlierPayment(QStringLiteral("2000.00"));
        // The late row has the amount that was entered, 2000.00, so the search finds it and
        // nothing is posted. It is the third row after 1000.00 and 500.00, hence RCP-3.
        CounterFixture::confirm(page, dialog);
        QTRY_VERIFY(dialog->notice()->isVisibleTo(dialog));
        QCOMPARE(dialog->notice()->text(),
                 QStringLiteral("Already recorded as RCP-3. Confirm again to record a new payment."));
        // 3500.00 less 2000.00 leaves 1500.00, and the paid part adds up to 1000 + 500 + 2000 =
        // 3500.00.
        QTRY_COMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 1,500.00"));
        QCOMPARE(valueOf(dialog, "Already Paid:"), QStringLiteral("PKR 3,500.00"));
        // The typed amount stays although it is now above the balance. Only an amount that the
        // form itself put there follows the balance.
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("2000.00"));
        QCOMPARE(f.backend.count("POST", PaymentLedger::kPayments), 1);
    }

    // An invoice that already has a payment, listed with numeric ids as servers send them. A check
    // after the answer was lost settles either way; then a second equal instalment is recorded.
    void verifyingBesideAnEarlierPaymentSettles_data() {
        QTest::addColumn<bool>("landed");
        QTest::newRow("recorded") << true;
        QTest::newRow("not recorded") << false;
    }
    // The earlier payment has the same amount as the one in doubt. A check that looked for any
    // payment of 500.00 would take it for the lost one, so the case "not recorded" could not come
    // out right.
    void verifyingBesideAnEarlierPaymentSettles() {
        QFETCH(bool, landed);
        CounterFixture f;
        f.ledger.addEarlierPayment(QStringLiteral("500.00"));
        FeesPage* page = f.openPage();
        CollectFeeDialog* dialog = CounterFixture::openDialog(page);
        // 1500.00 less the earlier 500.00.
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("1000.00"));
        dialog->amountField()->setText(QStringLiteral("500"));
        f.client.setTimeouts(quickTimeouts());
        f.ledger.failNext({.records = landed, .delay = kPastTheQuickTimeout});
        CounterFixture::confirm(page, dialog);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page)),
                                 kLoadedMachineWaitMs);
        auto* uncertain = qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page));
        QTRY_COMPARE(f.backend.count("POST", PaymentLedger::kPayments), 1);
        // The earlier payment is one row, and the lost one adds a second only if it landed. Both
        // waits are over before the check begins, so its verdict does not depend on timing.
        QTRY_COMPARE(f.ledger.rows(), landed ? 2 : 1);
        f.client.setTimeouts({});

        QTest::mouseClick(uncertain->verifyButton(), Qt::LeftButton);
        QTRY_VERIFY(uncertain->lastOutcome().has_value());
        if (landed) {
            // The number RCP-2 shows that the new row was matched and not the earlier RCP-1 of the
            // same amount.
            QCOMPARE(uncertain->lastOutcome()->status, VerificationStatus::confirmedSuccess);
            QCOMPARE(uncertain->verdictLabel()->text(),
                     QStringLiteral("Verified: Matching payment of PKR 500.00 found on server."));
            QCOMPARE(uncertain->lastOutcome()->payment->paymentNumber, QStringLiteral("RCP-2"));
            QTest::mouseClick(uncertain->closeButton(), Qt::LeftButton);
            QTRY_VERIFY(!OverlayDialog::openDialog(page));
        } else {
            QCOMPARE(uncertain->lastOutcome()->status, VerificationStatus::confirmedAbsent);
            QCOMPARE(uncertain->verdictLabel()->text(),
                     QStringLiteral("Server confirmed: No payment was recorded. Invoice balance remains at "
                                    "PKR 1,000.00. It is safe to submit."));
            // Once the server has confirmed the absence, the payment is sent from this dialog. It
            // takes RCP-2, as the lost attempt left no row.
            QTest::mouseClick(uncertain->submitAgainButton(), Qt::LeftButton);
            QTRY_VERIFY(qobject_cast<PaymentSuccessDialog*>(OverlayDialog::openDialog(page)));
            auto* success = qobject_cast<PaymentSuccessDialog*>(OverlayDialog::openDialog(page));
            QCOMPARE(valueOf(success, "Payment #:"), QStringLiteral("RCP-2"));
            QTest::mouseClick(success->closeButton(), Qt::LeftButton);
            QTRY_VERIFY(!OverlayDialog::openDialog(page));
        }
        // Both ways meet here: 1500 less the earlier 500 and the payment just settled leaves 500.
        QTRY_COMPARE(invoicesOf(page).first().balance, Money::fromMajor(500));
        CounterFixture::settle(page);

        // The parent's second instalment of the same amount.
        CollectFeeDialog* next = CounterFixture::openDialog(page);
        QCOMPARE(next->amountField()->text(), QStringLiteral("500.00"));
        // The same amount for the same invoice again. The settled attempt must not be found as
        // "already recorded", so one confirmation is enough to record RCP-3.
        CounterFixture::confirm(page, next);
        QTRY_VERIFY(qobject_cast<PaymentSuccessDialog*>(OverlayDialog::openDialog(page)));
        QCOMPARE(valueOf(OverlayDialog::openDialog(page), "Payment #:"), QStringLiteral("RCP-3"));
        QCOMPARE(f.ledger.rows(), 3);
        QCOMPARE(f.ledger.replays(), 0);
        QCOMPARE(f.ledger.balance(), Money());
        const QStringList keys = f.sentKeys();
        // If the first attempt landed there are two posts, that one and the second instalment.
        // Otherwise the resubmission comes between them and makes three.
        QCOMPARE(keys.size(), landed ? 2 : 3);
        // The first and the last post are different payments, so their keys must differ whichever
        // way the doubt was settled.
        QVERIFY(keys.last() != keys.first());
    }

    // Choosing another invoice reads it again: the form shows the server's balance, not the list's.
    // An invoice cancelled or settled after the queue was read: the form reads it again as it opens
    // and, from that answer on, is not open for payment on it and says why.
    void anInvoiceCancelledSinceTheQueueWasReadIsNotOffered_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("said");
        QTest::newRow("cancelled") << "CANCELLED"
                                   << "1500.00"
                                   << "This invoice is cancelled: nothing can be collected on it.";
        QTest::newRow("paid") << "PAID"
                              << "0.00"
                              << "This invoice is paid: nothing can be collected on it.";
    }
    void anInvoiceCancelledSinceTheQueueWasReadIsNotOffered() {
        QFETCH(QString, status);
        QFETCH(QString, balance);
        QFETCH(QString, said);
        CounterFixture f;
        // The list offers INV-A as issued with 2000.00, while the read of the single invoice set
        // below gives the newer state. The form therefore opens on an invoice that it has to
        // refuse a moment later.
        listTwoInvoices(f.backend);
        Json now = invoice(3101, "INV-A", balance.toStdString());
        now["status"] = status.toStdString();
        f.backend.on("GET", kInvoiceA, FakeResponse::json(200, QByteArray::fromStdString(now.dump())));
        FeesPage* page = f.openPage();
        CollectFeeDialog* dialog = CounterFixture::openDialog(page);
        QCOMPARE(dialog->selectedInvoice()->id, QStringLiteral("3101"));
        // The refusal is absent at first and is waited for: it can only appear once the form's own
        // read has been answered.
        QTRY_VERIFY(dialog->findChild<QLabel*>(QStringLiteral("collectRefusal")));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("collectRefusal"))->text(), said);
        QCOMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("Nothing payable"));
        QVERIFY(!dialog->confirmButton()->isEnabled());
        // Pressing the button after the refusal must open no question, even though the form was
        // open for payment before the read was answered.
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(!ConfirmationDialog::current(page));
        QCOMPARE(f.backend.count("POST", PaymentLedger::kPayments), 0);
    }

    // Each source gives another balance, 2000.00 and 700.00 in the list against 1500.00 and 650.00
    // from the single reads, so the figure shown tells which answer the form used.
    void choosingAnInvoiceReadsItAgain() {
        CounterFixture f;
        listTwoInvoices(f.backend);
        f.backend.on("GET", kInvoiceA, invoiceAnswer(3101, "INV-A", "1500.00"));
        f.backend.on("GET", kInvoiceB, invoiceAnswer(3202, "INV-B", "650.00"));
        FeesPage* page = f.openPage();
        CollectFeeDialog* dialog = CounterFixture::openDialog(page);
        QTRY_COMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 1,500.00"));
        choose(dialog, 1);
        QCOMPARE(dialog->selectedInvoice()->id, QStringLiteral("3202"));
        QTRY_COMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 650.00"));
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("650.00"));
        // One choice causes exactly one read of that invoice.
        QCOMPARE(f.backend.count("GET", kInvoiceB), 1);
        QVERIFY(!dialog->balanceNotice()->isVisibleTo(dialog));
    }

    // Only the newest read of the chosen invoice counts: an older read of the same invoice that
    // answers while the newer one is out, or after it, is never shown.
    void onlyTheNewestReadOfTheInvoiceCounts_data() {
        QTest::addColumn<bool>("olderFirst");
        QTest::newRow("the older answers while the newer is out") << true;
        QTest::newRow("the older answers last") << false;
    }
    void onlyTheNewestReadOfTheInvoiceCounts() {
        QFETCH(bool, olderFirst);
        CounterFixture f;
        listTwoInvoices(f.backend);
        // The first read of INV-A to arrive answers 1500.00 and a later one 1000.00, so a balance
        // of 1500.00 on the form would betray the older read.
        f.backend.on("GET", kInvoiceA, [](const RecordedRequest& request) {
            return invoiceAnswer(3101, "INV-A", request.arrival == 0 ? "1500.00" : "1000.00");
        });
        f.backend.on("GET", kInvoiceB, invoiceAnswer(3202, "INV-B", "650.00"));
        // Two separate gates, so that the test decides in which order the two reads of the same
        // invoice are answered.
        const int older = f.backend.hold(
            [](const RecordedRequest& request) { return request.path == kInvoiceA && request.arrival == 0; });
        const int newer = f.backend.hold(
            [](const RecordedRequest& request) { return request.path == kInvoiceA && request.arrival == 1; });
        FeesPage* page = f.openPage();
        CollectFeeDialog* dialog = CounterFixture::openDialog(page);
        // Notes the balance each time a read becomes current. This catches an older answer shown
        // for a moment only, which a look at the final state would miss.
        QStringList shown;
        QObject::connect(dialog->invoiceRead(), &ReadStatus::changed, dialog, [dialog, &shown] {
            if (dialog->invoiceRead()->isCurrent())
                shown << dialog->invoiceRead()->value()->formattedBalance();
        });
        // The older read must have reached its gate before another invoice is chosen, or the test
        // would not have a read to give up.
        QTRY_COMPARE(f.backend.waitingAt(older), 1);
        // Starts counting ended requests before the first one is given up, so that none is missed.
        const AnswersTaken answers(f.client);
        choose(dialog, 1);
        // Another choice gives the older read up: its request ends at once and its answer is never read.
        QTRY_COMPARE(answers.to(kInvoiceA), 1);
        QTRY_COMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 650.00"));
        // Returning to INV-A has to start a fresh read, which stops at the second gate, instead of
        // waiting for the older one.
        choose(dialog, 0);
        QTRY_COMPARE(f.backend.waitingAt(newer), 1);

        if (olderFirst) {
            f.backend.release(older);
            // Nothing changes while the newer read is out.
            QCOMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 2,000.00"));
            // This is still the list's balance: no read of INV-A has been accepted so far, and the
            // released older one must not count.
            QCOMPARE(dialog->amountField()->text(), QStringLiteral("2000.00"));
            f.backend.release(newer);
            QTRY_COMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 1,000.00"));
        } else {
            f.backend.release(newer);
            QTRY_COMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 1,000.00"));
            // Released after the newer answer is already shown, the older one must not overwrite
            // it. The checks below are the same for both orders.
            f.backend.release(older);
        }
        // Two requests for INV-A have ended, the one given up and the newer one. The released
        // answer of the first adds no third.
        QCOMPARE(answers.to(kInvoiceA), 2);
        QCOMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 1,000.00"));
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("1000.00"));
        // INV-B's balance and the newest of INV-A: 1500.00 was never current, not even briefly.
        QCOMPARE(shown, (QStringList{"PKR 650.00", "PKR 1,000.00"}));
    }

    // A read of the invoice that answers while its payment is out leaves the form as it was until
    // the payment's outcome is shown.
    void aReadDuringAPaymentWaitsForItsOutcome() {
        CounterFixture f;
        // Holds the form's read of the ledger's invoice, 3101. The list has a path of its own and
        // is answered, so the page opens as usual.
        const int reading = f.backend.hold([](const RecordedRequest& request) {
            return request.method == QLatin1String("GET") && request.path == kInvoiceA;
        });
        FeesPage* page = f.openPage();
        CollectFeeDialog* dialog = CounterFixture::openDialog(page);
        QTRY_COMPARE(f.backend.waitingAt(reading), 1);
        // Meanwhile another desk takes PKR 500.00 on the invoice.
        f.ledger.addEarlierPayment(QStringLiteral("500.00"));
        // The refusal is prepared before the post and its answer is held at a second gate, which
        // lets the read be released while the payment is still out.
        f.ledger.failNext({.records = false,
                           .status = 400,
                           .body = QByteArray(R"({"detail":"Amount exceeds the balance."})")});
        const int sending = f.holdPayments();
        CounterFixture::confirm(page, dialog);
        QTRY_COMPARE(f.backend.waitingAt(sending), 1);
        f.backend.release(reading);
        // The read has arrived and is current, yet the form must go on showing 1500.00: changing
        // the amount now would show something other than what was sent.
        QTRY_VERIFY(dialog->invoiceRead()->isCurrent());
        QVERIFY(dialog->isSubmitting());
        QCOMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 1,500.00"));
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("1500.00"));

        f.backend.release(sending);
        QTRY_COMPARE(snackText(page), QStringLiteral("Amount exceeds the balance."));
        // Once the refusal is shown, the waiting read takes effect: 1500 less the other desk's 500
        // is 1000. The amount follows, as the cashier had not typed one.
        QCOMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 1,000.00"));
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("1000.00"));
    }

    // A read of the invoice that fails says that the balance shown is not current; its Retry reads
    // again and the notice goes with a good read.
    void aFailedReadOfTheInvoiceSaysTheBalanceIsNotCurrent() {
        CounterFixture f;
        f.backend.on("GET", kInvoiceA, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        FeesPage* page = f.openPage();
        CollectFeeDialog* dialog = CounterFixture::openDialog(page);
        QTRY_VERIFY(dialog->balanceNotice()->isVisibleTo(dialog));
        const QString notice = dialog->balanceNotice()->findChild<QLabel*>()->text();
        QVERIFY2(notice.startsWith(QStringLiteral("Not current:")), qPrintable(notice));
        // The server did answer, with a 500, so the notice must not claim that it could not be
        // reached.
        QVERIFY2(!notice.contains(QLatin1String("reach")), qPrintable(notice));
        // The list's balance stays on show beside the notice; it is marked as outdated, not
        // removed.
        QCOMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 1,500.00"));

        f.ledger.addEarlierPayment(QStringLiteral("200.00"));
        // The answer is built when the request arrives, so it carries the ledger's balance at that
        // time: 1500 less 200 gives 1300.
        f.backend.on("GET", kInvoiceA, [&f](const RecordedRequest&) {
            Json read = invoice(3101, "INV-1", f.ledger.balance().toAmountString().toStdString());
            return FakeResponse::json(200, QByteArray::fromStdString(read.dump()));
        });
        QTest::mouseClick(dialog->balanceNotice()->findChild<QPushButton*>(), Qt::LeftButton);
        QTRY_COMPARE(valueOf(dialog, "Authoritative Balance Due:"), QStringLiteral("PKR 1,300.00"));
        QVERIFY(!dialog->balanceNotice()->isVisibleTo(dialog));
    }

    // The form's picker follows the page's read: a failed read says so with Retry, never "no unpaid
    // invoices", and the choices come once the list is read.
    void theFormsInvoiceListSaysItsReadFailed_data() {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("answering 500") << false;
        QTest::newRow("server stopped") << true;
    }
    void theFormsInvoiceListSaysItsReadFailed() {
        QFETCH(bool, stopped);
        CounterFixture f;
        // Set before the page opens, because openPage takes the page's size from the window.
        f.window->resize(1024, 680);
        // Two ways to fail: the server cannot be reached, or it answers with an error. The form
        // has to treat both alike.
        if (stopped)
            f.makeServerUnreachable();
        else
            f.backend.on("GET", PaymentLedger::kInvoices, FakeResponse::json(500, "{}"));
        FeesPage* page = f.openPage();
        CollectFeeDialog* dialog = CounterFixture::openDialog(page);
        ChoiceBox* picker = dialog->invoiceSelector();
        QCOMPARE(picker->count(), 0);
        QCOMPARE(picker->placeholderText(), QStringLiteral("Could not load unpaid invoices"));
        // The picker gives the reason the page's own read failed with, so page and form tell the
        // same story.
        QCOMPARE(picker->readNotice(), page->reads().invoices()->failureReason());
        QVERIFY(!picker->readNotice().isEmpty());
        QVERIFY(dialog->invoiceListRetry()->isVisibleTo(dialog));
        QVERIFY(!dialog->summary()->isVisibleTo(dialog));
        QVERIFY(!dialog->confirmButton()->isEnabled());

        // Undoes the failure in the way it was made: the client is pointed at the backend again,
        // or the list's answer is replaced by a good one.
        if (stopped)
            f.client.updateBaseUrl(f.backend.url("/api/v1"));
        else
            f.backend.on(
                "GET", PaymentLedger::kInvoices,
                FakeResponse::json(
                    200, QByteArray::fromStdString(Json::array({invoice(3101, "INV-1", "1500.00")}).dump())));
        QTest::mouseClick(dialog->invoiceListRetry(), Qt::LeftButton);
        // The open form fills its picker from the new read and chooses the invoice, without being
        // closed and opened again.
        QTRY_COMPARE(picker->count(), 1);
        QVERIFY(!dialog->invoiceListRetry()->isVisibleTo(dialog));
        QVERIFY(picker->readNotice().isEmpty());
        QCOMPARE(dialog->selectedInvoice()->id, QStringLiteral("3101"));
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("1500.00"));
        QVERIFY(dialog->confirmButton()->isEnabled());
        QCOMPARE(dialog->invoiceSelector()->currentIndex(), 0);

        // A reload that fails after that keeps the picker, saying it is not current.
        if (stopped)
            f.makeServerUnreachable();
        else
            f.backend.on("GET", PaymentLedger::kInvoices, FakeResponse::json(500, "{}"));
        // Asked of the page's reads directly, as the form is still open over the page. The form
        // has to notice a reload it did not start.
        page->reads().readInvoices();
        QTRY_VERIFY(picker->isNotCurrent());
        QVERIFY2(picker->readNotice().startsWith(QStringLiteral("Not current:")),
                 qPrintable(picker->readNotice()));
        QVERIFY(dialog->invoiceListRetry()->isVisibleTo(dialog));
        // A list once read is kept when a reload fails: choice and invoice stay, and only the
        // notice and the Retry button are added.
        QCOMPARE(picker->count(), 1);
        QCOMPARE(dialog->selectedInvoice()->id, QStringLiteral("3101"));
    }

    // Applied, then the connection closed without an answer: one POST on the wire, and the cashier
    // gets the uncertain path.
    void aDroppedConnectionIsNeverResent() {
        CounterFixture f;
        FeesPage* page = f.openPage();
        // The ledger records the payment and then closes the connection. To the client this looks
        // the same as a payment that was lost on the way.
        f.ledger.failNext({.records = true, .drop = true});
        CounterFixture::confirm(page, CounterFixture::openDialog(page));
        QTRY_VERIFY(qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page)));
        auto* uncertain = qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page));
        QCOMPARE(uncertain->messageLabel()->text(), kDroppedText);
        // A repeat made by the network layer could arrive a little later, so the posts are counted
        // against a later request and not at the moment the dialog opens.
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", PaymentLedger::kPayments), 1);
        QCOMPARE(f.ledger.rows(), 1);
    }

    void aSuccessThatCannotBeReadIsVerified() {
        CounterFixture f;
        FeesPage* page = f.openPage();
        // The status says success, but the body is an empty list where a payment object belongs,
        // so no receipt can be shown from it.
        f.ledger.failNext({.records = true, .status = 201, .body = QByteArray("[]")});
        const int invoiceReads = f.backend.count("GET", PaymentLedger::kInvoices);
        CounterFixture::confirm(page, CounterFixture::openDialog(page));
        QTRY_VERIFY(qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page)));
        auto* uncertain = qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page));
        QCOMPARE(uncertain->messageLabel()->text(), kUnreadableText);
        QVERIFY(snackText(page).isEmpty());
        // The payment was probably recorded, so the invoices are read again even before the
        // cashier verifies anything.
        QTRY_VERIFY(f.backend.count("GET", PaymentLedger::kInvoices) > invoiceReads);
        QTest::mouseClick(uncertain->verifyButton(), Qt::LeftButton);
        QTRY_VERIFY(uncertain->lastOutcome().has_value());
        // Verifying reads the payments from the server and does not need the unreadable answer.
        QCOMPARE(uncertain->lastOutcome()->status, VerificationStatus::confirmedSuccess);
        QCOMPARE(f.ledger.rows(), 1);
    }

    // Not recorded although the answer was in doubt: once the server confirmed that, the cashier
    // submits it again in place, under the same key.
    void aPaymentFoundAbsentIsSubmittedAgainUnderItsKey() {
        CounterFixture f;
        FeesPage* page = f.openPage();
        // The gateway's error leaves the outcome open, and in truth nothing was recorded.
        f.ledger.failNext({.records = false, .status = 504});
        CounterFixture::confirm(page, CounterFixture::openDialog(page));
        QTRY_VERIFY(qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page)));
        auto* uncertain = qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page));
        QCOMPARE(uncertain->messageLabel()->text(), serverErrorText(504));
        // Submitting again is not offered until the server has confirmed that the payment is
        // absent. Offered earlier, it would invite a second charge.
        QVERIFY(!uncertain->submitAgainButton()->isVisibleTo(uncertain));
        QTest::mouseClick(uncertain->verifyButton(), Qt::LeftButton);
        QTRY_VERIFY(uncertain->lastOutcome().has_value());
        QCOMPARE(uncertain->lastOutcome()->status, VerificationStatus::confirmedAbsent);
        QVERIFY(uncertain->submitAgainButton()->isVisibleTo(uncertain));
        QTest::mouseClick(uncertain->submitAgainButton(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<PaymentSuccessDialog*>(OverlayDialog::openDialog(page)));
        QCOMPARE(f.sentKeys().size(), 2);
        // The repeat carries the key of the first attempt, so a server that did know that attempt
        // would recognise it and not record a second payment.
        QCOMPARE(f.sentKeys().at(0), f.sentKeys().at(1));
        QCOMPARE(f.ledger.rows(), 1);
    }

    // The school changes while a payment's answer is out. The switcher refuses, naming the payment;
    // a switch the session takes all the same leaves the form open until the answer. Either way the
    // payment ends with its success dialog, the uncertain-outcome dialog or the refusal.
    void aPaymentOutlivesASchoolSwitch_data() {
        QTest::addColumn<bool>("throughSwitcher");
        QTest::addColumn<int>("status"); // 201: recorded
        QTest::newRow("switcher, recorded") << true << 201;
        QTest::newRow("session, recorded") << false << 201;
        QTest::newRow("session, in doubt") << false << 504;
        QTest::newRow("session, refused") << false << 400;
    }
    void aPaymentOutlivesASchoolSwitch() {
        QFETCH(bool, throughSwitcher);
        QFETCH(int, status);
        CounterFixture f;
        FeesPage* page = f.openPage();
        CollectFeeDialog* dialog = CounterFixture::openDialog(page);
        // The form may be deleted when its payment ends, and this pointer then turns null instead
        // of dangling. The checks below allow for both a deleted and a finished form.
        const QPointer<CollectFeeDialog> form(dialog);
        // For 201 nothing is prepared, and the ledger records the payment as usual.
        if (status != 201)
            f.ledger.failNext({.records = false,
                               .status = status,
                               .body = QByteArray(R"({"detail":"Invoice is locked."})")});
        const int gate = f.holdPayments();
        CounterFixture::confirm(page, dialog);
        // The school may change only once the payment has reached the server, otherwise the test
        // would not show a switch during a payment.
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);

        if (throughSwitcher) {
            // The switcher asks whether anything holds the school and reports the refusal as
            // false. The active school must then still be s1.
            QVERIFY(!awaitTask(PlatformSwitchDialogs::switchSchool(
                page, QStringLiteral("SS"), QStringLiteral("s2"), QStringLiteral("South School"))));
            QCOMPARE(f.bloc().session()->tenant.id, QStringLiteral("s1"));
            QCOMPARE(
                snackText(page),
                QStringLiteral("Could not switch to South School: the payment of PKR 1,500.00 for Sara "
                               "Khan is still waiting for the server's answer. North School stays active."));
        } else {
            f.switchSchool(QStringLiteral("s2"));
        }
        // Neither way of switching may close the form or end its submitting state, for the answer
        // would then have nobody to report it.
        QVERIFY(form && !form->isFinished());
        QVERIFY(form->isSubmitting());

        f.backend.release(gate);
        // Every kind of answer has its own ending: a receipt, a question left open or a refusal.
        // None may be swallowed because the school has changed.
        if (status == 201) {
            QTRY_VERIFY(qobject_cast<PaymentSuccessDialog*>(OverlayDialog::openDialog(page)));
            QCOMPARE(valueOf(OverlayDialog::openDialog(page), "Payment #:"), QStringLiteral("RCP-1"));
            QCOMPARE(f.ledger.rows(), 1);
        } else if (status == 504) {
            QTRY_VERIFY(qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page)));
        } else {
            QTRY_COMPARE(snackText(page), QStringLiteral("Invoice is locked."));
            // Refused, the form held the old school's invoice: it closes now.
            QTRY_VERIFY(!form || form->isFinished());
        }
        // Whatever the outcome was, no form may be left submitting, since that would block the
        // switch that follows.
        QVERIFY(!form || form->isFinished() || !form->isSubmitting());
        // Once the outcome is shown, nothing holds the school, and the old school's dialogs go with it
        // (an unsettled payment's form is not opened again under the new school).
        QVERIFY(awaitTask(PlatformSwitchDialogs::switchSchool(
            page, QStringLiteral("TS"), QStringLiteral("s3"), QStringLiteral("Third School"))));
        // The outcome dialog belonged to the old school and is closed by the switch, and no form
        // comes up in its place.
        QCOMPARE(OverlayDialog::openDialog(page), nullptr);
    }

    // What the uncertain-outcome dialog shows after each verdict: every text whole, the Close button
    // where it was, and Escape still closing it although the pressed button was busy meanwhile.
    void theUncertainDialogKeepsItsShapeThroughAVerdict_data() {
        QTest::addColumn<bool>("records");
        QTest::addColumn<bool>("paymentsReadable");
        QTest::addColumn<VerificationStatus>("verdict");
        QTest::addColumn<QString>("title"); // the dialog's title once the verdict is in
        QTest::newRow("recorded") << true << true << VerificationStatus::confirmedSuccess
                                  << "Payment Recorded on Server";
        QTest::newRow("not recorded: three buttons")
            << false << true << VerificationStatus::confirmedAbsent << "Payment Not Recorded";
        QTest::newRow("not settled") << false << false << VerificationStatus::stillUnknown
                                     << "Transaction Outcome Uncertain";
    }
    // Always starts from a 504. Whether the ledger kept the row and whether the payments can be
    // read then decide which of the three verdicts the check ends in.
    void theUncertainDialogKeepsItsShapeThroughAVerdict() {
        QFETCH(bool, records);
        QFETCH(bool, paymentsReadable);
        QFETCH(VerificationStatus, verdict);
        QFETCH(QString, title);
        // Larger type than most machines use: the row of three buttons needs more than the sheet's
        // usual width, whatever fonts this machine has.
        const QFont usual = QApplication::font();
        QFont large = usual;
        large.setPointSizeF(usual.pointSizeF() * 1.5);
        QApplication::setFont(large);
        // The font belongs to the whole application. The guard restores it on every way out,
        // including a failed check that returns early.
        const auto restoreFont = qScopeGuard([usual] { QApplication::setFont(usual); });
        CounterFixture f;
        FeesPage* page = f.openPage();
        f.ledger.failNext({.records = records, .status = 504});
        CounterFixture::confirm(page, CounterFixture::openDialog(page));
        QTRY_VERIFY(qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page)));
        // Escape closes the dialog at the end and may delete it, which the last check has to be
        // able to see.
        const QPointer<UncertainOutcomeDialog> uncertain =
            qobject_cast<UncertainOutcomeDialog*>(OverlayDialog::openDialog(page));
        // Set after the payment was sent. With the payments unreadable the check can neither find
        // the payment nor rule it out, so the verdict stays unknown.
        if (!paymentsReadable)
            f.backend.on("GET", PaymentLedger::kPayments, FakeResponse::json(503, "{}"));
        QCOMPARE(cutTexts(*uncertain), QStringList());
        // Measured in the window's coordinates, so that a shift of the whole dialog is noticed as
        // well as one inside it.
        const auto closeAt = [&] { return uncertain->closeButton()->mapTo(f.window.get(), QPoint(0, 0)); };
        const QPoint close = closeAt();

        QTest::mouseClick(uncertain->verifyButton(), Qt::LeftButton);
        QVERIFY(uncertain->isVerifying());
        // The busy button has a longer text, but it must not push the Close button away from under
        // the cashier's pointer.
        QCOMPARE(closeAt(), close);
        QTRY_VERIFY(!uncertain->isVerifying());
        QCOMPARE(uncertain->lastOutcome()->status, verdict);
        // Tried repeatedly, because the new texts are laid out only after further events have run.
        QTRY_COMPARE(cutTexts(*uncertain), QStringList());
        QCOMPARE(buttonsOutside(uncertain), QStringList());
        // The verdict pushes the row down; along it nothing moves.
        QCOMPARE(closeAt().x(), close.x());
        QCOMPARE(uncertain->submitAgainButton()->isVisibleTo(uncertain),
                 verdict == VerificationStatus::confirmedAbsent);
        // A settled verdict is no longer told as uncertain, nor asked to be verified.
        QCOMPARE(uncertain->titleLabel()->text(), title);
        // Recorded and not recorded both count as settled. The first message, which asks to
        // verify, is then hidden; while the outcome is unknown it has to stay.
        const bool settled = verdict != VerificationStatus::stillUnknown;
        QCOMPARE(uncertain->messageLabel()->isVisibleTo(uncertain), !settled);
        // Looks through every visible label, not just the message, so no other line may still ask
        // for a verification that is done.
        for (const QLabel* shown : uncertain->findChildren<QLabel*>()) {
            if (settled && shown->isVisibleTo(uncertain))
                QVERIFY2(!shown->text().contains(QLatin1String("verify"), Qt::CaseInsensitive),
                         qPrintable(shown->text()));
        }

        // The pressed button was busy during the check and may have lost the keyboard focus. The
        // key goes to whichever widget holds the focus now, as a real key press would, so focus
        // outside the dialog fails here.
        QWidget* keyboard = f.window->focusWidget();
        QVERIFY(keyboard && (keyboard == uncertain || uncertain->isAncestorOf(keyboard)));
        QTest::keyClick(keyboard, Qt::Key_Escape);
        QTRY_VERIFY(!uncertain || uncertain->isFinished());
    }

    void aClosedPageShowsNothing() {
        CounterFixture f;
        FeesPage* page = f.openPage();
        // The delay leaves time to delete the page while its payment is still unanswered.
        f.ledger.failNext({.records = true, .delay = 400ms});
        // The page is about to be deleted, and the form may go with it or outlive it until its
        // answer comes. The guarded pointer allows for both.
        QPointer<CollectFeeDialog> form = CounterFixture::openDialog(page);
        CounterFixture::confirm(page, form);
        // The post has to be on its way before the page is deleted, or no payment would be left
        // for the test to follow.
        QTRY_COMPARE(f.backend.count("POST", PaymentLedger::kPayments), 1);
        delete page;
        // Closing the page does not take the payment back: the server records it all the same.
        QTRY_COMPARE(f.ledger.rows(), 1);
        // The form ends with its payment; whatever the client asked after it has been answered too.
        QTRY_VERIFY(!form || form->isFinished());
        QVERIFY(SentBeforeALaterRequest(f.backend, f.client).arrived());
        // Lets queued events run as well, so that a dialog or message posted late would exist by
        // the time the next lines look for one.
        QVERIFY(postedEventsDelivered());
        // The page that would have shown the outcome is gone, so the window must carry no dialog
        // and no message, and no receipt may be printed.
        QVERIFY(!OverlayDialog::openDialog(f.window.get()));
        QVERIFY(!SnackBar::current(f.window.get()));
        QVERIFY(f.printed->isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The .moc file has to be included
// after it because the class with Q_OBJECT is defined in a .cpp and not in a header.
QTEST_MAIN(FeeCollectionTest)
#include "tst_FeeCollection.moc"
