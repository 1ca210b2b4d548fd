#pragma once

#include <QString>

// A class a student can be placed in, as the students page lists it in its filters and forms.
struct StudentClassChoice {
    QString id;
    QString name;
    // A requested class is listed but is not the school's until approved.
    bool approved = true;

    bool operator==(const StudentClassChoice&) const = default;
};
