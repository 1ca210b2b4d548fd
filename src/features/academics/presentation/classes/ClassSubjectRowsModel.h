#pragma once

#include "features/academics/data/models/ClassSubjectModel.h"
#include "features/academics/presentation/classes/BusyRowsModel.h"

// The class subjects of the selected class, one row each, with the texts their row shows.
class ClassSubjectRowsModel final : public BusyRowsModel<ClassSubjectModel> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassSubjectRowsModel)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        CodeRole,
        CompulsoryRole,
        FacultyRole,    // "Faculty: <name>" or "Faculty: Unassigned"
        AssignedRole,   // whether a teacher's name is known
        MarksRole,      // "Max: 100 / Pass: 33", fractions dropped
        ScopeRole,      // "School-Wide" or "Campus Specific"
        ScopeGlyphRole, // the icon-font glyph drawn before the scope
        BusyRole,       // a write on the row is running
    };

    explicit ClassSubjectRowsModel(QObject* parent = nullptr);

    void setClassSubjects(QList<ClassSubjectModel> classSubjects);
    const QList<ClassSubjectModel>& classSubjects() const { return rows(); }

    // Qt::DisplayRole is the subject's name.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
