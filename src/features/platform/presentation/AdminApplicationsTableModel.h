#pragma once

#include "features/reports/data/models/AdminApplicationItem.h"

#include <QAbstractTableModel>
#include <QList>

// The onboarding applications as table rows: school, type, reference, status and a review column.
// A status reads as words in the colour of its meaning (StatusTone), as it does in the overview.
class AdminApplicationsTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdminApplicationsTableModel)

public:
    enum Column { SchoolColumn, TypeColumn, StatusColumn, ReviewColumn, ColumnCount };

    explicit AdminApplicationsTableModel(QObject* parent = nullptr);

    void setApplications(QList<AdminApplicationItem> applications);
    const QList<AdminApplicationItem>& applications() const { return m_applications; }
    const AdminApplicationItem& applicationAt(int row) const { return m_applications.at(row); }

    // "VA-REG-… · Applicant (applicant@mail)".
    static QString referenceText(const AdminApplicationItem& item);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<AdminApplicationItem> m_applications;
};
