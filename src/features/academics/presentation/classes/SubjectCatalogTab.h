#pragma once

#include "features/academics/presentation/classes/AcademicListTab.h"

class QComboBox;
class QLineEdit;

// "Curriculum Subjects Catalog": the school's subjects filtered by the page's subject search and
// type filter (kept in the page state, so they survive tab changes and reloads).
class SubjectCatalogTab final : public AcademicListTab {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubjectCatalogTab)

public:
    explicit SubjectCatalogTab(ClassesPage* page);

    QLineEdit* searchField() const { return m_search; }
    QComboBox* typeBox() const { return m_type; }

    // The badge and label colour of a subject type.
    static QColor typeColor(const QString& subjectType);

protected:
    QList<AcademicRowsModel::Row> buildRows() const override;
    void openCreateDialog() override;
    QCoro::Task<bool> sendDelete(QString id) override;

private:
    void syncFilters();

    QLineEdit* m_search = nullptr;
    QComboBox* m_type = nullptr;
};
