#pragma once

#include "features/reports/data/models/AdminApplicationItem.h"
#include "ui/widgets/LiveListDialog.h"

#include <QList>

class AdminApplicationsTableModel;

// "School Onboarding Applications": the registration applications with their status, each opening
// its review dialog. Opened with no rows it loads the 50 most recent at once; with rows it shows
// them and loads only on refresh.
class ApplicationsDialog final : public dialogchrome::LiveListDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationsDialog)

public:
    static constexpr int kFetchLimit = 50;

    explicit ApplicationsDialog(QList<AdminApplicationItem> applications, QWidget* parent = nullptr);

    const QList<AdminApplicationItem>& applications() const;

protected:
    QCoro::Task<> fetchRows() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void installReviewButtons();
    void openReview(int row);

    AdminApplicationsTableModel* m_model;
};
