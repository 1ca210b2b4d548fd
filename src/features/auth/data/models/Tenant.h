#pragma once

#include <QString>
#include <optional>

// The school the user works in and, when one is selected, its campus branch.
struct Tenant {
    QString id;
    QString name;
    QString code;
    std::optional<QString> branchId;
    std::optional<QString> branchName;

    bool operator==(const Tenant&) const = default;
};
