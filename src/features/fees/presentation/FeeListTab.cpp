/*
 * Lays out the search field, the drop-down and the list, and turns what the user does with them
 * into the functions a derived tab hands over in PageCalls. Nothing here follows a read: results
 * come back through the model and the list's states, which the derived class ties to its read once
 * this constructor is done.
 */
#include "features/fees/presentation/FeeListTab.h"

#include "features/fees/presentation/FeeListParts.h"
#include "features/fees/presentation/FeeRowDelegate.h"
#include "features/fees/presentation/FeesPage.h"
#include "ui/widgets/ListStateView.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

FeeListTab::FeeListTab(FeesPage& page, const Texts& texts, PageCalls calls, QAbstractItemModel* model)
    : m_page(page) {
    setObjectName(texts.tabName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const feelistparts::FilterCard filters = feelistparts::filterCard(texts.hint, texts.filters, this);
    m_search = filters.search;
    m_search->setObjectName(texts.recordName + QStringLiteral("Search"));
    m_clear = filters.clear;
    m_filter = filters.filter;
    m_filter->setObjectName(texts.filterName);
    layout->addWidget(filters.card);
    const feelistparts::ListArea area =
        feelistparts::listArea(texts.emptyIcon, texts.emptyMessage, texts.failedTitle, this);
    m_states = area.states;
    m_list = area.list;
    m_list->setObjectName(texts.recordName + QStringLiteral("List"));
    // A view does not own the model set on it, so the tab takes the ownership here.
    model->setParent(this);
    m_delegate = new FeeRowDelegate(this);
    m_list->setModel(model);
    m_list->setItemDelegate(m_delegate);
    layout->addWidget(m_states, 1);

    connect(m_search, &QLineEdit::textEdited, this, [this, calls](const QString& text) {
        // The search goes out first, because the cross then follows the text the reads keep and
        // not the one typed.
        calls.search(text);
        m_clear->setVisible(!calls.searchText().isEmpty());
    });
    connect(m_clear, &QAction::triggered, this, [this, calls] {
        // Clearing from code emits no textEdited, so the handler above stays quiet and
        // clearSearch() is the one call made.
        m_search->clear();
        m_clear->setVisible(false);
        calls.clearSearch();
    });
    connect(m_filter, &QComboBox::activated, this,
            [this, calls](int index) { calls.filter(m_filter->itemData(index).toString()); });
    connect(m_states, &ListStateView::retryRequested, this, [calls] { calls.reload(); });
    connect(m_list, &QListView::activated, this,
            [this](const QModelIndex& index) { emit rowOpened(index.row()); });
}

// The rectangle comes from visualRect(), so it moves as the list scrolls and must be asked for
// again after that.
QRect FeeListTab::buttonRect(int row, const QString& id) const {
    const QModelIndex index = m_list->model()->index(row, 0);
    return m_delegate->buttonRect(m_list->visualRect(index), index, id, m_list->font());
}
