#pragma once

#include "features/academics/data/models/AcademicClassModel.h"
#include "features/academics/data/models/AcademicTermModel.h"
#include "features/academics/data/models/AcademicYearModel.h"
#include "features/academics/data/models/ClassSubjectModel.h"
#include "features/academics/data/models/PeriodModel.h"
#include "features/academics/data/models/TeacherEntry.h"

#include <QList>
#include <QString>
#include <optional>

// What a new timetable slot is made of: the lists to choose from and the current choices. The
// schedule-slot dialog starts from the timetable page's values and changes its own copy.
struct ScheduleSlotChoices {
    QList<AcademicYearModel> years;
    std::optional<AcademicYearModel> year;
    std::optional<AcademicTermModel> term; // none: every term
    QList<AcademicClassModel> classes;
    std::optional<AcademicClassModel> academicClass;
    std::optional<SectionModel> section;
    QList<PeriodModel> periods;
    std::optional<PeriodModel> period;
    QString day;
    QList<ClassSubjectModel> classSubjects; // of `academicClass`
    std::optional<ClassSubjectModel> classSubject;
    QList<TeacherEntry> teachers;
    std::optional<TeacherEntry> teacher; // none: unassigned
    QString room;

    // The year, section, subject and period that every slot needs are chosen.
    bool isComplete() const { return year && section && classSubject && period; }
};
