#pragma once

#include "features/academics/data/models/ClassChangeRequestModel.h"
#include "ui/widgets/LiveListDialog.h"

#include <QList>

class ChangeRequestReads;
class ChangeRequestsTableModel;

// "Tenant Change Requests": every class change request the backend lists, whatever its status,
// read-only. Each opening reads them through its reader (ChangeRequestReads); a failed read (a
// missing academics repository included) says so with Retry and never reads as no requests.
class ChangeRequestsDialog final : public dialogchrome::LiveListDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChangeRequestsDialog)

public:
    // The dialog takes `reads` over.
    explicit ChangeRequestsDialog(ChangeRequestReads* reads, QWidget* parent = nullptr);

    const QList<ClassChangeRequestModel>& requests() const;
    ChangeRequestsTableModel* model() const { return m_model; }

protected:
    void readRows() override;

private:
    ChangeRequestReads* m_reads;
    ChangeRequestsTableModel* m_model;
};
