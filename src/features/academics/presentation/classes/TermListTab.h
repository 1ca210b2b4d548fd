#pragma once

#include "features/academics/presentation/classes/AcademicListTab.h"

// "Academic Terms & Semesters": the page's terms in their loaded order, each with its sequence
// badge (green for the current term), its code, and its session and dates.
class TermListTab final : public AcademicListTab {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TermListTab)

public:
    explicit TermListTab(ClassesPage* page);

protected:
    QList<AcademicRowsModel::Row> buildRows() const override;
    void openCreateDialog() override;
    QCoro::Task<bool> sendDelete(QString id) override;
};
