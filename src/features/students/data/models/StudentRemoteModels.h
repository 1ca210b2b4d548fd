#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

struct StudentsTableData;

// A student as the backend returns it. The field order is shared with the attendance register,
// marks entry and the class roster, which build it from local rows too.
struct StudentRemoteModel {
    QString id;
    QString studentNumber;
    QString admissionNumber;
    QString firstName;
    std::optional<QString> middleName;
    QString lastName;
    QString fullName;
    std::optional<QString> gender; // none when the server did not send it
    std::optional<QString> dateOfBirth;
    QString status = QStringLiteral("ACTIVE");
    bool isActive = false;
    std::optional<QString> currentClass;
    std::optional<QString> currentBranch;
    std::optional<QString> className;
    std::optional<QString> sectionName;
    std::optional<QString> rollNumber;
    std::optional<QString> emergencyContactNumber;
    std::optional<QString> bloodGroup;
    std::optional<QString> photo;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> admissionDate;

    // Never fails: every field has its fallback. A class label "Grade 10 - A" is split into class
    // and section; a "section_name" that is present wins.
    static StudentRemoteModel fromJson(const nlohmann::ordered_json& json);
    // The required fields of a local row: active, its admission number as both numbers.
    static StudentRemoteModel fromLocalRow(const StudentsTableData& row);
    nlohmann::ordered_json toJson() const;
};

// A parent or guardian.
struct ParentRemoteModel {
    QString id;
    QString fullName;
    QString phone;
    QString email;
    QString occupation;

    static ParentRemoteModel fromJson(const nlohmann::ordered_json& json);
};

// A student's enrolment in a class, as listed; keeps no ids.
struct EnrollmentRemoteModel {
    QString fullName;
    std::optional<QString> className;
    std::optional<QString> sectionName;
    QString rollNumber;
    QString status = QStringLiteral("ACTIVE");
    std::optional<QString> enrollmentDate;

    static EnrollmentRemoteModel fromJson(const nlohmann::ordered_json& json);
};
