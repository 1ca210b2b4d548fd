#pragma once

#include "features/academics/presentation/classes/AcademicListTab.h"

// "Daily Bell Schedule & Periods": the page's periods in their loaded order, each with its sequence
// badge (amber for a break), its kind and its time range.
class PeriodListTab final : public AcademicListTab {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PeriodListTab)

public:
    explicit PeriodListTab(ClassesPage* page);

protected:
    QList<AcademicRowsModel::Row> buildRows() const override;
    void openCreateDialog() override;
    QCoro::Task<bool> sendDelete(QString id) override;
};
