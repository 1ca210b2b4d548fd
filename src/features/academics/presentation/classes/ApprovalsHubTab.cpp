/*
 * Builds the queue tab once and from then on re-reads the page: refresh() takes the role, the
 * filter, the summary counts and the pending items from ClassesPage and pushes them into the
 * labels, chips, delegate and model. Chip clicks go the other way and change the page's filter, so
 * the page stays the holder of that choice. Row clicks arrive through the delegate as a row and an
 * action and lead to decide(), which awaits a write with the row marked busy, or to
 * openRejectDialog(), which hands over to a dialog.
 */
#include "features/academics/presentation/classes/ApprovalsHubTab.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/ApprovalFilterChip.h"
#include "features/academics/presentation/classes/ApprovalKinds.h"
#include "features/academics/presentation/classes/ApprovalRowDelegate.h"
#include "features/academics/presentation/classes/ApprovalRowsModel.h"
#include "features/academics/presentation/classes/ListTabFrame.h"
#include "features/academics/presentation/classes/RejectReasonDialog.h"
#include "features/academics/presentation/classes/WriteOutcome.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor kLightGreen = QColor::fromRgba(0xFF81C784);
} // namespace

ApprovalsHubTab::ApprovalsHubTab(ClassesPage* page)
    : QWidget(page)
    , m_page(page) {
    setObjectName(QStringLiteral("ApprovalsHubTab"));
    m_refresh = dialogchrome::iconButton(QStringLiteral("refresh"), QStringLiteral("Refresh queue"), this);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_page->loadBackendData(); });
    const listtabframe::Header header = listtabframe::header(this, m_refresh);
    m_title = header.title;
    m_explanation = header.explanation;

    // The chips wrap onto a second row where the tab is narrow, rather than scrolling sideways.
    m_chipRow = new QWidget(this);
    auto* chipLine = new FlowLayout(m_chipRow, 8);
    for (const approvalkinds::Filter& filter : approvalkinds::filters()) {
        auto* chip = new ApprovalFilterChip(filter.label, filter.value, filter.color, m_chipRow);
        // The filter's value is copied into the lambda because the loop's reference is gone by the
        // time a chip is clicked.
        connect(chip, &ApprovalFilterChip::clicked, this,
                [this, value = filter.value] { m_page->setApprovalTypeFilter(value); });
        chipLine->addWidget(chip);
        m_chips.append(chip);
    }
    header.column->addWidget(m_chipRow);

    m_model = new ApprovalRowsModel(this);
    auto* resolved = new ActionEmptyState(
        QStringLiteral("verified"), QStringLiteral("All approvals and change requests are resolved!"),
        QStringLiteral("Zero pending queues across all active campuses."), {}, this);
    resolved->setGlyph(QStringLiteral("verified"), ThemedColour::fixed(kLightGreen));
    m_resolved = resolved;
    const listtabframe::Body body =
        listtabframe::body(m_page, this, header.column, m_model, m_resolved,
                           QStringLiteral("The pending approvals could not be loaded"));
    m_listState = body.state;
    m_list = body.list;
    // A view does not take ownership of its delegate, so the list is also made its parent and
    // deletes it.
    m_delegate = new ApprovalRowDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    connect(m_delegate, &ApprovalRowDelegate::actionClicked, this, [this](int row, int action) {
        if (action == ApprovalRowDelegate::DecideAction)
            decide(row);
        else
            openRejectDialog(row);
    });

    // The row count comes through a callback to the model, so it is the number of rows the filter
    // kept and not the size of the read.
    m_listState->follow(m_page->reads().pendingApprovals(), [this] { return m_model->rowCount(); });
    connect(page, &ClassesPage::stateChanged, this, &ApprovalsHubTab::refresh);
    // Fills the tab from the page's present state, as stateChanged tells only of later changes.
    refresh();
}

bool ApprovalsHubTab::showsResolved() const {
    return m_listState->shownPage() == m_resolved;
}

void ApprovalsHubTab::refresh() {
    const ClassesPageState& state = m_page->state();
    const bool schoolAdmin = m_page->isSchoolAdmin();
    m_title->setText(schoolAdmin ? QStringLiteral("Central Approvals Hub")
                                 : QStringLiteral("My Campus Change Requests"));
    m_explanation->setText(schoolAdmin
                               ? QStringLiteral("Review, verify, and approve academic classes, sections, "
                                                "buildings, rooms, and departments requested by branch "
                                                "administrators.")
                               : QStringLiteral("Track and review proposals submitted to School Admin for "
                                                "your campus classes."));
    m_chipRow->setVisible(schoolAdmin);
    // Counts the server did not give just now are unknown, not zero.
    const ReadState<ApprovalsSummaryModel>& summary = *m_page->reads().approvalsSummary();
    for (ApprovalFilterChip* chip : std::as_const(m_chips)) {
        chip->setCount(summary.isKnown() ? approvalkinds::count(*summary.value(), chip->value())
                                         : std::nullopt);
        // The page's filter decides the tick, whatever the click itself did to the chip.
        chip->setChecked(chip->value() == state.approvalTypeFilter);
    }
    // The flag belongs to the delegate and not to the model, so no dataChanged follows from it and
    // the visible rows are repainted by hand.
    if (m_delegate->offersActions() != schoolAdmin) {
        m_delegate->setOffersActions(schoolAdmin);
        m_list->viewport()->update();
    }
    m_model->setItems(m_page->reads().pendingApprovals()->valueOrEmpty(), state.approvalTypeFilter);
    // Comes after setItems() because the row count it was given to follow is the model's.
    m_listState->refresh();
}

QCoro::Task<> ApprovalsHubTab::decide(int row) {
    if (!m_page->isSchoolAdmin() || row < 0 || row >= m_model->rowCount() || !m_page->repository())
        co_return;
    // A copy, because the page may reload while the write runs, and resetting the model would
    // leave a reference into its rows dangling.
    const PendingApprovalItemModel item = m_model->items().at(row);
    // A second call for an item whose decision is still running ends here, before another write is
    // started.
    if (m_model->isBusy(item))
        co_return;
    m_model->setBusy(item, true);
    // Tab and page can both be deleted during the await; these pointers turn null then, and a
    // member is touched again only after self is checked.
    QPointer<ApprovalsHubTab> self(this);
    QPointer<ClassesPage> page = m_page;
    const bool resolving = item.kind == approvalkinds::kChangeRequest;
    auto deciding = resolving ? page->repository()->resolveChangeRequest(item.id)
                              : page->repository()->approveResource(item.kind, item.id);
    auto finishing =
        academicwrites::finishWrite(QPointer<QWidget>(this), page, std::move(deciding),
                                    resolving ? QStringLiteral("Failed to resolve change request")
                                              : QStringLiteral("Failed to approve ") + item.kind,
                                    resolving ? QStringLiteral("Change request resolved and applied.")
                                              : item.kind + QStringLiteral(" approved successfully."));
    co_await finishing;
    // Clears the mark whatever the outcome. It goes by kind and id, so it also works when a reload
    // has moved the row or taken it out of the list.
    if (self)
        m_model->setBusy(item, false);
}

void ApprovalsHubTab::openRejectDialog(int row) {
    if (!m_page->isSchoolAdmin() || row < 0 || row >= m_model->rowCount())
        return;
    // The dialog is given the kind and id and not the row number, since the queue can change while
    // it is open.
    const PendingApprovalItemModel& item = m_model->items().at(row);
    (new RejectReasonDialog(m_page, item.kind, item.id))->open();
}
