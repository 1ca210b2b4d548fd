#include "features/platform/presentation/AuditLogsDialog.h"

#include "features/platform/presentation/PlatformAuditTableModel.h"
#include "features/reports/services/ReportReads.h"
#include "ui/widgets/ColumnShares.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QHeaderView>
#include <QTableView>

using namespace dialogchrome;

AuditLogsDialog::AuditLogsDialog(ReportReads* reads, QList<PlatformAuditItem> logs, QWidget* parent)
    : LiveListDialog(
          {QStringLiteral("history"),
           QStringLiteral("Platform Audit Trail & Security Logs"),
           QStringLiteral("Live immutable audit stream across all school tenants and platform events"),
           QStringLiteral("Refresh audit logs from live server"),
           QStringLiteral("history"),
           QStringLiteral("No audit events recorded yet"),
           {},
           QStringLiteral("Could not load the audit logs")},
          QSize(840, 600), new PlatformAuditTableModel, parent)
    , m_reads(reads)
    , m_model(static_cast<PlatformAuditTableModel*>(table()->model())) {
    m_reads->setParent(this);
    setObjectName(QStringLiteral("AuditLogsDialog"));
    QTableView* view = table();
    view->setObjectName(QStringLiteral("auditTable"));
    view->verticalHeader()->setDefaultSectionSize(48);
    // An object's name ends in what tells it apart (its number or code): a long one gives way in
    // its middle, so two entries on like objects never read alike.
    view->setTextElideMode(Qt::ElideMiddle);
    view->setItemDelegateForColumn(PlatformAuditTableModel::ActionColumn, new ChipDelegate(view));
    view->setItemDelegateForColumn(PlatformAuditTableModel::ActorColumn, new TwoLineCellDelegate(view));
    // What happened, who did it and when read whole; the object gives way first, then the school
    // under the actor.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QList<int> shares(PlatformAuditTableModel::ColumnCount, 0);
    shares[PlatformAuditTableModel::ActorColumn] = 1;
    new ColumnShares(view, shares, {PlatformAuditTableModel::ObjectColumn});

    const ReadState<QList<PlatformAuditItem>>* read = m_reads->auditLogs();
    // The caller's rows come from its own good read; without any, nothing is known until this one.
    if (!logs.isEmpty())
        m_reads->takeAuditLogs(std::move(logs));
    follow(read, [this, read] { m_model->setLogs(*read->value()); });
    if (!read->hasValue())
        refresh();
}

const QList<PlatformAuditItem>& AuditLogsDialog::logs() const {
    return m_model->logs();
}

void AuditLogsDialog::readRows() {
    m_reads->readAuditLogs(kFetchLimit);
}
