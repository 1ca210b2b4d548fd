#pragma once

#include "core/network/PageReads.h"
#include "core/network/ReadState.h"
#include "features/academics/data/models/AcademicClassModel.h"
#include "features/academics/data/models/AcademicTermModel.h"
#include "features/academics/data/models/AcademicYearModel.h"
#include "features/academics/data/models/ClassSubjectModel.h"
#include "features/academics/data/models/PeriodModel.h"
#include "features/academics/data/models/TeacherEntry.h"
#include "features/academics/data/models/TimetableEntryModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class AcademicsRepository;

// What the timetable's pickers offer: the lists of their last good reads, each empty until read.
struct TimetableChoices {
    QList<AcademicYearModel> years;
    QList<AcademicTermModel> terms;
    QList<AcademicClassModel> classes;
    QList<PeriodModel> periods;
    QList<TeacherEntry> teachers;
};

// The filters of one read of the timetable's entries; an empty one is not sent.
struct TimetableQuery {
    QString yearId;
    QString sectionId;
    QString teacherId;
    QString termId;
};

// The timetable page's reads, without widgets: each of its pickers' lists, the entries of the
// chosen filters and the class subjects its slot dialog offers, each in its own read state, so one
// list that fails keeps the others. Only the newest read of each lands. Without the academics repository
// every read fails as this computer's failure.
class TimetableReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimetableReads)

public:
    // The pickers' lists.
    enum class List { Years, Terms, Classes, Periods, Teachers };
    // What the page says of a list that could not be read: the reason its read keeps, from the
    // failure as the read met it.
    using FailureWords = std::function<QString(List list, const ReadFailure& failure)>;

    explicit TimetableReads(AcademicsRepository* repository, QObject* parent = nullptr);

    const ReadState<QList<AcademicYearModel>>* years() const { return m_years; }
    const ReadState<QList<AcademicTermModel>>* terms() const { return m_terms; }
    const ReadState<QList<AcademicClassModel>>* classes() const { return m_classes; }
    const ReadState<QList<PeriodModel>>* periods() const { return m_periods; }
    const ReadState<QList<TeacherEntry>>* teachers() const { return m_teachers; }
    const ReadState<QList<TimetableEntryModel>>* entries() const { return m_entries; }
    // The subjects of the class chosen in the slot dialog.
    const ReadState<QList<ClassSubjectModel>>* classSubjects() const { return m_classSubjects; }
    // The pickers' reads, in the order the page asks for them.
    QList<const ReadStatus*> choiceReads() const;
    TimetableChoices choices() const;

    // The years, terms, classes, periods and teachers, asked for together and each awaited to its
    // end; each lands on its own state, a failure told in `words`. True when every answer landed.
    QCoro::Task<bool> readChoices(FailureWords words);
    // The entries of `query`. True when its answer landed.
    QCoro::Task<bool> readEntries(TimetableQuery query);
    // Nobody reads the entries (nothing chosen to read them for); an answer on its way is dropped.
    void forgetEntries();
    // The class subjects of `classId`. True when its answer landed.
    QCoro::Task<bool> readClassSubjects(QString classId);
    // No class is chosen to offer subjects for (another class, or none); an answer on its way is
    // dropped.
    void forgetClassSubjects();

private:
    AcademicsRepository* m_repository;
    ReadState<QList<AcademicYearModel>>* m_years;
    ReadState<QList<AcademicTermModel>>* m_terms;
    ReadState<QList<AcademicClassModel>>* m_classes;
    ReadState<QList<PeriodModel>>* m_periods;
    ReadState<QList<TeacherEntry>>* m_teachers;
    ReadState<QList<TimetableEntryModel>>* m_entries;
    ReadState<QList<ClassSubjectModel>>* m_classSubjects;
};
