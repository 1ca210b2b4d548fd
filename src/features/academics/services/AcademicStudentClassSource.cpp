/*
 * Reads the classes with no campus chosen and reduces each to its id, name and registered flag,
 * keeping the repository's order; a failed read is not caught here, so it reaches whoever awaits
 * the task.
 */
#include "features/academics/services/AcademicStudentClassSource.h"

#include "features/academics/data/repositories/AcademicsRepository.h"

AcademicStudentClassSource::AcademicStudentClassSource(AcademicsRepository& repository)
    : m_repository(repository) {}

QCoro::Task<QList<StudentClassChoice>> AcademicStudentClassSource::fetchClasses(ReadToken read) {
    QCoro::Task<QList<AcademicClassModel>> reading = m_repository.fetchClassesOrThrow({}, std::move(read));
    const QList<AcademicClassModel> classes = co_await std::move(reading);
    QList<StudentClassChoice> choices;
    choices.reserve(classes.size());
    for (const AcademicClassModel& item : classes)
        choices.append({item.id, item.name, item.isRegistered()});
    co_return choices;
}
