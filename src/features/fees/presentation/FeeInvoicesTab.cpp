#include "features/fees/presentation/FeeInvoicesTab.h"

#include "features/fees/presentation/FeeInvoiceListModel.h"
#include "features/fees/presentation/FeeRowDelegate.h"
#include "features/fees/presentation/FeesPage.h"

#include <QListView>

FeeInvoicesTab::FeeInvoicesTab(FeesPage& page)
    : FeeListTab(page,
                 {.tabName = QStringLiteral("feeInvoicesTab"),
                  .filterName = QStringLiteral("invoiceStatusFilter"),
                  .recordName = QStringLiteral("invoice"),
                  .hint = QStringLiteral("Search by Invoice #, Student Name, or Roll No..."),
                  .filters = {{QStringLiteral("All Statuses"), QStringLiteral("ALL")},
                              {QStringLiteral("Issued"), QStringLiteral("ISSUED")},
                              {QStringLiteral("Partially Paid"), QStringLiteral("PARTIALLY_PAID")},
                              {QStringLiteral("Paid"), QStringLiteral("PAID")},
                              {QStringLiteral("Overdue"), QStringLiteral("OVERDUE")},
                              {QStringLiteral("Cancelled"), QStringLiteral("CANCELLED")}},
                  .emptyIcon = QStringLiteral("receipt_long"),
                  .emptyMessage = QStringLiteral("No fee invoices match the active filters."),
                  .failedTitle = QStringLiteral("The fee invoices could not be loaded")},
                 {[&page](const QString& text) { page.setInvoiceSearch(text); },
                  [&page] { page.clearInvoiceSearch(); },
                  [&page](const QString& code) { page.setInvoiceStatusFilter(code); },
                  [&page] { return page.state().invoiceSearch; }, [&page] { page.fetchInvoices(); }},
                 new FeeInvoiceListModel)
    , m_model(static_cast<FeeInvoiceListModel*>(list()->model())) {
    connect(delegate(), &FeeRowDelegate::buttonClicked, this, [this](int row, const QString& id) {
        if (row < 0 || row >= m_model->rowCount())
            return;
        if (id == FeeInvoiceListModel::kDetailsButton)
            emit rowOpened(row);
        else if (id == FeeInvoiceListModel::kPayButton)
            emit payRequested(row);
    });
    connect(this, &FeeListTab::rowOpened, this,
            [this](int row) { m_page.showInvoiceDetails(m_model->invoices().at(row)); });
    connect(&m_page, &FeesPage::invoicesChanged, this, &FeeInvoicesTab::showState);
    showState();
}

void FeeInvoicesTab::showState() {
    const FeesPageState& state = m_page.state();
    // The model shares the state's list, so only a list that a load replaced resets the rows; a
    // load that starts or fails keeps the scroll position.
    if (m_model->invoices().constData() != state.invoices.constData() ||
        m_model->invoices().size() != state.invoices.size())
        m_model->setInvoices(state.invoices);
    showRead(state.invoicesLoading, state.invoicesKnown, state.invoicesFailure, int(state.invoices.size()));
}
