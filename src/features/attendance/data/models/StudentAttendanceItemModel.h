#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// One student's mark for one day, as the backend or the local store gives it.
struct StudentAttendanceItemModel {
    QString student;
    QString status = QStringLiteral("PRESENT");
    QString remarks;

    // Never fails: values are taken in their text form ("student": 42 gives "42"), a missing or
    // null value takes its default, and the status is upper-cased.
    static StudentAttendanceItemModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const StudentAttendanceItemModel&) const = default;
};
