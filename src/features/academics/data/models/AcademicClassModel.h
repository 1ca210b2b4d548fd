#pragma once

#include "features/academics/data/models/SectionModel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A class of the school with its sections.
struct AcademicClassModel {
    QString id;
    QString name;
    QString code;
    int sequence = 1;
    QString approvalStatus = QStringLiteral("APPROVED");
    std::optional<QString> requestedByName;
    std::optional<QString> approvedByName;
    std::optional<QDateTime> approvedAt;
    std::optional<QString> rejectionReason;
    std::optional<qint64> branch;
    QString branchName;
    QList<qint64> branches;
    QList<nlohmann::ordered_json> branchesDetails;
    QList<SectionModel> sections;

    // Never fails: a missing, null or ill-typed key takes its default.
    static AcademicClassModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool isApproved() const;
    bool isPending() const;
    // A class is the school's once approved: a requested (pending) or rejected one is listed but not
    // registered. Every count of "registered classes" uses this, as the server's report does.
    bool isRegistered() const { return isApproved(); }

    bool operator==(const AcademicClassModel&) const = default;
};

size_t qHash(const AcademicClassModel& model, size_t seed = 0);
