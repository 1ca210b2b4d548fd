#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// One period of the bell schedule; times are "HH:mm".
struct PeriodModel {
    QString id;
    QString name;
    QString startTime;
    QString endTime;
    int sequence = 1;
    bool isBreak = false;
    bool isActive = true;

    // Never fails: a missing, null or ill-typed key takes its default.
    static PeriodModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    // "08:00 - 08:45".
    QString timeRange() const;

    bool operator==(const PeriodModel&) const = default;
};

size_t qHash(const PeriodModel& model, size_t seed = 0);
