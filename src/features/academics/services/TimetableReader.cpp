/*
 * Reads the lists a timetable is chosen from, and the entries of one query, from an
 * AcademicsRepository, each into its own ReadState. readChoices() starts its five requests
 * together and then awaits them one after another, while readEntries() works by itself and needs
 * no choices first. Without a repository both return false at once and leave the states untouched.
 * choices() can be called at any time and gathers whatever the states hold.
 */
#include "features/academics/services/TimetableReader.h"

#include "features/academics/data/repositories/AcademicsRepository.h"

namespace {
// Reads `fetch` into `state`, its failure told with the list it names ("teachers").
template <typename List, typename Fetch>
QCoro::Task<bool> readNamed(ReadState<List>* state, Fetch fetch, const QString& what) {
    // The name is captured by copy, since the parameter may refer to a temporary that is gone when
    // the failure arrives. For "terms" the text begins "The terms could not be loaded: ".
    return state->read(std::move(fetch), [what](const ReadFailure& failure) {
        return QStringLiteral("The %1 could not be loaded: %2").arg(what, failure.reason);
    });
}

// A list that has no value comes out empty, so the result alone does not tell it from an answer
// with no items.
template <typename List> List valueOf(const ReadState<List>* state) {
    return state->value() ? *state->value() : List();
}

// The query is taken by value and stays in the coroutine frame until the answer arrives.
QCoro::Task<QList<TimetableEntryModel>> fetchTimetableEntries(AcademicsRepository* repository,
                                                              TimetableQuery query) {
    QCoro::Task<QList<TimetableEntryModel>> reading = repository->fetchTimetableEntriesOrThrow(
        query.yearId, query.sectionId, query.teacherId, query.termId);
    co_return co_await std::move(reading);
}
} // namespace

TimetableReader::TimetableReader(AcademicsRepository* repository, QObject* parent)
    : QObject(parent)
    , m_repository(repository)
    , m_years(new ReadState<QList<AcademicYearModel>>(this))
    , m_terms(new ReadState<QList<AcademicTermModel>>(this))
    , m_classes(new ReadState<QList<AcademicClassModel>>(this))
    , m_periods(new ReadState<QList<PeriodModel>>(this))
    , m_teachers(new ReadState<QList<TeacherEntry>>(this))
    , m_entries(new ReadState<QList<TimetableEntryModel>>(this)) {}

QList<ReadStatus*> TimetableReader::choiceReads() const {
    return {m_years, m_terms, m_classes, m_periods, m_teachers};
}

TimetableChoices TimetableReader::choices() const {
    // Filled by position, so the order must follow the fields of TimetableChoices.
    return {valueOf(m_years), valueOf(m_terms), valueOf(m_classes), valueOf(m_periods), valueOf(m_teachers)};
}

QCoro::Task<bool> TimetableReader::readChoices() {
    if (!m_repository)
        co_return false;
    // The lambdas capture this copy of the pointer rather than the reader itself; the repository
    // must outlive the reads.
    AcademicsRepository* repository = m_repository;
    // The lists do not depend on each other: all are asked for at once.
    QCoro::Task<bool> reads[] = {
        readNamed(
            m_years, [repository] { return repository->fetchAcademicYearsOrThrow(); },
            QStringLiteral("academic sessions")),
        readNamed(
            m_terms, [repository] { return repository->fetchTermsOrThrow(); }, QStringLiteral("terms")),
        readNamed(
            m_classes, [repository] { return repository->fetchClassesOrThrow(); }, QStringLiteral("classes")),
        readNamed(
            m_periods, [repository] { return repository->fetchPeriodsOrThrow(); }, QStringLiteral("periods")),
        readNamed(
            m_teachers, [repository] { return repository->fetchTeachersOrThrow(); },
            QStringLiteral("teachers")),
    };
    bool landed = true;
    // Every read is awaited to its end, so none outlives the load.
    for (QCoro::Task<bool>& read : reads) {
        // Awaited into its own variable first: writing the wait behind "landed &&" would skip the
        // remaining reads after the first one that did not land. If the terms fail, the result is
        // false, yet the classes, periods and teachers are still awaited.
        const bool readLanded = co_await std::move(read);
        landed = landed && readLanded;
    }
    co_return landed;
}

QCoro::Task<bool> TimetableReader::readEntries(TimetableQuery query) {
    if (!m_repository)
        co_return false;
    AcademicsRepository* repository = m_repository;
    // The lambda holds its own copy of the query, so the caller's may change or go away meanwhile.
    QCoro::Task<bool> reading =
        m_entries->read([repository, query] { return fetchTimetableEntries(repository, query); });
    co_return co_await std::move(reading);
}
