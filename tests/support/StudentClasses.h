#pragma once

#include "core/di/ServiceLocator.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/services/AcademicStudentClassSource.h"

// The students page's classes, read through the registered academics repository as the application
// wires them.
inline void provideStudentClasses() {
    ServiceLocator::instance().registerLazySingleton<StudentClassSource>(
        [] { return std::make_unique<AcademicStudentClassSource>(sl<AcademicsRepository>()); });
}
