#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// One person of the staff directory, as the backend lists them.
struct StaffMember {
    QString id;
    QString employeeNumber;
    QString firstName;
    QString lastName;
    QString designation;
    QString department;
    QString branch;
    QString email;
    QString phone;
    // "full_name" when the server sends one, else the first and last name.
    QString fullName;
    bool isActive = true;

    // Never fails. The number is "employee_id", else "employee_number"; a department or branch is
    // its "<key>_name", else an object's "name", else a text (never a bare id); only the JSON value false
    // makes a person inactive.
    static StaffMember fromJson(const nlohmann::ordered_json& json);
};
