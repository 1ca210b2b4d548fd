#pragma once

#include <QString>

// A teacher as the academic pages offer one: "id", "name" and "employee_number" of a teacher or
// staff record, all texts.
struct TeacherEntry {
    QString id;
    QString name;
    QString employeeNumber;

    bool operator==(const TeacherEntry&) const = default;
};
