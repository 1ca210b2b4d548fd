/*
 * Shows the class change requests in a read-only table with a status chip beside each request. The
 * dialog owns its reader, follows the reader's state and copies each value that arrives into the
 * model. Unlike a list that can be opened with rows, it starts with none, so the constructor
 * always ends in a refresh.
 */
#include "features/platform/presentation/ChangeRequestsDialog.h"

#include "features/platform/presentation/ChangeRequestsTableModel.h"
#include "features/platform/services/ChangeRequestReads.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/DirectoryRowDelegate.h"

#include <QHeaderView>
#include <QTableView>

using namespace dialogchrome;

// The model is passed to the base and fetched back from table(), so the cast needs the table to
// show that model directly, without a proxy.
ChangeRequestsDialog::ChangeRequestsDialog(ChangeRequestReads* reads, QWidget* parent)
    : LiveListDialog({QStringLiteral("sync_alt"),
                      QStringLiteral("Tenant Change Requests"),
                      {},
                      QStringLiteral("Refresh from live server"),
                      QStringLiteral("check_circle"),
                      QStringLiteral("No Pending Change Requests"),
                      {},
                      QStringLiteral("Could not load the change requests")},
                     QSize(720, 520), new ChangeRequestsTableModel, parent)
    , m_reads(reads)
    , m_model(static_cast<ChangeRequestsTableModel*>(table()->model())) {
    m_reads->setParent(this);
    setObjectName(QStringLiteral("ChangeRequestsDialog"));
    QTableView* view = table();
    view->setObjectName(QStringLiteral("changeRequestsTable"));
    view->setMouseTracking(true);
    // A narrow dialog puts the school under the request: each row is as tall as its layout needs.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->setItemDelegateForColumn(ChangeRequestsTableModel::RequestColumn,
                                   new DirectoryRowDelegate({}, true, false, view));
    view->setItemDelegateForColumn(ChangeRequestsTableModel::StatusColumn, new ChipDelegate(view));
    auto* head = view->horizontalHeader();
    // The request column takes the width the status chip leaves, so the chip keeps the width its
    // contents ask for.
    head->setSectionResizeMode(ChangeRequestsTableModel::RequestColumn, QHeaderView::Stretch);
    head->setSectionResizeMode(ChangeRequestsTableModel::StatusColumn, QHeaderView::ResizeToContents);
    const ReadState<QList<ClassChangeRequestModel>>* read = m_reads->requests();
    // Followed before refresh(), so the first answer already finds the model listening. The
    // callback dereferences value() and must run only when there is one.
    follow(read, [this, read] { m_model->setRequests(*read->value()); });
    refresh();
}

const QList<ClassChangeRequestModel>& ChangeRequestsDialog::requests() const {
    return m_model->requests();
}

void ChangeRequestsDialog::readRows() {
    m_reads->readRequests();
}
