#include "features/platform/presentation/ChangeRequestsDialog.h"

#include "core/di/ServiceLocator.h"
#include "core/errors/StateError.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/platform/presentation/ChangeRequestsTableModel.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/DirectoryRowDelegate.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>

using namespace dialogchrome;

ChangeRequestsDialog::ChangeRequestsDialog(QWidget* parent)
    : LiveListDialog({QStringLiteral("sync_alt"),
                      QStringLiteral("Tenant Change Requests"),
                      {},
                      QStringLiteral("Refresh from live server"),
                      QStringLiteral("check_circle"),
                      QStringLiteral("No Pending Change Requests"),
                      {},
                      QStringLiteral("Could not load the change requests")},
                     QSize(720, 520), new ChangeRequestsTableModel, parent)
    , m_model(static_cast<ChangeRequestsTableModel*>(table()->model())) {
    setObjectName(QStringLiteral("ChangeRequestsDialog"));
    QTableView* view = table();
    view->setObjectName(QStringLiteral("changeRequestsTable"));
    view->setMouseTracking(true);
    view->verticalHeader()->setDefaultSectionSize(64);
    view->setItemDelegateForColumn(ChangeRequestsTableModel::RequestColumn,
                                   new DirectoryRowDelegate({}, true, false, view));
    view->setItemDelegateForColumn(ChangeRequestsTableModel::StatusColumn, new ChipDelegate(view));
    auto* head = view->horizontalHeader();
    head->setSectionResizeMode(ChangeRequestsTableModel::RequestColumn, QHeaderView::Stretch);
    head->setSectionResizeMode(ChangeRequestsTableModel::StatusColumn, QHeaderView::ResizeToContents);
    refresh();
}

const QList<ClassChangeRequestModel>& ChangeRequestsDialog::requests() const {
    return m_model->requests();
}

QCoro::Task<> ChangeRequestsDialog::fetchRows() {
    ServiceLocator& locator = ServiceLocator::instance();
    // Without the service nothing was read: that is no all-clear.
    if (!locator.isRegistered<AcademicsRepository>())
        throw StateError(QStringLiteral("The academic records service is not available on this computer."));
    QPointer<ChangeRequestsDialog> self(this);
    auto getTask = locator.get<AcademicsRepository>().fetchChangeRequestsOrThrow();
    QList<ClassChangeRequestModel> rows = co_await std::move(getTask);
    if (!self)
        co_return;
    m_model->setRequests(std::move(rows));
}
