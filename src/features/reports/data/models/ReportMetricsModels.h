#pragma once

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
    static StudentReportMetricsModel zero() { return {}; }
};

struct AttendanceReportMetricsModel {
    double attendanceRate = 0; // percentage
    qint64 presentCount = 0;
    qint64 absentCount = 0;

    static AttendanceReportMetricsModel fromJson(const nlohmann::ordered_json& json);
    static AttendanceReportMetricsModel zero() { return {}; }
};

struct FeeReportMetricsModel {
    // A display figure of the report as the server computed it, not an amount that is summed here.
    double totalCollected = 0;
    double collectionRate = 0; // percentage
    qint64 overdueInvoicesCount = 0;

    static FeeReportMetricsModel fromJson(const nlohmann::ordered_json& json);
    static FeeReportMetricsModel zero() { return {}; }
};
