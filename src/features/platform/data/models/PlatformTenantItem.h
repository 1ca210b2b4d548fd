#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// One tenant school of the whole service with its identity and usage figures.
struct PlatformTenantItem {
    QString id;
    QString name = QStringLiteral("Unnamed School");
    QString tenantCode;
    QString schoolType = QStringLiteral("General");
    qint64 totalUsers = 0;
    qint64 adminCount = 0;
    qint64 staffCount = 0;
    qint64 parentCount = 0;
    qint64 studentCount = 0; // from the user statistics; the directory shows studentsInUse
    QString displayStorage = QStringLiteral("0.0 MB");
    qint64 databaseRows = 0;
    qint64 documentCount = 0;
    qint64 actionsToday = 0;
    double avgDailyActions30d = 0;
    qint64 activeUsersToday = 0;
    qint64 pendingChangeRequests = 0;
    qint64 studentsInUse = 0;
    qint64 branchesInUse = 0;
    qint64 usersInUse = 0;
    // The school's state on the service as the server writes it ("ACTIVE", "DORMANT", "SUSPENDED",
    // "INACTIVE"); a row that only says it is not active reads "INACTIVE".
    QString status = QStringLiteral("ACTIVE");

    // Whether the school can be worked in: a dormant one can, a suspended or an inactive one cannot
    // until the service takes it back.
    bool isUsable() const;

    // Throws JsonFormatError on a value of the wrong type, nested objects included.
    static PlatformTenantItem fromJson(const nlohmann::ordered_json& json);

    bool operator==(const PlatformTenantItem&) const = default;
};
