#pragma once

#include "features/reports/data/models/PlatformAuditItem.h"
#include "ui/widgets/LiveListDialog.h"

#include <QList>

class PlatformAuditTableModel;
class ReportReads;

// "Platform Audit Trail & Security Logs": the platform-wide audit entries, newest first, each
// with an action chip coloured by its class. Opened with no rows it reads the 50 newest at once;
// with rows (a good read of its caller's) it shows them and reads only on refresh. A good answer
// replaces the rows, even when it is empty; a failed one keeps them, marked as not current. Its
// reader (ReportReads) runs the read.
class AuditLogsDialog final : public dialogchrome::LiveListDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuditLogsDialog)

public:
    static constexpr int kFetchLimit = 50;

    // The dialog takes `reads` over.
    AuditLogsDialog(ReportReads* reads, QList<PlatformAuditItem> logs, QWidget* parent = nullptr);

    const QList<PlatformAuditItem>& logs() const;
    PlatformAuditTableModel* model() const { return m_model; }

protected:
    void readRows() override;

private:
    ReportReads* m_reads;
    PlatformAuditTableModel* m_model;
};
