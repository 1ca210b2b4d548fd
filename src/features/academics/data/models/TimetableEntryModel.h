#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// One slot of the weekly timetable. Days run 1 (Monday) to 7 (Sunday); 0 when the backend sent none.
struct TimetableEntryModel {
    QString id;
    QString academicYear;
    std::optional<QString> term;
    QString section;
    QString sectionName;
    QString classSubject;
    QString subjectName;
    std::optional<QString> teacher;
    QString teacherName = QStringLiteral("Unassigned");
    int dayOfWeek = 0;
    QString period;
    QString periodName;
    QString startTime;
    QString endTime;
    QString room;
    bool isActive = true;

    // Never fails: a missing, null or ill-typed key takes its default.
    static TimetableEntryModel fromJson(const nlohmann::ordered_json& json);
    // The ids the backend stores; names and times are left out.
    nlohmann::ordered_json toJson() const;

    // The first run of digits in the period's name ("Period 3" 3, "P10-A" 10); none without digits.
    std::optional<int> periodSequence() const;

    bool operator==(const TimetableEntryModel&) const = default;
};

size_t qHash(const TimetableEntryModel& model, size_t seed = 0);
