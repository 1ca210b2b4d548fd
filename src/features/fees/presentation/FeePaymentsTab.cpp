#include "features/fees/presentation/FeePaymentsTab.h"

#include "features/fees/presentation/FeeListParts.h"
#include "features/fees/presentation/FeePaymentListModel.h"
#include "features/fees/presentation/FeeRowDelegate.h"
#include "features/fees/presentation/FeesPage.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

FeePaymentsTab::FeePaymentsTab(FeesPage& page)
    : m_page(page) {
    setObjectName(QStringLiteral("feePaymentsTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const feelistparts::FilterCard filters =
        feelistparts::filterCard(QStringLiteral("Search by Payment #, Invoice #, Reference, Student..."),
                                 {{QStringLiteral("All Payment Modes"), QStringLiteral("ALL")},
                                  {QStringLiteral("Cash"), QStringLiteral("CASH")},
                                  {QStringLiteral("Bank Transfer"), QStringLiteral("BANK_TRANSFER")},
                                  {QStringLiteral("Cheque"), QStringLiteral("CHEQUE")},
                                  {QStringLiteral("Online / Portal"), QStringLiteral("ONLINE")}},
                                 this);
    m_search = filters.search;
    m_search->setObjectName(QStringLiteral("paymentSearch"));
    m_clear = filters.clear;
    m_method = filters.filter;
    m_method->setObjectName(QStringLiteral("paymentMethodFilter"));
    layout->addWidget(filters.card);
    const feelistparts::ListArea area = feelistparts::listArea(
        QStringLiteral("history"), QStringLiteral("No recorded payments found."), this);
    m_stack = area.stack;
    m_list = area.list;
    m_list->setObjectName(QStringLiteral("paymentList"));
    m_model = new FeePaymentListModel(this);
    m_delegate = new FeeRowDelegate(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    layout->addWidget(m_stack, 1);

    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_page.setPaymentSearch(text);
        m_clear->setVisible(!m_page.state().paymentSearch.isEmpty());
    });
    connect(m_clear, &QAction::triggered, this, [this] {
        m_search->clear();
        m_clear->setVisible(false);
        m_page.clearPaymentSearch();
    });
    connect(m_method, &QComboBox::activated, this,
            [this](int index) { m_page.setPaymentMethodFilter(m_method->itemData(index).toString()); });
    connect(m_delegate, &FeeRowDelegate::buttonClicked, this, [this](int row, const QString& id) {
        if (row >= 0 && row < m_model->rowCount() && id == FeePaymentListModel::kReceiptButton)
            m_page.showPaymentDetails(m_model->payments().at(row));
    });
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) {
        m_page.showPaymentDetails(m_model->payments().at(index.row()));
    });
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
    m_stack->setCurrentIndex(state.paymentsLoading      ? feelistparts::Loading
                             : state.payments.isEmpty() ? feelistparts::Empty
                                                        : feelistparts::Rows);
}

int FeePaymentsTab::shownState() const {
    return m_stack->currentIndex();
}

QRect FeePaymentsTab::buttonRect(int row, const QString& id) const {
    const QModelIndex index = m_model->index(row);
    return m_delegate->buttonRect(m_list->visualRect(index), index, id, m_list->font());
}
