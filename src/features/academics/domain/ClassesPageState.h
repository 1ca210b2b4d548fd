#pragma once

#include "features/academics/data/models/AcademicClassModel.h"
#include "features/academics/data/models/AcademicTermModel.h"
#include "features/academics/data/models/AcademicYearModel.h"
#include "features/academics/data/models/ApprovalsSummaryModel.h"
#include "features/academics/data/models/ClassSubjectModel.h"
#include "features/academics/data/models/PendingApprovalItemModel.h"
#include "features/academics/data/models/PeriodModel.h"
#include "features/academics/data/models/SubjectModel.h"
#include "features/academics/data/models/TeacherEntry.h"

#include <QList>
#include <QString>
#include <optional>

// What the six tabs of the classes page share: the filters, the selection and the lists of the
// last load. The page owns it; tabs read it and change it through the page.
struct ClassesPageState {
    static inline const QString kAllCampuses = QStringLiteral("All Campuses (HQ)");

    // Id of the chosen academic year; empty until years are loaded. It filters nothing.
    QString selectedAcademicYear;
    QString selectedCampus = kAllCampuses;
    std::optional<qint64> selectedBranchId;
    QString rosterSearchQuery;
    QString subjectSearchQuery;
    QString subjectTypeFilter = QStringLiteral("all"); // "all", "CORE", "ELECTIVE", "OPTIONAL"
    QString approvalTypeFilter = QStringLiteral("all");
    bool isLoading = false;

    QList<AcademicClassModel> classes;
    AcademicClassModel currentClass = placeholderClass();
    SectionModel currentSection = placeholderSection();
    ApprovalsSummaryModel approvalsSummary;
    QList<PendingApprovalItemModel> pendingApprovals;
    // The subjects mapped to `classSubjectsClassId` (the selected class once its answer came).
    QList<ClassSubjectModel> classSubjects;
    QString classSubjectsClassId;
    QList<SubjectModel> subjects;
    QList<PeriodModel> periods;
    QList<AcademicYearModel> academicYears;
    QList<AcademicTermModel> terms;
    QList<TeacherEntry> teachers;

    // The selection before any class is known: an empty id and "No Class Selected".
    static AcademicClassModel placeholderClass();
    // "sec-none": the roster treats it as no section filter.
    static SectionModel placeholderSection();
    static bool isPlaceholder(const SectionModel& section);

    // Keeps the selected class and section when their ids are still listed; else the first class and
    // its first section; else the placeholders.
    void settleSelection();
    // Selects a listed class (none: the placeholder) and, within it, a section by id (else its first).
    void select(const QString& classId, const QString& sectionId);
};
