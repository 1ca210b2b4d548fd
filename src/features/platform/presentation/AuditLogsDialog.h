#pragma once

#include "features/reports/data/models/PlatformAuditItem.h"
#include "ui/widgets/LiveListDialog.h"

#include <QList>

class PlatformAuditTableModel;

// "Platform Audit Trail & Security Logs": the platform-wide audit entries, newest first, each
// with an action chip coloured by its class. Opened with no rows it loads the 50 newest at once;
// with rows it shows them and loads only on refresh. A good answer replaces the rows, even when it
// is empty; a failed one keeps them, marked as not current.
class AuditLogsDialog final : public dialogchrome::LiveListDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuditLogsDialog)

public:
    static constexpr int kFetchLimit = 50;

    explicit AuditLogsDialog(QList<PlatformAuditItem> logs, QWidget* parent = nullptr);

    const QList<PlatformAuditItem>& logs() const;
    PlatformAuditTableModel* model() const { return m_model; }

protected:
    QCoro::Task<> fetchRows() override;

private:
    PlatformAuditTableModel* m_model;
};
