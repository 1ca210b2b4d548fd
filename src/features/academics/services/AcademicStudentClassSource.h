#pragma once

#include "features/students/domain/StudentClassSource.h"

class AcademicsRepository;

// The school's classes, as the academics repository reads them, for the students feature.
class AcademicStudentClassSource final : public StudentClassSource {
public:
    explicit AcademicStudentClassSource(AcademicsRepository& repository);

    QCoro::Task<QList<StudentClassChoice>> fetchClasses(ReadToken read) override;

private:
    AcademicsRepository& m_repository;
};
