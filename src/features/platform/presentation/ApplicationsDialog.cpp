/*
 * Lists school registration applications in a table and opens the review dialog of a single one,
 * whether by a click on its row, its Review button or Return/Enter. Rows take one path: the
 * reader's state holds the answer, the followed callback puts it into the model, and the Review
 * buttons are then laid over the new rows. The three ways in meet in openReview(), which checks
 * the row before it asks the model for the application.
 */
#include "features/platform/presentation/ApplicationsDialog.h"

#include "features/platform/presentation/AdminApplicationsTableModel.h"
#include "features/platform/presentation/PlatformDialogs.h"
#include "features/reports/services/ReportReads.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

using namespace dialogchrome;

// The base gets the model first and hands it back through table(), so the cast holds only while
// the table shows that very model, with no proxy in between.
ApplicationsDialog::ApplicationsDialog(ReportReads* reads, QList<AdminApplicationItem> applications,
                                       QWidget* parent)
    : LiveListDialog(
          {QStringLiteral("description"), QStringLiteral("School Onboarding Applications"),
           QStringLiteral("Phase 0 School registrations awaiting Super Admin review, boarding check, and "
                          "provisioning"),
           QStringLiteral("Refresh applications from live server"), QStringLiteral("fact_check"),
           QStringLiteral("No pending applications"),
           QStringLiteral("All school registration applications have been reviewed and processed."),
           QStringLiteral("Could not load the onboarding applications")},
          QSize(820, 560), new AdminApplicationsTableModel, parent)
    , m_reads(reads)
    , m_model(static_cast<AdminApplicationsTableModel*>(table()->model())) {
    // As a child of the dialog the reader is destroyed with it, so the read state followed below
    // lasts as long as the dialog does.
    m_reads->setParent(this);
    setObjectName(QStringLiteral("ApplicationsDialog"));
    QTableView* view = table();
    view->setObjectName(QStringLiteral("applicationsTable"));
    view->setIconSize(QSize(22, 22));
    view->setCursor(Qt::PointingHandCursor);
    view->verticalHeader()->setDefaultSectionSize(48);
    view->setItemDelegateForColumn(AdminApplicationsTableModel::SchoolColumn, new TwoLineCellDelegate(view));
    auto* chips = new ChipDelegate(view);
    view->setItemDelegateForColumn(AdminApplicationsTableModel::TypeColumn, chips);
    view->setItemDelegateForColumn(AdminApplicationsTableModel::StatusColumn, chips);
    auto* head = view->horizontalHeader();
    head->setSectionResizeMode(AdminApplicationsTableModel::SchoolColumn, QHeaderView::Stretch);
    head->setSectionResizeMode(AdminApplicationsTableModel::TypeColumn, QHeaderView::ResizeToContents);
    head->setSectionResizeMode(AdminApplicationsTableModel::StatusColumn, QHeaderView::ResizeToContents);
    // As wide as its button asks, whatever the font: a fixed width clipped "Review" on both sides.
    head->setSectionResizeMode(AdminApplicationsTableModel::ReviewColumn, QHeaderView::ResizeToContents);
    // The Review column is left out because its button opens the review itself; a click beside the
    // button does nothing.
    connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() != AdminApplicationsTableModel::ReviewColumn)
            openReview(index.row());
    });
    view->installEventFilter(this);

    const ReadState<QList<AdminApplicationItem>>* read = m_reads->applications();
    // The caller's rows come from its own good read; without any, nothing is known until this one.
    if (!applications.isEmpty())
        m_reads->takeApplications(std::move(applications));
    // The rows handed over are taken before this point, so hasValue() below is already true for
    // them and no read is started. An empty list counts as no rows and is read. The callback
    // dereferences value(), so it must run only while the read holds one.
    follow(read, [this, read] {
        m_model->setApplications(*read->value());
        installReviewButtons();
    });
    if (!read->hasValue())
        refresh();
}

const QList<AdminApplicationItem>& ApplicationsDialog::applications() const {
    return m_model->applications();
}

void ApplicationsDialog::readRows() {
    m_reads->readApplications(kFetchLimit);
}

// Runs after the model has its new rows, since each button is tied to an index of that model.
// Setting a widget on an index that already has one deletes the former.
void ApplicationsDialog::installReviewButtons() {
    QTableView* view = table();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        auto* holder = new QWidget(view);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(8, 8, 8, 8);
        auto* review = new QPushButton(QStringLiteral("Review"), holder);
        review->setObjectName(QStringLiteral("reviewButton"));
        review->setCursor(Qt::PointingHandCursor);
        layout->addWidget(review);
        // The row number is captured by value: the third button keeps opening row 2, so the
        // buttons must be installed again whenever the rows change.
        connect(review, &QPushButton::clicked, this, [this, row] { openReview(row); });
        view->setIndexWidget(m_model->index(row, AdminApplicationsTableModel::ReviewColumn), holder);
    }
}

void ApplicationsDialog::openReview(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    PlatformDialogs::showApplicationReviewDetailDialog(this, m_model->applicationAt(row));
}

bool ApplicationsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table() && event->type() == QEvent::KeyPress) {
        const auto key = static_cast<QKeyEvent*>(event)->key();
        // Both the main and the keypad Enter open the current row, whichever column is current.
        // Returning true ends the event here, so the table doesn't handle the key as well.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && table()->currentIndex().isValid()) {
            openReview(table()->currentIndex().row());
            return true;
        }
    }
    return LiveListDialog::eventFilter(watched, event);
}
