#pragma once

#include "features/reports/data/models/AdminApplicationItem.h"
#include "ui/widgets/LiveListDialog.h"

#include <QList>

class AdminApplicationsTableModel;
class ReportReads;

// "School Onboarding Applications": the registration applications with their status, each opening
// its review dialog. Opened with no rows it reads the 50 most recent at once; with rows (a good read
// of its caller's) it shows them and reads only on refresh. Its reader (ReportReads) runs the read.
class ApplicationsDialog final : public dialogchrome::LiveListDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationsDialog)

public:
    static constexpr int kFetchLimit = 50;

    // The dialog takes `reads` over.
    ApplicationsDialog(ReportReads* reads, QList<AdminApplicationItem> applications,
                       QWidget* parent = nullptr);

    const QList<AdminApplicationItem>& applications() const;

protected:
    void readRows() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void installReviewButtons();
    void openReview(int row);

    ReportReads* m_reads;
    AdminApplicationsTableModel* m_model;
};
