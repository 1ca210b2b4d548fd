#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// One campus of a tenant school, as the backend lists it.
struct CampusBranchModel {
    QString id;
    QString name = QStringLiteral("Main Campus");
    QString code = QStringLiteral("MAIN");
    QString branchType = QStringLiteral("DAY");
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> address;
    std::optional<QString> city;
    bool isActive = true;

    // Lenient: a missing or null key takes its default, any scalar becomes its text form, and only
    // the JSON boolean false makes a branch inactive. Throws std::invalid_argument for a non-object.
    static CampusBranchModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const CampusBranchModel&) const = default;
};
