/*
 * Shows the outstanding fines as cards and carries out the payments and waivers confirmed in their
 * dialogs. The desk's fines read feeds the model through showFines, while the delegate's buttons
 * lead to openDialog and from there to runWrite, which sends the write and then asks for a reload.
 * Two sets of fine ids, one for writes under way and one for writes whose result is not yet in the
 * list, decide together which cards are busy. A change to either set has to be followed by
 * updateBusy to reach the cards.
 */
#include "features/library/presentation/FinesDeskTab.h"

#include "core/network/WriteInFlight.h"
#include "core/network/WriteOutcome.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/presentation/FineCardDelegate.h"
#include "features/library/presentation/FineListModel.h"
#include "features/library/services/LibraryDeskReads.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/RowList.h"
#include "ui/widgets/SnackBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

FinesDeskTab::FinesDeskTab(LibraryDeskReads& reads, const SchoolScope& school,
                           std::function<LibraryRemoteRepository*()> repository, QWidget* parent)
    : QWidget(parent)
    , m_reads(reads)
    , m_repository(std::move(repository))
    , m_school(school)
    , m_refresh(new QToolButton)
    , m_model(new FineListModel(this))
    , m_list(new QListView)
    , m_delegate(new FineCardDelegate(this))
    , m_listState(new ListStateView(m_list,
                                    new ActionEmptyState(QStringLiteral("payments"),
                                                         QStringLiteral("No outstanding fines."), QString()),
                                    {QStringLiteral("The fines could not be loaded")})) {
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Outstanding Library Fines & Assessments"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    header->addWidget(title, 1);
    m_refresh->setIcon(AppIcons::icon(QStringLiteral("refresh"), &ThemeColors::primary));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setAutoRaise(true);
    header->addWidget(m_refresh);
    layout->addLayout(header);

    m_list->setModel(m_model);
    fitRowsToWidth(m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The view may take one row's size for all of them, so the cards must keep a common height.
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    // Without tracking, the view gets mouse moves only while a button is held down, and nothing on
    // a card could react to hovering.
    m_list->setMouseTracking(true);
    layout->addWidget(m_listState, 1);

    connect(m_refresh, &QToolButton::clicked, this, [this] { m_reads.readFines(); });
    connect(m_delegate, &FineCardDelegate::payClicked, this,
            [this](int row) { openDialog(row, FineWrite::Kind::Pay); });
    connect(m_delegate, &FineCardDelegate::waiveClicked, this,
            [this](int row) { openDialog(row, FineWrite::Kind::Waive); });
    // The cards take each answer before the list state counts it.
    connect(m_reads.fines(), &ReadStatus::changed, this, &FinesDeskTab::showFines);
    // Loans read after the fines name the members those fines gave only by number.
    connect(m_reads.loans(), &ReadStatus::changed, this, [this] {
        // Skipped while the fines are not current: the cards on show stay, and the next answer
        // fetches the named fines in showFines.
        if (m_reads.fines()->isCurrent())
            m_model->setFines(m_reads.namedFines());
    });
    // Only outstanding fines are cards: a list of settled ones reads as nothing outstanding.
    m_listState->follow(m_reads.fines(), [this] { return m_model->rowCount(); });
    connect(m_listState, &ListStateView::retryRequested, this, [this] { m_reads.readFines(); });
    // The read may already hold an answer from before the connections above, and no signal would
    // announce it again.
    showFines();
}

// The dialog is not destroyed along with this tab, so it is closed here; otherwise it would stay
// open with nobody left to receive its confirmed signal.
FinesDeskTab::~FinesDeskTab() {
    if (m_dialog)
        m_dialog->reject();
}

FineWriteDialog* FinesDeskTab::openDialog(int row, FineWrite::Kind kind) {
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    // The reference points into the model, but the dialog takes the fine by value, so later
    // reloads do not change an open dialog.
    const LibraryFine& fine = m_model->fine(row);
    if (m_running.contains(fine.id) || m_awaitingReload.contains(fine.id))
        return nullptr;
    m_dialog = new FineWriteDialog(this, fine, kind);
    // Each connection keeps its own dialog. m_dialog may point to a newer one by the time a write
    // ends, and the result belongs to the dialog that confirmed it.
    QPointer<FineWriteDialog> guard(m_dialog);
    connect(m_dialog, &FineWriteDialog::confirmed, this,
            [this, guard](const FineWrite& write) { runWrite(guard, write); });
    m_dialog->open();
    return m_dialog;
}

// Both parameters are taken by value because the coroutine outlives the signal that passed them.
// The dialog may be closed during the write, so it is tested before each use.
QCoro::Task<> FinesDeskTab::runWrite(QPointer<FineWriteDialog> dialog, FineWrite write) {
    LibraryRemoteRepository* library = m_repository();
    if (!library) {
        // The dialog made itself busy before emitting; without this it could not be confirmed or
        // cancelled again.
        if (dialog)
            dialog->setBusy(false);
        co_return;
    }
    const qint64 school = m_school.generation();
    // The school stays until the dialog has shown how the write ended.
    const WriteInFlight sending(
        QStringLiteral("\"%1\"").arg(dialog ? dialog->titleLabel()->text() : QString()), dialog.data());
    m_running.insert(write.fineId);
    updateBusy();
    QPointer<FinesDeskTab> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<LibraryFine> request =
            write.kind == FineWrite::Kind::Pay
                ? library->payFine(write.fineId, write.amount, write.paymentMethod, write.reference,
                                   write.idempotencyKey)
                : library->waiveFine(write.fineId, write.amount, write.reason, write.idempotencyKey);
        co_await std::move(request);
    } catch (...) {
        // Storing the exception lets success and failure pass through the same checks on the tab
        // and the school below.
        failure = std::current_exception();
    }
    if (!self || !m_school.isCurrent(school))
        co_return;
    // After a clear refusal the fine leaves this set and enters no other, so its buttons work
    // again at once. After a success or a doubtful result it moves to m_awaitingReload before the
    // reads start, so that an update they trigger does not free the card in between. If the reload
    // fails, the id stays until a later read succeeds.
    m_running.remove(write.fineId);
    const std::optional<WriteFailure> outcome =
        failure ? std::optional<WriteFailure>(writeFailureOf(failure)) : std::nullopt;
    const bool uncertain = outcome && outcome->result == WriteResult::inDoubt;
    if (!failure || uncertain) {
        m_awaitingReload.insert(write.fineId);
        m_reads.readFines();
        m_reads.readMetrics();
    }
    updateBusy();
    if (!failure) {
        if (dialog)
            dialog->accept();
        co_return;
    }
    const bool pay = write.kind == FineWrite::Kind::Pay;
    QString message = (pay ? QStringLiteral("Payment error: ") : QStringLiteral("Waiver error: ")) +
                      outcome->failure.message;
    if (uncertain)
        message += pay ? QStringLiteral(" The payment may have been recorded: the fines are being reloaded, "
                                        "check the fine's status before trying again.")
                       : QStringLiteral(" The waiver may have been recorded: the fines are being reloaded, "
                                        "check the fine's status before trying again.");
    // Shown in the tab as well, since the dialog may have been closed in the meantime.
    SnackBar::show(this, message, SnackBar::Kind::Error);
    if (dialog) {
        dialog->settleKey(outcome->result);
        dialog->setBusy(false);
        dialog->showError(message);
    }
}

void FinesDeskTab::resetForNewSchool() {
    // Writes still under way are not cancelled; runWrite drops their results by comparing the
    // school generation, so their ids must be removed here.
    m_running.clear();
    m_awaitingReload.clear();
    // A dialog of the old school's fine must not send under the new school's headers.
    if (m_dialog)
        m_dialog->reject();
    updateBusy();
}

// A new answer replaces the cards, a forgotten read empties them; while a read runs or after it
// failed the last good cards stay.
void FinesDeskTab::showFines() {
    const ReadState<QList<LibraryFine>>* read = m_reads.fines();
    if (read->isCurrent()) {
        // The list now shows the new status of every fine written before this answer.
        m_awaitingReload.clear();
        m_model->setFines(m_reads.namedFines());
    } else if (!read->hasValue() && m_model->rowCount() > 0) {
        m_model->setFines({});
    }
    updateBusy();
}

void FinesDeskTab::updateBusy() {
    // The union keeps a card busy while either set holds it. With fine A being sent and B awaiting
    // a reload both are busy; once A is refused, only B is.
    m_model->setBusyFines(m_running | m_awaitingReload);
}
