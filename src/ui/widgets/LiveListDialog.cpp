#include "ui/widgets/LiveListDialog.h"

#include "ui/theme/AppIcons.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ListStates.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace dialogchrome {

LiveListDialog::LiveListDialog(const Texts& texts, QSize size, QAbstractItemModel* model, QWidget* parent)
    : OverlayDialog(parent, size.width())
    , m_model(model) {
    m_model->setParent(this);
    setWindowTitle(texts.title);
    setPanelHeight(size.height());

    QWidget* sheet = panel();
    QVBoxLayout* column = panelLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new DialogHeader(texts.glyph, palette().color(QPalette::Highlight), texts.title,
                                texts.subtitle, sheet);
    m_header->addRefreshButton(texts.refreshToolTip);
    connect(m_header->refreshButton(), &QToolButton::clicked, this, [this] { refresh(); });
    connect(m_header->closeButton(), &QToolButton::clicked, this, &OverlayDialog::reject);
    column->addWidget(m_header);
    column->addWidget(divider(sheet));

    m_body = new QStackedWidget(sheet);
    m_body->setContentsMargins(kMargin, 8, kMargin, 0);
    m_loadingPage = loadingState(m_body);
    m_emptyPage = new ActionEmptyState(texts.emptyGlyph, texts.emptyTitle, texts.emptyDetail, {}, m_body);
    m_table = new QTableView(m_body);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_body->addWidget(m_loadingPage);
    m_body->addWidget(m_emptyPage);
    m_body->addWidget(m_table);
    column->addWidget(m_body, 1);

    column->addWidget(divider(sheet));
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(kMargin, kGap, kMargin, kGap);
    footer->addStretch(1);
    auto* close =
        new QPushButton(AppIcons::icon(QStringLiteral("check"), palette().color(QPalette::ButtonText)),
                        QStringLiteral("Close"), sheet);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &OverlayDialog::accept);
    footer->addWidget(close);
    column->addLayout(footer);
}

QWidget* LiveListDialog::currentPage() const {
    return m_body->currentWidget();
}

QCoro::Task<> LiveListDialog::refresh() {
    if (m_loading)
        co_return;
    QPointer<LiveListDialog> self(this);
    setLoading(true);
    try {
        co_await fetchRows();
    } catch (const std::exception& error) {
        qCWarning(lcPlatformDialogs) << windowTitle() << "could not be loaded:" << error.what();
    } catch (...) {
        qCWarning(lcPlatformDialogs) << windowTitle() << "could not be loaded";
    }
    if (!self)
        co_return;
    setLoading(false);
    emit loadFinished();
}

void LiveListDialog::setLoading(bool loading) {
    m_loading = loading;
    m_header->setBusy(loading);
    render();
}

void LiveListDialog::render() {
    if (m_model->rowCount() > 0)
        m_body->setCurrentWidget(m_table);
    else
        m_body->setCurrentWidget(m_loading ? m_loadingPage : m_emptyPage);
}

} // namespace dialogchrome
