#pragma once

#include "core/network/ReadToken.h"
#include "features/students/domain/StudentClassChoice.h"

#include <QCoro/QCoroTask>
#include <QList>

// Where the students feature reads the school's classes from. The feature that keeps the classes
// answers it, so the students feature depends on no other feature for them.
class StudentClassSource {
public:
    virtual ~StudentClassSource() = default;

    // The active school's classes, read as part of `read`; throws when they could not be read, so a
    // failure never reads as a school without classes.
    virtual QCoro::Task<QList<StudentClassChoice>> fetchClasses(ReadToken read) = 0;
};
