#include "features/academics/services/TimetableReader.h"

#include "features/academics/data/repositories/AcademicsRepository.h"

#include <exception>

namespace {
// The answer of `read`, or an empty one when it failed; the first failure is kept in `failure`.
template <typename T> QCoro::Task<T> settleChoice(QCoro::Task<T>& read, std::exception_ptr& failure) {
    try {
        co_return co_await read;
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    co_return T{};
}

QCoro::Task<TimetableChoices> fetchTimetableChoices(AcademicsRepository* repository) {
    auto yearsRead = repository->fetchAcademicYearsOrThrow();
    auto termsRead = repository->fetchTermsOrThrow();
    auto classesRead = repository->fetchClassesOrThrow();
    auto periodsRead = repository->fetchPeriodsOrThrow();
    auto teachersRead = repository->fetchTeachersOrThrow();
    std::exception_ptr failure;
    TimetableChoices choices;
    auto settleChoiceTask = settleChoice(yearsRead, failure);
    choices.years = co_await std::move(settleChoiceTask);
    auto settleChoiceTask2 = settleChoice(termsRead, failure);
    choices.terms = co_await std::move(settleChoiceTask2);
    auto settleChoiceTask3 = settleChoice(classesRead, failure);
    choices.classes = co_await std::move(settleChoiceTask3);
    auto settleChoiceTask4 = settleChoice(periodsRead, failure);
    choices.periods = co_await std::move(settleChoiceTask4);
    auto settleChoiceTask5 = settleChoice(teachersRead, failure);
    choices.teachers = co_await std::move(settleChoiceTask5);
    if (failure)
        std::rethrow_exception(failure);
    co_return choices;
}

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
    , m_choices(new ReadState<TimetableChoices>(this))
    , m_entries(new ReadState<QList<TimetableEntryModel>>(this)) {}

QCoro::Task<bool> TimetableReader::readChoices() {
    if (!m_repository)
        co_return false;
    AcademicsRepository* repository = m_repository;
    QCoro::Task<bool> reading = m_choices->read([repository] { return fetchTimetableChoices(repository); });
    co_return co_await std::move(reading);
}

QCoro::Task<bool> TimetableReader::readEntries(TimetableQuery query) {
    if (!m_repository)
        co_return false;
    AcademicsRepository* repository = m_repository;
    QCoro::Task<bool> reading =
        m_entries->read([repository, query] { return fetchTimetableEntries(repository, query); });
    co_return co_await std::move(reading);
}
