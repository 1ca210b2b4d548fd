#include "features/fees/presentation/FeePaymentsTab.h"

#include "features/fees/presentation/FeePaymentListModel.h"
#include "features/fees/presentation/FeeRowDelegate.h"
#include "features/fees/presentation/FeesPage.h"

#include <QListView>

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
                 {[&page](const QString& text) { page.setPaymentSearch(text); },
                  [&page] { page.clearPaymentSearch(); },
                  [&page](const QString& code) { page.setPaymentMethodFilter(code); },
                  [&page] { return page.state().paymentSearch; }, [&page] { page.fetchPayments(); }},
                 new FeePaymentListModel)
    , m_model(static_cast<FeePaymentListModel*>(list()->model())) {
    connect(delegate(), &FeeRowDelegate::buttonClicked, this, [this](int row, const QString& id) {
        if (row >= 0 && row < m_model->rowCount() && id == FeePaymentListModel::kReceiptButton)
            emit rowOpened(row);
    });
    connect(this, &FeeListTab::rowOpened, this,
            [this](int row) { m_page.showPaymentDetails(m_model->payments().at(row)); });
    connect(&m_page, &FeesPage::paymentsChanged, this, &FeePaymentsTab::showState);
    showState();
}

void FeePaymentsTab::showState() {
    const FeesPageState& state = m_page.state();
    // The model shares the state's list, so only a list that a load replaced resets the rows; a
    // load that starts or fails keeps the scroll position.
    if (m_model->payments().constData() != state.payments.constData() ||
        m_model->payments().size() != state.payments.size())
        m_model->setPayments(state.payments);
    showRead(state.paymentsLoading, state.paymentsKnown, state.paymentsFailure, int(state.payments.size()));
}
