#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A term of an academic year. Its dates stay the texts the backend sent.
struct AcademicTermModel {
    QString id;
    QString academicYear;
    QString yearName;
    QString name;
    QString code;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    int sequence = 1;
    bool isCurrent = false;
    bool isActive = true;

    // Never fails: a missing, null or ill-typed key takes its default.
    static AcademicTermModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const AcademicTermModel&) const = default;
};

size_t qHash(const AcademicTermModel& model, size_t seed = 0);
