#include "features/fees/presentation/FeeInvoicesTab.h"

#include "core/utils/DisplayText.h"
#include "features/fees/presentation/FeeInvoiceListModel.h"
#include "features/fees/presentation/FeeRowDelegate.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/services/FeeReads.h"
#include "ui/widgets/ListStateView.h"

#include <QListView>

namespace {
// Each status in the words its chips use; drafts are listed only under all statuses.
QList<QPair<QString, QString>> statusFilters() {
    QList<QPair<QString, QString>> filters{{QStringLiteral("All Statuses"), QStringLiteral("ALL")}};
    for (const InvoiceStatus status :
         {InvoiceStatus::issued, InvoiceStatus::partiallyPaid, InvoiceStatus::paid, InvoiceStatus::overdue,
          InvoiceStatus::cancelled}) {
        const QString code = InvoiceStatus(status).code();
        filters.append({display::statusWords(code), code});
    }
    return filters;
}
} // namespace

FeeInvoicesTab::FeeInvoicesTab(FeesPage& page)
    : FeeListTab(page,
                 {.tabName = QStringLiteral("feeInvoicesTab"),
                  .filterName = QStringLiteral("invoiceStatusFilter"),
                  .recordName = QStringLiteral("invoice"),
                  .hint = QStringLiteral("Search by Invoice #, Student Name, or Roll No..."),
                  .filters = statusFilters(),
                  .emptyIcon = QStringLiteral("receipt_long"),
                  .emptyMessage = QStringLiteral("No fee invoices match the active filters."),
                  .failedTitle = QStringLiteral("The fee invoices could not be loaded")},
                 {[&page](const QString& text) { page.reads().searchInvoices(text); },
                  [&page] { page.reads().clearInvoiceSearch(); },
                  [&page](const QString& code) { page.reads().filterInvoices(code); },
                  [&page] { return page.reads().invoiceSearch(); }, [&page] { page.reads().readInvoices(); }},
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
    const ReadState<FeeReads::Invoices>* read = m_page.reads().invoices();
    // Connected before the list view follows the read, so its rows are the read's when it redraws.
    connect(read, &ReadStatus::changed, this, &FeeInvoicesTab::showRows);
    showRows();
    listState()->follow(read);
}

void FeeInvoicesTab::showRows() {
    // The model shares the read's list, so only a list that a read replaced resets the rows; a read
    // that starts or fails keeps the scroll position.
    const FeeReads::Invoices* read = m_page.reads().invoices()->value();
    const FeeReads::Invoices shown = read ? *read : FeeReads::Invoices();
    if (m_model->invoices().constData() != shown.constData() || m_model->invoices().size() != shown.size())
        m_model->setInvoices(shown);
}
