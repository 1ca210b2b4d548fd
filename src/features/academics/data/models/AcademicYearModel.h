#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// An academic year. Its dates stay the texts the backend sent.
struct AcademicYearModel {
    QString id;
    QString name;
    QString code;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    bool isCurrent = false;
    bool isActive = true;

    // Never fails: a missing, null or ill-typed key takes its default.
    static AcademicYearModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    // The session a page opens on: the first current one, else the first; null without years.
    static const AcademicYearModel* currentOf(const QList<AcademicYearModel>& years);

    bool operator==(const AcademicYearModel&) const = default;
};

size_t qHash(const AcademicYearModel& model, size_t seed = 0);
