#pragma once

#include "features/staff/data/models/StaffMember.h"

#include <QAbstractListModel>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStringList>

// The staff directory as a list model; each row's searchable texts are lower-cased once, when the
// rows arrive, so filtering per keystroke compares without converting.
class StaffDirectoryModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffDirectoryModel)

public:
    enum Role { MemberRole = Qt::UserRole + 1 };

    explicit StaffDirectoryModel(QObject* parent = nullptr);

    void setStaff(QList<StaffMember> staff);
    const QList<StaffMember>& staff() const { return m_staff; }
    const StaffMember& member(int row) const { return m_staff.at(row); }
    // The lower-cased name, number, designation and e-mail of a row.
    const QStringList& searchTexts(int row) const { return m_searchTexts.at(row); }
    // The departments and branches present, sorted, without empty values.
    QStringList departments() const;
    QStringList branches() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<StaffMember> m_staff;
    QList<QStringList> m_searchTexts;
};

// The rows that pass the search text (in the name, number, designation or e-mail, ignoring case)
// and the exact department and branch, when chosen.
class StaffFilterModel final : public QSortFilterProxyModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffFilterModel)

public:
    explicit StaffFilterModel(StaffDirectoryModel* directory, QObject* parent = nullptr);

    // Trimmed here; an empty text passes every row.
    void setSearchQuery(const QString& query);
    // An empty value passes every row.
    void setDepartment(const QString& department);
    void setBranch(const QString& branch);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    StaffDirectoryModel* m_directory;
    QString m_query; // lower case
    QString m_department;
    QString m_branch;
};
