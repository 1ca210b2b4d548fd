/*
 * Drives the fines tab through its widgets over the fake backend and checks which fines are
 * listed, what a payment or waiver sends and how the desk stands afterwards. FinesFixture sets the
 * fine list before it opens the desk, so the first read already gets it; click then presses a
 * card's button and hands back the dialog it opened. Confirming the dialog sends the POST, and
 * after a recorded or uncertain write the fines and the dashboard are read again. Tests that count
 * those reloads clear the recorded requests first.
 */
#include "DeskFixture.h"
#include "features/library/presentation/FineCardDelegate.h"
#include "features/library/presentation/FineListModel.h"
#include "features/library/presentation/FineWriteDialog.h"
#include "features/library/presentation/FinesDeskTab.h"
#include "support/BackendPaths.h"
#include "support/EventTurns.h"
#include "support/LaterRequest.h"
#include "ui/widgets/SnackBar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {
const QString& kFines = backend_path::kLibraryFines;
const QString& kDashboard = backend_path::kLibraryReportsDashboard;
// The write routes of fine 701, the one the default fixture lists.
const QString kPay = backend_path::kLibraryFines + QStringLiteral("701/pay/");
const QString kWaive = backend_path::kLibraryFines + QStringLiteral("701/waive/");

// Builds a fine as the server would send it, with a numeric id and the amount as text. Without a
// reason the member is left out altogether, not sent as null.
Json fine(int id, const std::string& status, const Json& reason = nullptr) {
    Json json{{"id", id},
              {"fine_number", "FIN-0" + std::to_string(id)},
              {"member_number", "MEM-1"},
              {"fine_type", "overdue"},
              {"payable_amount", "150.00"},
              {"status", status}};
    if (!reason.is_null())
        json["reason"] = reason;
    return json;
}

FakeResponse fineList(const Json& fines) {
    return FakeResponse::json(200, QByteArray::fromStdString(fines.dump()));
}

// Empty when no snack bar is up, so a test can also use it to check that nothing was announced.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}

// The keys stand in the order the requests were recorded, so keys[0] belongs to the first attempt.
QStringList keysOf(const QList<RecordedRequest>& requests) {
    QStringList keys;
    for (const RecordedRequest& request : requests)
        keys << request.header("X-Idempotency-Key");
    return keys;
}

// The desk with its fines tab in front, listing one pending fine of PKR 150 unless told otherwise.
struct FinesFixture : DeskFixture {
    std::unique_ptr<LibraryCirculationPage> page;

    // The list replaces the empty one DeskFixture registered, and must do so before openDesk waits
    // for the desk's reads.
    explicit FinesFixture(const Json& fines = Json::array({fine(701, "PENDING")})) {
        backend.on("GET", kFines, fineList(fines));
        page = openDesk();
        page->tabs()->setCurrentIndex(LibraryCirculationPage::FinesTab);
        // Lets the tab switch take effect before click asks the list where its cards are.
        QVERIFY(postedEventsDelivered());
    }

    FinesDeskTab* tab() const { return page->finesTab(); }

    // Clicks the card's "Pay" or "Waive" and answers the dialog that opened, if any.
    FineWriteDialog* click(int row, FineWrite::Kind kind) const {
        // Remembered so that a press without effect is not taken for a success: a dialog that was
        // already open does not count as a new one.
        FineWriteDialog* before = tab()->openedDialog();
        QListView* list = tab()->list();
        const QModelIndex index = tab()->model()->index(row);
        // visualRect answers in viewport coordinates, so the card has to be scrolled into view
        // before its position is used for a mouse press.
        list->scrollTo(index);
        const QRect card = list->visualRect(index);
        // The buttons are areas worked out by the delegate, not widgets, so the press is aimed at
        // the centre of the delegate's own rectangle.
        const QRect button = kind == FineWrite::Kind::Pay ? FineCardDelegate::payRect(card)
                                                          : FineCardDelegate::waiveRect(card);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
        FineWriteDialog* dialog = tab()->openedDialog();
        // Null when no dialog is open, when it is the earlier one, or when it has already
        // finished.
        return dialog && dialog != before && !dialog->isFinished() ? dialog : nullptr;
    }

    bool busy(int row) const { return tab()->model()->index(row).data(FineListModel::BusyRole).toBool(); }
};
} // namespace

class TestFinesDeskTab : public QObject {
    Q_OBJECT
private slots:
    // Only what is outstanding is listed, a paid or waived fine owes nothing; types and statuses read
    // in the shared status words, and the borrower is named with the member number.
    void cards() {
        Json named = fine(702, "partially_paid");
        named["member_name"] = "Ayesha Khan";
        named["fine_type"] = "LOST_DAMAGE";
        // Four fines go in; 703 is paid and 704 waived, so two rows remain, with 701 first.
        FinesFixture f(
            Json::array({fine(701, "PENDING", "Lost page"), named, fine(703, "PAID"), fine(704, "WAIVED")}));
        FineListModel* model = f.tab()->model();
        QCOMPARE(model->rowCount(), 2);
        // The number names its kind already, and a reason the server did not give is not made up.
        QCOMPARE(model->index(0).data().toString(), QStringLiteral("#FIN-0701 · Member MEM-1"));
        QCOMPARE(model->index(1).data().toString(), QStringLiteral("#FIN-0702 · Ayesha Khan (MEM-1)"));
        QCOMPARE(model->index(0).data(FineListModel::DetailRole).toString(),
                 QStringLiteral("Type: Overdue · Reason: Lost page"));
        // Fine 702 has no reason, and the whole reason part is dropped, separator included.
        QCOMPARE(model->index(1).data(FineListModel::DetailRole).toString(),
                 QStringLiteral("Type: Lost damage"));
        QCOMPARE(model->index(0).data(FineListModel::StatusRole).toString(), QStringLiteral("Pending"));
        QCOMPARE(model->index(1).data(FineListModel::StatusRole).toString(),
                 QStringLiteral("Partially paid"));
        QCOMPARE(model->index(1).data(FineListModel::AmountRole).toString(), QStringLiteral("PKR 150.00"));
        // Two rows with two buttons give four dialogs, each checked to be of the kind that was
        // pressed.
        for (int row = 0; row < model->rowCount(); ++row) {
            for (const FineWrite::Kind kind : {FineWrite::Kind::Pay, FineWrite::Kind::Waive}) {
                FineWriteDialog* dialog = f.click(row, kind);
                QVERIFY(dialog);
                QCOMPARE(dialog->kind(), kind);
                dialog->reject();
                // The tab must have let go of this dialog before the next press, which has to open
                // a new one.
                QTRY_VERIFY(!f.tab()->openedDialog());
            }
        }
    }

    // Fines all settled: nothing is outstanding, which the list says only after a good read.
    void settledFinesLeaveNothingOutstanding() {
        FinesFixture f(Json::array({fine(703, "PAID"), fine(704, "WAIVED")}));
        QCOMPARE(f.tab()->model()->rowCount(), 0);
        QCOMPARE(shownEmptyText(f.tab()->listState()), QStringLiteral("No outstanding fines."));
    }

    void emptyAndRefresh() {
        FinesFixture f(Json::array());
        QCOMPARE(shownEmptyText(f.tab()->listState()), QStringLiteral("No outstanding fines."));
        // Changed after the first read, so the new row can come from the refresh alone.
        f.backend.on("GET", kFines, fineList(Json::array({fine(701, "PENDING")})));
        f.tab()->refreshButton()->click();
        QTRY_COMPARE(f.tab()->model()->rowCount(), 1);
        QCOMPARE(f.tab()->listState()->shownPage(), f.tab()->listState()->rowsPage());
    }

    void unusableAmountsSendNothing() {
        FinesFixture f;
        FineWriteDialog* dialog = f.click(0, FineWrite::Kind::Pay);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Collect Payment: #FIN-0701"));
        QCOMPARE(dialog->summaryLabel()->text(), QStringLiteral("Member: MEM-1 · Balance: PKR 150.00"));
        // The field starts with the full balance, so a payment in full needs no typing.
        QCOMPARE(dialog->amountField()->text(), QStringLiteral("150.00"));
        // Zero, a negative, text and nothing at all: the dialog stays open and can be confirmed
        // again after a correction.
        for (const char* amount : {"0", "-5", "abc", ""}) {
            dialog->amountField()->setText(amount);
            dialog->confirmButton()->click();
            QVERIFY(!dialog->isFinished());
            QVERIFY(dialog->confirmButton()->isEnabled());
        }
        // A POST sent by mistake might still be on its way when the clicks return, so the count is
        // not read straight from the backend.
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kPay), 0);
    }

    void paymentSentOnceThenReloaded() {
        FinesFixture f;
        f.backend.on("POST", kPay, [](const RecordedRequest&) {
            FakeResponse response =
                FakeResponse::json(200, QByteArray::fromStdString(fine(701, "PAID").dump()));
            // Keeps the payment under way long enough for the second confirmation and the card's
            // button to be tried.
            response.delay = 300ms;
            return response;
        });
        FineWriteDialog* dialog = f.click(0, FineWrite::Kind::Pay);
        QVERIFY(dialog);
        // The dialog may be deleted once it closes. The guarded pointer then turns null, where the
        // plain one would dangle.
        QPointer<FineWriteDialog> open(dialog);
        f.backend.clearRequests();
        f.backend.on("GET", kFines, [](const RecordedRequest&) {
            FakeResponse reload = fineList(Json::array({fine(701, "PAID")}));
            // Holds back the reload, which opens a gap between the recorded payment and the new
            // list. The checks that the card stays busy run in that gap.
            reload.delay = 400ms;
            return reload;
        });
        dialog->confirmButton()->click();
        // Checked with no wait after the click: the button and the card must shut at once, or a
        // quick second click could get through.
        QVERIFY(!dialog->confirmButton()->isEnabled());
        QVERIFY(f.busy(0));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton); // a second confirmation
        QVERIFY(!f.click(0, FineWrite::Kind::Pay));                 // and the card's own button
        QTRY_VERIFY(!open || open->isFinished());
        // Recorded, the list not yet reloaded: the card still stands, and stays shut.
        QCOMPARE(f.tab()->model()->rowCount(), 1);
        QVERIFY(f.busy(0));
        QVERIFY(!f.click(0, FineWrite::Kind::Pay));
        QVERIFY(!f.click(0, FineWrite::Kind::Waive));
        QTRY_COMPARE(f.backend.count("GET", kFines), 1);
        QTRY_COMPARE(f.backend.count("GET", kDashboard), 1);
        // One payment, although it was confirmed twice and the card pressed again.
        QCOMPARE(f.backend.count("POST", kPay), 1);
        QCOMPARE(f.backend.requestsTo("POST", kPay).first().body,
                 QByteArray("{\"amount\":\"150.00\",\"payment_method\":\"CASH\",\"reference_number\":\"\","
                            "\"notes\":\"\"}"));
        // Reloaded, the paid fine is no longer outstanding: it leaves the list.
        QTRY_COMPARE(f.tab()->model()->rowCount(), 0);
        QVERIFY(snackText(f.page.get()).isEmpty());
    }

    void refusedPaymentKeepsEntriesNotItsKey() {
        FinesFixture f;
        f.backend.on("POST", kPay, FakeResponse::json(400, "{\"detail\":\"Card declined\"}"));
        FineWriteDialog* dialog = f.click(0, FineWrite::Kind::Pay);
        QVERIFY(dialog);
        // The second entry of the box is sent as BANK_TRANSFER, as the body below shows.
        dialog->methodBox()->setCurrentIndex(1);
        dialog->referenceField()->setText("TX-9");
        dialog->confirmButton()->click();
        // The button opens again once the answer has been dealt with, so this wait also covers the
        // error text.
        QTRY_VERIFY(dialog->confirmButton()->isEnabled());
        QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("Payment error: Card declined"));
        QCOMPARE(snackText(f.page.get()), QStringLiteral("Payment error: Card declined"));
        QVERIFY(!dialog->isFinished());
        QCOMPARE(dialog->referenceField()->text(), QStringLiteral("TX-9"));
        QVERIFY(!f.busy(0));

        dialog->confirmButton()->click(); // refused: the same entries are a new attempt
        // Both conditions are needed: the request is counted while its answer may still be on the
        // way, and a click on a shut button would do nothing.
        QTRY_VERIFY(f.backend.count("POST", kPay) == 2 && dialog->confirmButton()->isEnabled());
        dialog->amountField()->setText("100");
        dialog->confirmButton()->click(); // another amount: another payment
        QTRY_VERIFY(f.backend.count("POST", kPay) == 3 && dialog->confirmButton()->isEnabled());

        const QList<RecordedRequest> posts = f.backend.requestsTo("POST", kPay);
        const QStringList keys = keysOf(posts);
        QVERIFY(!keys[0].isEmpty());
        // A refused payment was not recorded, so trying again is a new payment with a new key,
        // even with the same entries.
        QVERIFY(keys[1] != keys[0]);
        QVERIFY(keys[2] != keys[1]);
        QVERIFY(posts[0].body.contains("\"payment_method\":\"BANK_TRANSFER\",\"reference_number\":\"TX-9\""));
        // The typed "100" is sent with two decimals.
        QVERIFY(posts[2].body.contains("\"amount\":\"100.00\""));
    }

    void uncertainPaymentReloadsAndSaysSo() {
        FinesFixture f;
        // The status says accepted, but an array is no fine record: the payment may stand, and the
        // desk cannot tell.
        f.backend.on("POST", kPay, FakeResponse::json(201, "[]"));
        FineWriteDialog* dialog = f.click(0, FineWrite::Kind::Pay);
        QVERIFY(dialog);
        f.backend.clearRequests();
        dialog->confirmButton()->click();
        QTRY_VERIFY(
            snackText(f.page.get())
                .startsWith(
                    "Payment error: The server accepted the request, but its answer could not be read."));
        QVERIFY(snackText(f.page.get()).contains("may have been recorded"));
        // With the outcome unknown, the fines and figures are read again, since the server alone
        // knows whether the payment was recorded.
        QTRY_COMPARE(f.backend.count("GET", kFines), 1);
        QTRY_COMPARE(f.backend.count("GET", kDashboard), 1);
        QVERIFY(!dialog->isFinished());
        dialog->confirmButton()->click(); // a retry can only repeat the same payment
        QTRY_COMPARE(f.backend.count("POST", kPay), 2);
        const QStringList keys = keysOf(f.backend.requestsTo("POST", kPay));
        // Unlike after a refusal, the key is kept. If the first payment was recorded, a server
        // that honours the key can recognise the repeat and not charge twice.
        QCOMPARE(keys[1], keys[0]);
    }

    void waiver() {
        FinesFixture f;
        f.backend.on("POST", kWaive, FakeResponse::json(400, "{\"detail\":\"Not allowed\"}"));
        FineWriteDialog* dialog = f.click(0, FineWrite::Kind::Waive);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Waive #FIN-0701"));
        QCOMPARE(dialog->summaryLabel()->text(),
                 QStringLiteral("Waiving full amount: PKR 150.00 for MEM-1."));
        // A reason of spaces counts as none, so the confirmation sends nothing.
        dialog->reasonField()->setText("   ");
        dialog->confirmButton()->click();
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kWaive), 0);

        // The spaces are put in on purpose: a usable reason must stay in the field, and be sent,
        // exactly as typed.
        dialog->reasonField()->setText("  lost  book ");
        dialog->confirmButton()->click();
        QTRY_COMPARE(dialog->errorLabel()->text(), QStringLiteral("Waiver error: Not allowed"));
        QCOMPARE(dialog->reasonField()->text(), QStringLiteral("  lost  book "));
        // The route now accepts. The same dialog is confirmed again without typing anything anew,
        // which shows that the refusal left it usable.
        f.backend.on("POST", kWaive,
                     FakeResponse::json(200, QByteArray::fromStdString(fine(701, "WAIVED").dump())));
        f.backend.clearRequests();
        QPointer<FineWriteDialog> open(dialog);
        dialog->confirmButton()->click();
        QTRY_VERIFY(!open || open->isFinished());
        const QList<RecordedRequest> posts = f.backend.requestsTo("POST", kWaive);
        // The refused attempt was cleared from the record above, so the one request here is the
        // accepted one.
        QCOMPARE(posts.size(), 1);
        // No amount was entered in this test: the sum waived is the fine's full balance.
        QCOMPARE(posts.first().body,
                 QByteArray("{\"waived_amount\":\"150.00\",\"reason\":\"  lost  book \"}"));
        QTRY_COMPARE(f.backend.count("GET", kFines), 1);
        QTRY_COMPARE(f.backend.count("GET", kDashboard), 1);
    }
};

// The page and its dialogs are widgets and need a QApplication, which this main creates.
QTEST_MAIN(TestFinesDeskTab)
#include "tst_FinesDeskTab.moc"
