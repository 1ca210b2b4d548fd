#pragma once

#include "core/utils/Money.h"

#include <QtGlobal>
#include <nlohmann/json.hpp>

// The signed-in school's figures. Each parser tests the types of the keys it reads without keeping
// them too (the class distribution, payment methods, late and excused counts), so a malformed
// report fails as a whole with JsonFormatError.

struct StudentReportMetricsModel {
    qint64 totalStudents = 0;
    qint64 activeStudents = 0;
    qint64 classesCount = 0;

    static StudentReportMetricsModel fromJson(const nlohmann::ordered_json& json);
};

struct AttendanceReportMetricsModel {
    double attendanceRate = 0; // percentage
    qint64 presentCount = 0;
    qint64 absentCount = 0;

    static AttendanceReportMetricsModel fromJson(const nlohmann::ordered_json& json);
};

struct FeeReportMetricsModel {
    Money totalCollected;
    double collectionRate = 0; // percentage
    qint64 overdueInvoicesCount = 0;

    static FeeReportMetricsModel fromJson(const nlohmann::ordered_json& json);
};
