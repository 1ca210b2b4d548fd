/*
 * Gives the shared list tab its payment texts, read calls and model, then keeps the model's rows
 * in step with the page's payments read. Searching, filtering and Retry go out through the page's
 * reads, and each change of the read comes back to showRows(). An opened row and a clicked Receipt
 * button both end in the page's payment details.
 */
#include "features/fees/presentation/FeePaymentsTab.h"

#include "features/fees/presentation/FeePaymentListModel.h"
#include "features/fees/presentation/FeeRowDelegate.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/services/FeeReads.h"
#include "ui/widgets/ListStateView.h"

#include <QListView>

// The calls hold a reference to the page, so the page must outlive the tab.
FeePaymentsTab::FeePaymentsTab(FeesPage& page)
    : FeeListTab(page,
                 {.tabName = QStringLiteral("feePaymentsTab"),
                  .filterName = QStringLiteral("paymentMethodFilter"),
                  .recordName = QStringLiteral("payment"),
                  .hint = QStringLiteral("Search by Payment #, Invoice #, Reference, Student..."),
                  .filters = {{QStringLiteral("All Payment Modes"), QStringLiteral("ALL")},
                              {QStringLiteral("Cash"), QStringLiteral("CASH")},
                              {QStringLiteral("Bank Transfer"), QStringLiteral("BANK_TRANSFER")},
                              {QStringLiteral("Cheque"), QStringLiteral("CHEQUE")},
                              {QStringLiteral("Online / Portal"), QStringLiteral("ONLINE")}},
                  .emptyIcon = QStringLiteral("history"),
                  .emptyMessage = QStringLiteral("No recorded payments found."),
                  .failedTitle = QStringLiteral("The payments could not be loaded")},
                 {[&page](const QString& text) { page.reads().searchPayments(text); },
                  [&page] { page.reads().clearPaymentSearch(); },
                  [&page](const QString& code) { page.reads().filterPayments(code); },
                  [&page] { return page.reads().paymentSearch(); }, [&page] { page.reads().readPayments(); }},
                 new FeePaymentListModel)
    , m_model(static_cast<FeePaymentListModel*>(list()->model())) {
    // The button only emits rowOpened, so the details are opened in one place for the button, the
    // keyboard and the double click. The row is checked because at() needs an index within the
    // list.
    connect(delegate(), &FeeRowDelegate::buttonClicked, this, [this](int row, const QString& id) {
        if (row >= 0 && row < m_model->rowCount() && id == FeePaymentListModel::kReceiptButton)
            emit rowOpened(row);
    });
    connect(this, &FeeListTab::rowOpened, this,
            [this](int row) { m_page.showPaymentDetails(m_model->payments().at(row)); });
    const ReadState<FeeReads::Payments>* read = m_page.reads().payments();
    // Connected before the list view follows the read, so its rows are the read's when it redraws.
    connect(read, &ReadStatus::changed, this, &FeePaymentsTab::showRows);
    // Connecting does not repeat an earlier change, so rows already read are fetched once by hand.
    showRows();
    listState()->follow(read);
}

void FeePaymentsTab::showRows() {
    // The model shares the read's list, so only a list that a read replaced resets the rows; a read
    // that starts or fails keeps the scroll position.
    const FeeReads::Payments* read = m_page.reads().payments()->value();
    // A read that holds no value shows as an empty list.
    const FeeReads::Payments shown = read ? *read : FeeReads::Payments();
    // Addresses are compared, not payments. The model's share keeps the old data alive, so a new
    // list cannot turn up at the same address and pass for the old one.
    if (m_model->payments().constData() != shown.constData() || m_model->payments().size() != shown.size())
        m_model->setPayments(shown);
}
