#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// A subject of the school's curriculum catalogue. Types offered: "CORE", "ELECTIVE", "OPTIONAL".
struct SubjectModel {
    QString id;
    QString name;
    QString code;
    QString subjectType = QStringLiteral("CORE");
    QString description;
    bool isActive = true;

    // Never fails: a missing, null or ill-typed key takes its default.
    static SubjectModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    // The type compared in upper case.
    bool isOptional() const;
    bool isElective() const;

    bool operator==(const SubjectModel&) const = default;
};

size_t qHash(const SubjectModel& model, size_t seed = 0);
