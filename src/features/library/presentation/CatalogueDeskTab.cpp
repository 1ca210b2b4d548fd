#include "features/library/presentation/CatalogueDeskTab.h"

#include "features/library/presentation/CopyCardDelegate.h"
#include "features/library/presentation/CopyListModel.h"
#include "features/library/services/LibraryDeskReads.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/RowList.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

CatalogueDeskTab::CatalogueDeskTab(LibraryDeskReads& reads, QWidget* parent)
    : QWidget(parent)
    , m_reads(reads)
    , m_search(new QLineEdit)
    , m_searchButton(new QPushButton(QStringLiteral("Search")))
    , m_model(new CopyListModel(this))
    , m_list(new QListView)
    , m_empty(new ActionEmptyState(QStringLiteral("library_books"), QStringLiteral("No book copies found."),
                                   QString()))
    , m_listState(new ListStateView(m_list, m_empty, {QStringLiteral("The catalogue could not be loaded")})) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_search->setPlaceholderText(
        QStringLiteral("Search catalogue by title, accession number, or barcode..."));
    m_search->addAction(AppIcons::icon(QStringLiteral("search"), &ThemeColors::textMuted),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    top->addWidget(m_search, 1);
    top->addWidget(m_searchButton);
    layout->addLayout(top);

    m_list->setModel(m_model);
    fitRowsToWidth(m_list);
    m_list->setItemDelegate(new CopyCardDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_listState, 1);

    // Every read of the list, also the desk's own after a loan or a return, searches what the field
    // holds; typing alone reads nothing.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_reads.setCatalogSearch(text); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_reads.readCatalog(); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { m_reads.readCatalog(); });
    // The cards take each answer before the list state counts it.
    connect(m_reads.copies(), &ReadStatus::changed, this, &CatalogueDeskTab::showCopies);
    m_listState->follow(m_reads.copies());
    connect(m_listState, &ListStateView::retryRequested, this, [this] { m_reads.readCatalog(); });
    showCopies();
}

// A new answer replaces the cards, a forgotten read empties them; while a read runs or after it
// failed the last good cards stay.
void CatalogueDeskTab::showCopies() {
    const ReadState<QList<BookCopy>>* read = m_reads.copies();
    if (read->isCurrent())
        m_model->setCopies(*read->value());
    else if (!read->hasValue() && m_model->rowCount() > 0)
        m_model->setCopies({});
}
