#pragma once

#include "core/network/PageReads.h"
#include "core/network/ReadState.h"
#include "core/utils/RequestSequenceTracker.h"
#include "features/academics/data/models/AcademicClassModel.h"
#include "features/academics/data/models/AcademicTermModel.h"
#include "features/academics/data/models/AcademicYearModel.h"
#include "features/academics/data/models/ApprovalsSummaryModel.h"
#include "features/academics/data/models/ClassSubjectModel.h"
#include "features/academics/data/models/PendingApprovalItemModel.h"
#include "features/academics/data/models/PeriodModel.h"
#include "features/academics/data/models/SubjectModel.h"
#include "features/academics/data/models/TeacherEntry.h"
#include "features/branches/data/models/CampusBranchModel.h"
#include "features/students/data/models/StudentRemoteModels.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class AcademicsRepository;
class BranchRemoteRepository;
class StudentRemoteRepository;

// What the classes page shows, read from the server without widgets: one read state per list, the
// class and section the user chose, and the order of the reads.
//
// A load reads what every tab shows (the classes, the academic years and, for those who decide
// approvals, the approval counts) and the lists wanted so far under this school; a tab's own lists
// are wanted when it is first opened, so the first tab is not kept waiting behind lists nobody looks
// at. The lists are asked for together. The class subjects are those of the chosen class, read again
// when another class is chosen; the roster is that of the chosen class and section, read again when
// either changes and at each load, and nobody reads it while no section is chosen (it is idle). Once
// the classes answer, the choice settles: the same class and section while they are still listed,
// else the first class and its first section, else none. A list whose repository the reader was
// built without fails as this computer's failure.
class ClassesReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassesReads)

public:
    enum List : unsigned {
        Classes = 0x1,
        ApprovalsSummary = 0x2,
        PendingApprovals = 0x4,
        ClassSubjects = 0x8,
        Subjects = 0x10,
        Periods = 0x20,
        AcademicYears = 0x40,
        Terms = 0x80,
        Teachers = 0x100,
    };
    Q_DECLARE_FLAGS(Lists, List)

    struct Sources {
        AcademicsRepository* academics = nullptr;
        StudentRemoteRepository* students = nullptr;
        BranchRemoteRepository* campuses = nullptr;
    };

    explicit ClassesReads(Sources sources, QObject* parent = nullptr);

    // --- reads ---
    const ReadState<QList<AcademicClassModel>>* classes() const { return m_classes; }
    const ReadState<ApprovalsSummaryModel>* approvalsSummary() const { return m_summary; }
    const ReadState<QList<PendingApprovalItemModel>>* pendingApprovals() const { return m_pending; }
    // The subjects mapped to classSubjectsClassId().
    const ReadState<QList<ClassSubjectModel>>* classSubjects() const { return m_classSubjects; }
    const ReadState<QList<SubjectModel>>* subjects() const { return m_subjects; }
    const ReadState<QList<PeriodModel>>* periods() const { return m_periods; }
    const ReadState<QList<AcademicYearModel>>* academicYears() const { return m_years; }
    const ReadState<QList<AcademicTermModel>>* terms() const { return m_terms; }
    const ReadState<QList<TeacherEntry>>* teachers() const { return m_teachers; }
    // The students of the chosen class and section.
    const ReadState<QList<StudentRemoteModel>>* roster() const { return m_roster; }
    // The school's campuses whose ids are numbers, as the campus filter lists them.
    const ReadState<QList<CampusBranchModel>>* campuses() const { return m_campuses; }
    ReadStatus* status(List list) const;

    // The structure (classes, years, counts) is being read.
    bool isLoading() const;
    // The lists read at each load besides the structure.
    Lists wanted() const { return m_wanted; }

    // --- the choice ---
    // No class chosen: an empty id and "No Class Selected".
    static AcademicClassModel noClass();
    // No section chosen: the id "sec-none".
    static SectionModel noSection();
    static bool isNoSection(const SectionModel& section);
    const AcademicClassModel& currentClass() const { return m_class; }
    const SectionModel& currentSection() const { return m_section; }
    bool hasSection() const { return !m_class.id.isEmpty() && !isNoSection(m_section); }
    QString classSubjectsClassId() const { return m_classSubjectsClassId; }
    // Chooses a listed class and, within it, a section by id (else its first); an unlisted class
    // chooses none. Reads what the new choice shows.
    void select(const QString& classId, const QString& sectionId = {});

    // --- reading ---
    // The campus the next loads read for; none: the whole school.
    void setBranch(std::optional<qint64> branchId) { m_branch = branchId; }
    std::optional<qint64> branch() const { return m_branch; }
    // Whether loads read the approval counts (only those who decide approvals see them).
    void setCountsWanted(bool wanted);
    // Reads the structure and every wanted list, `more` now wanted too. loadFinished() follows the
    // latest load's end.
    QCoro::Task<> load(Lists more = {});
    // Wants `lists` from now on, and reads those not wanted before.
    void want(Lists lists);
    QCoro::Task<> readRoster();
    QCoro::Task<> readCampuses();
    // Another school: every read is forgotten, nothing is chosen and no tab list is wanted.
    void forget();

signals:
    // Any read, or the choice, changed.
    void changed();
    // Another class or section was chosen.
    void selectionChanged();
    // A roster answer landed.
    void rosterLanded();
    void loadFinished();

private:
    // `fetch(academics)` as a read's fetch, failing while the reader has no academics repository.
    template <typename Fetch> auto fromAcademics(Fetch fetch) const;
    QCoro::Task<> readLists(Lists lists);
    QCoro::Task<bool> readClassSubjects();
    void settleSelection();
    // The chosen class and section, or empty while no section is chosen.
    QString rosterKey() const;

    Sources m_sources;
    ReadState<QList<AcademicClassModel>>* m_classes;
    ReadState<ApprovalsSummaryModel>* m_summary;
    ReadState<QList<PendingApprovalItemModel>>* m_pending;
    ReadState<QList<ClassSubjectModel>>* m_classSubjects;
    ReadState<QList<SubjectModel>>* m_subjects;
    ReadState<QList<PeriodModel>>* m_periods;
    ReadState<QList<AcademicYearModel>>* m_years;
    ReadState<QList<AcademicTermModel>>* m_terms;
    ReadState<QList<TeacherEntry>>* m_teachers;
    ReadState<QList<StudentRemoteModel>>* m_roster;
    ReadState<QList<CampusBranchModel>>* m_campuses;

    std::optional<qint64> m_branch;
    bool m_countsWanted = false;
    Lists m_wanted;
    RequestSequenceTracker m_loads;
    AcademicClassModel m_class = noClass();
    SectionModel m_section = noSection();
    QString m_classSubjectsClassId;
    QString m_rosterKey; // the class and section the roster holds or reads
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ClassesReads::Lists)
