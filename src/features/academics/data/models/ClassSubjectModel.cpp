/*
 * Carries the mapping of a subject to a class between JSON and its struct, and hashes it. Besides
 * plain fields it holds a list of branch ids and the branch detail objects, which are kept as JSON
 * and written back as such. Both lists go through the shared helpers for writing, and the objects
 * need a hashing step of their own.
 */
#include "features/academics/data/models/ClassSubjectModel.h"

#include "core/network/WireId.h"
#include "core/utils/JsonText.h"
#include "features/academics/data/models/AcademicJsonRules.h"

#include <QHash>

using namespace academicjson;

ClassSubjectModel ClassSubjectModel::fromJson(const Json& json) {
    ClassSubjectModel model;
    model.id = wireId(json, "id").value_or(model.id);
    model.academicClass = jsontext::text(json, "academic_class").value_or(model.academicClass);
    // Either key gives the class name; toJson writes academic_class_name alone.
    model.academicClassName =
        jsontext::text(json, jsontext::either(json, "academic_class_name", "class_name"))
            .value_or(model.academicClassName);
    model.subject = jsontext::text(json, "subject").value_or(model.subject);
    model.subjectName = jsontext::text(json, "subject_name").value_or(model.subjectName);
    model.subjectCode = jsontext::text(json, "subject_code").value_or(model.subjectCode);
    // The teacher stays optional, so a mapping without one is written back with null and not with
    // an empty text.
    model.teacher = jsontext::text(json, "teacher");
    model.teacherName = jsontext::text(json, "teacher_name");
    model.isCompulsory = jsontext::isTrueUnlessFalse(json, "is_compulsory");
    // The two marks are read independently: an answer with max_marks 50 and no pass_marks gives 50
    // and the default 40.
    model.maxMarks = jsontext::real(json, "max_marks", model.maxMarks);
    model.passMarks = jsontext::real(json, "pass_marks", model.passMarks);
    model.isActive = jsontext::isTrueUnlessFalse(json, "is_active");
    model.isSchoolWide = jsontext::isTrue(json, "is_school_wide");
    model.branches = jsontext::idList(json, "branches");
    model.branchesDetails = jsontext::objectList(json, "branches_details");
    return model;
}

Json ClassSubjectModel::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["academic_class"] = academicClass.toStdString();
    json["academic_class_name"] = academicClassName.toStdString();
    json["subject"] = subject.toStdString();
    json["subject_name"] = subjectName.toStdString();
    json["subject_code"] = subjectCode.toStdString();
    json["teacher"] = optionalJson(teacher);
    json["teacher_name"] = optionalJson(teacherName);
    json["is_compulsory"] = isCompulsory;
    json["max_marks"] = maxMarks;
    json["pass_marks"] = passMarks;
    json["is_active"] = isActive;
    json["is_school_wide"] = isSchoolWide;
    json["branches"] = idArray(branches);
    json["branches_details"] = objectArray(branchesDetails);
    return json;
}

size_t qHash(const ClassSubjectModel& model, size_t seed) {
    // Qt hashes the id list directly, but the JSON objects need std::hash, so they are folded in
    // afterwards with this result as the seed. Without detail objects this result is the final
    // hash.
    const size_t hash =
        qHashMulti(seed, model.id, model.academicClass, model.academicClassName, model.subject,
                   model.subjectName, model.subjectCode, model.teacher.value_or(QString()),
                   model.teacherName.value_or(QString()), model.isCompulsory, model.maxMarks, model.passMarks,
                   model.isActive, model.isSchoolWide, model.branches);
    return hashJsonList(model.branchesDetails, hash);
}
