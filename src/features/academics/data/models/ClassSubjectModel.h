#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A catalogue subject mapped to a class, with its teacher and marks.
struct ClassSubjectModel {
    QString id;
    QString academicClass;
    QString academicClassName;
    QString subject;
    QString subjectName;
    QString subjectCode;
    std::optional<QString> teacher;
    std::optional<QString> teacherName;
    bool isCompulsory = true;
    double maxMarks = 100.0;
    double passMarks = 40.0;
    bool isActive = true;
    bool isSchoolWide = false;
    QList<qint64> branches;
    QList<nlohmann::ordered_json> branchesDetails;

    // Never fails: a missing, null or ill-typed key takes its default.
    static ClassSubjectModel fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const ClassSubjectModel&) const = default;
};

size_t qHash(const ClassSubjectModel& model, size_t seed = 0);
