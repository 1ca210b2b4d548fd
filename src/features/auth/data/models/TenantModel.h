#pragma once

#include "features/auth/data/models/Tenant.h"

#include <nlohmann/json.hpp>

// Tenant with its wire form.
class TenantModel : public Tenant {
public:
    TenantModel() = default;
    TenantModel(Tenant tenant)
        : Tenant(std::move(tenant)) {} // NOLINT(google-explicit-constructor)
    TenantModel(QString id, QString name, QString code, std::optional<QString> branchId = std::nullopt,
                std::optional<QString> branchName = std::nullopt)
        : Tenant{std::move(id), std::move(name), std::move(code), std::move(branchId),
                 std::move(branchName)} {}

    static constexpr const char* defaultId = "default_tenant";
    static constexpr const char* defaultName = "Vantora School";
    static constexpr const char* defaultCode = "ORVO";

    // Reads a tenant, a "tenant" or "school" wrapper, or a school object with a "branch" beside it.
    static TenantModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
};
