/*
 * Shows a model's rows in a dialog and keeps them in step with a read. follow() ties the two
 * together: each change of the read first refills the model if the answer is good, then lets the
 * ListStateView count the model's rows and choose a page. The header's refresh button and the
 * failed state's Retry both end in refresh(). m_wasReading holds the previous reading state, from
 * which onReadChanged() tells the end of a read from other changes.
 */
#include "ui/widgets/LiveListDialog.h"

#include "ui/theme/AppIcons.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/DividedRowsTable.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace dialogchrome {

LiveListDialog::LiveListDialog(const Texts& texts, QSize size, QAbstractItemModel* model, QWidget* parent)
    : OverlayDialog(parent, size.width())
    , m_model(model) {
    // The dialog takes ownership of the model, so the caller must not delete it or share it beyond
    // the dialog's life.
    m_model->setParent(this);
    setWindowTitle(texts.title);
    setPanelHeight(size.height());

    QWidget* sheet = panel();
    QVBoxLayout* column = panelLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new DialogHeader(texts.glyph, &ThemeColors::primary, texts.title, texts.subtitle, sheet);
    m_header->addRefreshButton(texts.refreshToolTip);
    connect(m_header->refreshButton(), &QToolButton::clicked, this, [this] { refresh(); });
    connect(m_header->closeButton(), &QToolButton::clicked, this, &OverlayDialog::reject);
    column->addWidget(m_header);
    column->addWidget(divider(sheet));

    // The empty action text means this state has no button.
    m_emptyPage = new ActionEmptyState(texts.emptyGlyph, texts.emptyTitle, texts.emptyDetail, {});
    // Rows of two lines each are told apart by a rule between them.
    m_table = new DividedRowsTable;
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
    // Hands the table and the empty page, both created without a parent, over to the state view.
    // Of the texts only the failed title is given, so the retry text and the reason prefix keep
    // their defaults.
    m_state = new ListStateView(m_table, m_emptyPage, {texts.failedTitle}, sheet);
    m_state->setContentsMargins(kMargin, 8, kMargin, 0);
    connect(m_state, &ListStateView::retryRequested, this, [this] { refresh(); });
    column->addWidget(m_state, 1);

    column->addWidget(divider(sheet));
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(kMargin, kGap, kMargin, kGap);
    footer->addStretch(1);
    auto* close = new QPushButton(AppIcons::icon(QStringLiteral("check"), &ThemeColors::text),
                                  QStringLiteral("Close"), sheet);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &OverlayDialog::accept);
    footer->addWidget(close);
    column->addLayout(footer);
}

QWidget* LiveListDialog::currentPage() const {
    QWidget* shown = m_state->shownPage();
    return shown == m_state->rowsPage() ? m_table : shown;
}

QWidget* LiveListDialog::loadingPage() const {
    return m_state->loadingPage();
}

// Expects a read that is not null. `fillModel` is kept and run again for each good answer, so what
// it captures must live as long as the dialog follows the read.
void LiveListDialog::follow(const ReadStatus* read, std::function<void()> fillModel) {
    m_read = read;
    m_fillModel = std::move(fillModel);
    // Before the states follow it: the model holds the read's rows when they are drawn.
    connect(read, &ReadStatus::changed, this, &LiveListDialog::onReadChanged);
    if (read->isCurrent())
        m_fillModel();
    // One counter serves as both rows read and rows shown, because this dialog has no filter of
    // its own. The counts come from the model, so they are right only after it has been filled.
    const std::function<int()> rows = [this] { return m_model->rowCount(); };
    m_state->follow(read, rows, rows);
    // Taken from the read as it stands, so that a read already running when the dialog starts to
    // follow it still ends in loadFinished().
    m_wasReading = read->isReading();
    m_header->setBusy(m_wasReading);
}

void LiveListDialog::refresh() {
    // Presses made during a running read, or before follow(), are ignored, so a second click does
    // not start a second read.
    if (m_read && !m_read->isReading())
        readRows();
}

void LiveListDialog::onReadChanged() {
    // Only a good answer replaces the rows: a failed read keeps the last good read's.
    if (m_read->isCurrent())
        m_fillModel();
    const bool reading = m_read->isReading();
    m_header->setBusy(reading);
    // True just for the step from reading to not reading; a change signalled midway, or while
    // nothing runs, stops at the return below.
    const bool ended = m_wasReading && !reading;
    // Stored before the return and before loadFinished(), so the next change compares with the
    // right state even if a handler of that signal starts a new read.
    m_wasReading = reading;
    if (!ended)
        return;
    if (m_read->failure())
        qCWarning(lcPlatformDialogs).noquote()
            << windowTitle() << "could not be loaded:" << m_read->failureReason();
    // Sent after a failure as well as after a success; a listener that needs to know which must
    // ask the read.
    emit loadFinished();
}

} // namespace dialogchrome
