#include "features/fees/presentation/FeeInvoicesTab.h"

#include "features/fees/presentation/FeeInvoiceListModel.h"
#include "features/fees/presentation/FeeListParts.h"
#include "features/fees/presentation/FeeRowDelegate.h"
#include "features/fees/presentation/FeesPage.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

FeeInvoicesTab::FeeInvoicesTab(FeesPage& page)
    : m_page(page) {
    setObjectName(QStringLiteral("feeInvoicesTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const feelistparts::FilterCard filters =
        feelistparts::filterCard(QStringLiteral("Search by Invoice #, Student Name, or Roll No..."),
                                 {{QStringLiteral("All Statuses"), QStringLiteral("ALL")},
                                  {QStringLiteral("Issued"), QStringLiteral("ISSUED")},
                                  {QStringLiteral("Partially Paid"), QStringLiteral("PARTIALLY_PAID")},
                                  {QStringLiteral("Paid"), QStringLiteral("PAID")},
                                  {QStringLiteral("Overdue"), QStringLiteral("OVERDUE")},
                                  {QStringLiteral("Cancelled"), QStringLiteral("CANCELLED")}},
                                 this);
    m_search = filters.search;
    m_search->setObjectName(QStringLiteral("invoiceSearch"));
    m_clear = filters.clear;
    m_status = filters.filter;
    m_status->setObjectName(QStringLiteral("invoiceStatusFilter"));
    layout->addWidget(filters.card);
    const feelistparts::ListArea area = feelistparts::listArea(
        QStringLiteral("receipt_long"), QStringLiteral("No fee invoices match the active filters."), this);
    m_stack = area.stack;
    m_list = area.list;
    m_list->setObjectName(QStringLiteral("invoiceList"));
    m_model = new FeeInvoiceListModel(this);
    m_delegate = new FeeRowDelegate(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    layout->addWidget(m_stack, 1);

    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_page.setInvoiceSearch(text);
        m_clear->setVisible(!m_page.state().invoiceSearch.isEmpty());
    });
    connect(m_clear, &QAction::triggered, this, [this] {
        m_search->clear();
        m_clear->setVisible(false);
        m_page.clearInvoiceSearch();
    });
    connect(m_status, &QComboBox::activated, this,
            [this](int index) { m_page.setInvoiceStatusFilter(m_status->itemData(index).toString()); });
    connect(m_delegate, &FeeRowDelegate::buttonClicked, this, [this](int row, const QString& id) {
        if (row < 0 || row >= m_model->rowCount())
            return;
        if (id == FeeInvoiceListModel::kDetailsButton)
            m_page.showInvoiceDetails(m_model->invoices().at(row));
        else if (id == FeeInvoiceListModel::kPayButton)
            emit payRequested(row);
    });
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) {
        m_page.showInvoiceDetails(m_model->invoices().at(index.row()));
    });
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
    m_stack->setCurrentIndex(state.invoicesLoading      ? feelistparts::Loading
                             : state.invoices.isEmpty() ? feelistparts::Empty
                                                        : feelistparts::Rows);
}

int FeeInvoicesTab::shownState() const {
    return m_stack->currentIndex();
}

QRect FeeInvoicesTab::buttonRect(int row, const QString& id) const {
    const QModelIndex index = m_model->index(row);
    return m_delegate->buttonRect(m_list->visualRect(index), index, id, m_list->font());
}
