#pragma once

#include "features/students/domain/StudentClassChoice.h"

#include <QCoro/QCoroTask>
#include <QList>

// Where the students feature reads the school's classes from. The feature that keeps the classes
// answers it, so the students feature depends on no other feature for them.
class StudentClassSource {
public:
    virtual ~StudentClassSource() = default;

    // The active school's classes; throws when they could not be read, so a failure never reads as
    // a school without classes.
    virtual QCoro::Task<QList<StudentClassChoice>> fetchClasses() = 0;
};
