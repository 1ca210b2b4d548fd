#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// One school registration application awaiting (or past) the operator's review. Known status
// codes: "SUBMITTED", "UNDER_REVIEW", "NEEDS_INFORMATION", "APPROVED", "REJECTED"; any text is kept.
struct AdminApplicationItem {
    QString id;
    QString applicationNumber = QStringLiteral("VA-REG-2026");
    QString schoolName = QStringLiteral("School");
    QString legalName;
    QString schoolTypeName = QStringLiteral("School");
    QString operatingModel = QStringLiteral("Day School");
    bool hasBoarding = false;
    qint64 hostelCapacity = 0;
    qint64 hostelsCount = 0;
    QString status = QStringLiteral("APPROVED");
    QString applicantName;
    QString designation = QStringLiteral("Administrator");
    QString applicantEmail;
    QString phone;
    QString address;
    QString city;
    QString province;
    QString country = QStringLiteral("Pakistan");
    qint64 establishedYear = 2020;
    QString registrationNumber;
    qint64 estimatedStudents = 100;
    qint64 estimatedStaff = 10;
    qint64 branchesCount = 1;
    QString submittedAt; // the server's text, kept as sent

    static AdminApplicationItem fromJson(const nlohmann::ordered_json& json);

    bool operator==(const AdminApplicationItem& other) const;
};
