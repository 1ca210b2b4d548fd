#pragma once

#include "core/network/ReadState.h"
#include "features/academics/data/models/AcademicClassModel.h"
#include "features/academics/data/models/AcademicTermModel.h"
#include "features/academics/data/models/AcademicYearModel.h"
#include "features/academics/data/models/PeriodModel.h"
#include "features/academics/data/models/TeacherEntry.h"
#include "features/academics/data/models/TimetableEntryModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

class AcademicsRepository;

// What the timetable's pickers offer: read together, so one failure stands for all of them.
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

// The timetable page's reads, without widgets: its pickers' choices and the entries of the chosen
// filters, each in one read state. Only the newest read of each lands.
class TimetableReader final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimetableReader)

public:
    // Without a repository nothing is read.
    explicit TimetableReader(AcademicsRepository* repository, QObject* parent = nullptr);

    ReadState<TimetableChoices>* choices() const { return m_choices; }
    ReadState<QList<TimetableEntryModel>>* entries() const { return m_entries; }
    bool canRead() const { return m_repository != nullptr; }

    // The years, terms, classes, periods and teachers, asked for together and each awaited to its
    // end; the first failure fails the read. True when its answer landed.
    QCoro::Task<bool> readChoices();
    // The entries of `query`. True when its answer landed.
    QCoro::Task<bool> readEntries(TimetableQuery query);

private:
    AcademicsRepository* m_repository;
    ReadState<TimetableChoices>* m_choices;
    ReadState<QList<TimetableEntryModel>>* m_entries;
};
