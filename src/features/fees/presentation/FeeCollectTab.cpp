/*
 * Builds the cashier's tab from two cards side by side: a queue of unpaid invoices that takes the
 * spare width, and a launch card held to its least width. The page's invoice read drives it: each
 * change runs showRows(), which hands a replaced list to the queue model, and then the list state
 * view picks what to show and the pending chip is rewritten. Both cards lead to the page's
 * collection dialog, the queue with the clicked invoice and the launch button with none. The
 * constructor's order matters, because the read's handler must be connected before the state view
 * follows the same read.
 */
#include "features/fees/presentation/FeeCollectTab.h"

#include "features/fees/presentation/FeeDialogParts.h"
#include "features/fees/presentation/FeeListParts.h"
#include "features/fees/presentation/FeeRowDelegate.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/presentation/FeesPageParts.h"
#include "features/fees/presentation/PosQueueModel.h"
#include "features/fees/services/FeeReads.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/RowList.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// The launch card: its large picture only decorates, so in a window too low for the card's texts
// and button it gives way first, rather than the texts being drawn over one another.
class PosLaunchCard final : public QFrame {
public:
    using QFrame::QFrame;
    void setOrnament(QWidget* ornament) { m_ornament = ornament; }

protected:
    // Decides at each resize whether the picture fits, by comparing the height the card needs with
    // the picture against the height it has. A hidden widget takes no room in a layout, so its
    // share is added back before comparing; otherwise hiding it would make it seem to fit and it
    // would flip at every resize. With a picture of 64, spacing 6 and texts needing 290, the need
    // is 360 either way: at height 300 the picture is hidden and stays so, and from 360 on it
    // returns.
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        if (!m_ornament || !layout())
            return;
        // Asks about the picture's own hidden flag relative to the card, so the answer is right
        // even while the card itself isn't on screen.
        const bool shown = m_ornament->isVisibleTo(this);
        // Wrapped labels grow taller as the card narrows, so the height is asked for the present
        // width. A layout without such a dependence answers -1, and its minimum height is used
        // instead.
        int needed = layout()->totalHeightForWidth(width());
        if (needed < 0)
            needed = layout()->totalMinimumSize().height();
        if (!shown)
            needed += m_ornament->sizeHint().height() + qMax(0, layout()->spacing());
        // Acts only when the wanted state differs from the present one, so a resize that changes
        // nothing causes no new layout pass.
        if ((needed <= height()) != shown)
            m_ornament->setVisible(!shown);
    }

private:
    QWidget* m_ornament = nullptr;
};

// Makes a bordered frame of the given class, a plain QFrame unless the caller names another. The
// rule selects by object name so that the border stays off the labels inside, which are frames
// too. The name is captured by value because the style function is kept beyond this call.
template <typename Frame = QFrame> Frame* card(const QString& name, QWidget* parent) {
    auto* frame = new Frame(parent);
    frame->setObjectName(name);
    themedstyle::set(frame, [name](const ThemeColors& theme) {
        return QStringLiteral("#%1 { border: 1px solid %2; border-radius: 12px; }")
            .arg(name, AppTheme::css(theme.divider));
    });
    return frame;
}

// The given style must end with a semicolon, since another declaration is appended to it.
QLabel* text(const QString& value, const QString& style, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    label->setWordWrap(true);
    label->setStyleSheet(style + QStringLiteral(" border: none;"));
    return label;
}

// A line in the theme's secondary ink, written again at each theme change.
QLabel* secondaryText(const QString& value, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    label->setWordWrap(true);
    themedstyle::set(label, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1; border: none;").arg(theme.textSecondary.name());
    });
    return label;
}

} // namespace

FeeCollectTab::FeeCollectTab(FeesPage& page)
    : m_page(page) {
    setObjectName(QStringLiteral("feeCollectTab"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The queue's names, invoice numbers and due dates tell invoices apart: it takes the width the
    // launch card, which holds only a heading, hints and one button, can spare.
    row->addWidget(buildQueueCard(), 1);
    QWidget* launch = buildLaunchCard();
    // Polished first so that the size hint read below already counts the style's fonts and
    // padding. The width cap is measured once, here.
    launch->ensurePolished();
    launch->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    launch->setMaximumWidth(launch->minimumSizeHint().width());
    row->addWidget(launch);
    const ReadState<FeeReads::Invoices>* read = m_page.reads().invoices();
    // Connected before the queue's states follow the read, so its rows are the read's when they
    // redraw.
    connect(read, &ReadStatus::changed, this, &FeeCollectTab::showRows);
    // Fills the queue with what the read already holds, before follow() is given functions that
    // count the model's rows. Those counts come from the model and not from the read's list, so
    // they match the rows on screen.
    showRows();
    m_states->follow(
        read, [this] { return m_model->rowCount(); }, [this] { return m_model->rowCount(); });
    connect(m_states, &ListStateView::stateChanged, this, [this] {
        m_pending->setText(ListStateView::countText(m_states->knownCount()) + QStringLiteral(" Pending"));
    });
    // Written once by hand: the connection above was made after follow(), so a state set during
    // that call would not have reached the chip.
    m_pending->setText(ListStateView::countText(m_states->knownCount()) + QStringLiteral(" Pending"));
}

QWidget* FeeCollectTab::buildQueueCard() {
    QFrame* frame = card(QStringLiteral("posQueueCard"), this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 8);
    auto* header = new QHBoxLayout;
    header->addWidget(
        text(QStringLiteral("Unpaid Invoices Queue"), QStringLiteral("font-weight: bold;"), frame), 1);
    m_pending = new QLabel(frame);
    m_pending->setObjectName(QStringLiteral("posPendingChip"));
    // Unpaid invoices wait on the cashier.
    themedstyle::set(m_pending, [](const ThemeColors& theme) {
        const StatusTone tone = statusTone(StatusMeaning::NeedsAction, theme);
        return QStringLiteral("border: none; border-radius: 10px; padding: 2px 8px; "
                              "font-size: 11px; background: %1; color: %2;")
            .arg(tone.ground.name(), tone.ink.name());
    });
    header->addWidget(m_pending);
    column->addLayout(header);
    m_queue = new QListView(frame);
    m_queue->setObjectName(QStringLiteral("posQueue"));
    m_queue->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and use its size for the rest, so the delegate must give rows
    // of one height.
    m_queue->setUniformItemSizes(true);
    m_queue->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    fitRowsToWidth(m_queue);
    m_model = new PosQueueModel(this);
    m_delegate = new FeeRowDelegate(this);
    m_queue->setModel(m_model);
    m_queue->setItemDelegate(m_delegate);
    auto* allPaid = new ActionEmptyState(QStringLiteral("check_circle"), QString(),
                                         QStringLiteral("All loaded invoices are fully paid."), {}, frame);
    // The state view wraps only the list, so the heading and the pending chip stay in place while
    // a state page is shown.
    m_states = new ListStateView(m_queue, allPaid,
                                 {QStringLiteral("The unpaid invoices could not be loaded")}, frame);
    column->addWidget(m_states, 1);
    connect(m_states, &ListStateView::retryRequested, this, [this] { m_page.reads().readInvoices(); });
    connect(m_queue, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The row is checked against the model before invoiceAt() is asked for it.
        if (index.isValid() && index.row() < m_model->rowCount())
            m_page.showCollectFeeDialog(m_model->invoiceAt(index.row()));
    });
    return frame;
}

QWidget* FeeCollectTab::buildLaunchCard() {
    auto* frame = card<PosLaunchCard>(QStringLiteral("posLaunchCard"), this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 16, 20, 20);
    auto* heading = new QHBoxLayout;
    heading->addWidget(dialogchrome::iconLabel(QStringLiteral("point_of_sale"),
                                               ThemedColour::fixed(feesparts::kAccent), 22, frame));
    heading->addWidget(text(QStringLiteral("Cashier Quick Fee Collection"),
                            QStringLiteral("font-weight: bold; font-size: 15px;"), frame),
                       1);
    column->addLayout(heading);
    column->addWidget(
        secondaryText(QStringLiteral("Select an invoice from the pending queue or click \"Collect "
                                     "Fee (POS)\" to record payments against authoritative invoices."),
                      frame));
    column->addWidget(dialogchrome::divider(frame));
    // This stretch and the one after the button share the spare height equally, which centres the
    // picture, texts and button below the divider.
    column->addStretch(1);
    QLabel* ornament = dialogchrome::iconLabel(QStringLiteral("payments"),
                                               ThemedColour::fixed(feesparts::kAccent), 64, frame);
    column->addWidget(ornament, 0, Qt::AlignHCenter);
    // Until this call the card's resize handling leaves the layout alone.
    frame->setOrnament(ornament);
    QLabel* ready = text(QStringLiteral("Ready to Issue Receipts"),
                         QStringLiteral("font-weight: bold; font-size: 16px;"), frame);
    ready->setAlignment(Qt::AlignHCenter);
    column->addWidget(ready);
    QLabel* hint =
        secondaryText(QStringLiteral("Click below to launch the fee collection counter POS dialog."), frame);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    m_open =
        feedialogparts::actionButton(QStringLiteral("Open Collection POS Dialog"), QStringLiteral("filled"),
                                     QStringLiteral("point_of_sale"), QStringLiteral("posOpenDialog"), frame);
    column->addSpacing(12);
    column->addWidget(m_open, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The lambda takes no argument, so the signal's checked flag is not passed on to the dialog
    // call.
    connect(m_open, &QPushButton::clicked, this, [this] { m_page.showCollectFeeDialog(); });
    return frame;
}

void FeeCollectTab::showRows() {
    // Only a list that a read replaced resets the queue, so a read that starts keeps the scroll.
    const FeeReads::Invoices* read = m_page.reads().invoices()->value();
    // A read without a value gives an empty list, which clears the queue. Copying the list only
    // shares its data.
    const FeeReads::Invoices loaded = read ? *read : FeeReads::Invoices();
    // The same data pointer and the same length mean the same list, so no invoice has to be
    // compared. This holds as long as listed() returns the list as it was given to setInvoices().
    if (loaded.constData() != m_model->listed().constData() || loaded.size() != m_model->listed().size())
        m_model->setInvoices(loaded);
}
