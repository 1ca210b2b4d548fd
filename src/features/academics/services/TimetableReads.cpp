/*
 * Reads the timetable's choices, its entries and the subjects of one class from the academics
 * repository, each list into a read state made by PageReads. Every request is wrapped by from(),
 * which is given the repository and the name of the service and hands the fetch a repository
 * reference and a read token. readChoices() runs five reads side by side and lets the caller word
 * their failures; the entries and the class subjects are read one at a time and can be forgotten
 * separately.
 */
#include "features/academics/services/TimetableReads.h"

#include "features/academics/data/repositories/AcademicsRepository.h"

namespace {
const QString kTimetableAcademicsService = QStringLiteral("The academic records service");

// Reads `fetch` into `state`, its failure told in `words` for `list`.
template <typename List, typename Fetch>
QCoro::Task<bool> readTold(ReadState<List>* state, Fetch fetch, TimetableReads::List list,
                           TimetableReads::FailureWords words) {
    // The wording function is called only when a read fails, with the list it concerns, so one
    // function can word all the choices differently. It is held by value because the failure may
    // come long after the call that passed it.
    return state->read(std::move(fetch), [list, words = std::move(words)](const ReadFailure& failure) {
        return words(list, failure);
    });
}

// The class id is a value parameter, kept in the coroutine frame until the answer is in. No campus
// is given, so the subjects are not narrowed to one.
QCoro::Task<QList<ClassSubjectModel>> fetchClassSubjects(AcademicsRepository& repository, QString classId,
                                                         ReadToken read) {
    QCoro::Task<QList<ClassSubjectModel>> reading =
        repository.fetchClassSubjectsOrThrow(classId, std::nullopt, std::move(read));
    co_return co_await std::move(reading);
}

// The query's fields are handed over from the frame's own copy, which lives as long as the wait
// does.
QCoro::Task<QList<TimetableEntryModel>> fetchTimetableEntries(AcademicsRepository& repository,
                                                              TimetableQuery query, ReadToken read) {
    QCoro::Task<QList<TimetableEntryModel>> reading = repository.fetchTimetableEntriesOrThrow(
        query.yearId, query.sectionId, query.teacherId, query.termId, std::move(read));
    co_return co_await std::move(reading);
}
} // namespace

TimetableReads::TimetableReads(AcademicsRepository* repository, QObject* parent)
    : PageReads(parent)
    , m_repository(repository)
    , m_years(addRead<QList<AcademicYearModel>>())
    , m_terms(addRead<QList<AcademicTermModel>>())
    , m_classes(addRead<QList<AcademicClassModel>>())
    , m_periods(addRead<QList<PeriodModel>>())
    , m_teachers(addRead<QList<TeacherEntry>>())
    , m_entries(addRead<QList<TimetableEntryModel>>())
    , m_classSubjects(addRead<QList<ClassSubjectModel>>()) {}

// Covers only the five lists behind choices(); the entries and the class subjects have states of
// their own and are left out.
QList<const ReadStatus*> TimetableReads::choiceReads() const {
    return {m_years, m_terms, m_classes, m_periods, m_teachers};
}

// Reads that hold no value give empty lists, so this can be called before or during readChoices().
// The order must follow the fields of TimetableChoices.
TimetableChoices TimetableReads::choices() const {
    return {m_years->valueOrEmpty(), m_terms->valueOrEmpty(), m_classes->valueOrEmpty(),
            m_periods->valueOrEmpty(), m_teachers->valueOrEmpty()};
}

QCoro::Task<bool> TimetableReads::readChoices(FailureWords words) {
    // The pointer goes to from() as it is, without a test here; the lambdas work on the reference
    // they are handed and capture nothing.
    AcademicsRepository* repository = m_repository;
    const QString& service = kTimetableAcademicsService;
    // The lists do not depend on each other: all are asked for at once.
    QCoro::Task<bool> reads[] = {
        readTold(m_years,
                 from(repository, service,
                      [](AcademicsRepository& academics, ReadToken read) {
                          return academics.fetchAcademicYearsOrThrow(std::move(read));
                      }),
                 List::Years, words),
        readTold(m_terms,
                 from(repository, service,
                      [](AcademicsRepository& academics, ReadToken read) {
                          return academics.fetchTermsOrThrow(std::move(read));
                      }),
                 List::Terms, words),
        readTold(m_classes,
                 from(repository, service,
                      [](AcademicsRepository& academics, ReadToken read) {
                          // The empty first argument means no campus, so the classes offered are
                          // not narrowed to one; ClassesReads passes its chosen campus in this
                          // place.
                          return academics.fetchClassesOrThrow({}, std::move(read));
                      }),
                 List::Classes, words),
        readTold(m_periods,
                 from(repository, service,
                      [](AcademicsRepository& academics, ReadToken read) {
                          return academics.fetchPeriodsOrThrow(std::move(read));
                      }),
                 List::Periods, words),
        readTold(m_teachers,
                 from(repository, service,
                      [](AcademicsRepository& academics, ReadToken read) {
                          return academics.fetchTeachersOrThrow(std::move(read));
                      }),
                 List::Teachers, words),
    };
    bool landed = true;
    // Every read is awaited to its end, so none outlives the load.
    for (QCoro::Task<bool>& read : reads) {
        // The wait stands on its own line so that it happens for each read, even once the result
        // is already false. With four lists landed and one failed, the method returns false, while
        // the four keep their new values for choices().
        const bool readLanded = co_await std::move(read);
        landed = landed && readLanded;
    }
    co_return landed;
}

// Empties only the entries; the choices stay, so the filters can still be offered.
void TimetableReads::forgetEntries() {
    m_entries->forget();
}

// The query is copied into the lambda, so later changes to the caller's filters do not reach a
// read under way. No failure wording is passed, unlike for the choices.
QCoro::Task<bool> TimetableReads::readEntries(TimetableQuery query) {
    QCoro::Task<bool> reading = m_entries->read(from(
        m_repository, kTimetableAcademicsService, [query](AcademicsRepository& academics, ReadToken read) {
            return fetchTimetableEntries(academics, query, std::move(read));
        }));
    co_return co_await std::move(reading);
}

// Nothing here notes which class the held subjects belong to. A caller moving to another class
// should call forgetClassSubjects() first if the old subjects must not show during the new read.
QCoro::Task<bool> TimetableReads::readClassSubjects(QString classId) {
    QCoro::Task<bool> reading = m_classSubjects->read(from(
        m_repository, kTimetableAcademicsService, [classId](AcademicsRepository& academics, ReadToken read) {
            return fetchClassSubjects(academics, classId, std::move(read));
        }));
    co_return co_await std::move(reading);
}

void TimetableReads::forgetClassSubjects() {
    m_classSubjects->forget();
}
