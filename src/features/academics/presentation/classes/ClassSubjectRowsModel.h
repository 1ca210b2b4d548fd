#pragma once

#include "features/academics/data/models/ClassSubjectModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

// The class subjects of the selected class, one row each, with the texts their row shows.
class ClassSubjectRowsModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassSubjectRowsModel)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        CodeRole,
        CompulsoryRole,
        FacultyRole,  // "Faculty: <name>" or "Faculty: Unassigned"
        AssignedRole, // whether a teacher's name is known
        MarksRole,    // "Max: 100 / Pass: 33", fractions dropped
        ScopeRole,
        BusyRole, // a write on the row is running
    };

    explicit ClassSubjectRowsModel(QObject* parent = nullptr);

    void setClassSubjects(QList<ClassSubjectModel> classSubjects);
    const QList<ClassSubjectModel>& classSubjects() const { return m_rows; }
    void setBusy(const QString& id, bool busy);
    bool isBusy(const QString& id) const { return m_busy.contains(id); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::DisplayRole is the subject's name.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<ClassSubjectModel> m_rows;
    QSet<QString> m_busy;
};
