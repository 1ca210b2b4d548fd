/*
 * Carries a class section between JSON and its struct, and hashes it. Room and teacher are display
 * texts with placeholder defaults, while branch and the approval details stay optional and are
 * written as null when absent.
 */
#include "features/academics/data/models/SectionModel.h"

#include "core/network/WireId.h"
#include "core/utils/JsonText.h"
#include "features/academics/data/models/AcademicJsonRules.h"

#include <QHash>

using namespace academicjson;

SectionModel SectionModel::fromJson(const Json& json) {
    SectionModel model;
    model.id = wireId(json, "id").value_or(model.id);
    model.name = jsontext::text(json, "name").value_or(model.name);
    model.code = jsontext::text(json, "code").value_or(model.code);
    model.branch = jsontext::integer(json, "branch");
    model.branchName = jsontext::text(json, "branch_name").value_or(model.branchName);
    // Prefers the room's name over the plain room key. With neither, the placeholder "Room TBD"
    // stays, and toJson then writes that placeholder under room like a real value. The class
    // teacher below works the same way with "Unassigned".
    model.room = jsontext::text(json, jsontext::either(json, "room_name", "room")).value_or(model.room);
    model.classTeacher = jsontext::text(json, jsontext::either(json, "class_teacher_name", "class_teacher"))
                             .value_or(model.classTeacher);
    model.capacity = jsontext::numberOnly(json, "capacity", model.capacity);
    // A section without a status counts as APPROVED, the member's default.
    model.approvalStatus = jsontext::text(json, "approval_status").value_or(model.approvalStatus);
    model.requestedByName = jsontext::text(json, "requested_by_name");
    model.approvedByName = jsontext::text(json, "approved_by_name");
    model.rejectionReason = jsontext::text(json, "rejection_reason");
    return model;
}

Json SectionModel::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["code"] = code.toStdString();
    json["branch"] = optionalJson(branch);
    json["branch_name"] = branchName.toStdString();
    json["room"] = room.toStdString();
    json["class_teacher"] = classTeacher.toStdString();
    json["capacity"] = capacity;
    json["approval_status"] = approvalStatus.toStdString();
    json["requested_by_name"] = optionalJson(requestedByName);
    json["approved_by_name"] = optionalJson(approvedByName);
    json["rejection_reason"] = optionalJson(rejectionReason);
    return json;
}

size_t qHash(const SectionModel& section, size_t seed) {
    // has_value is hashed next to the branch, so a section without a branch and one whose branch
    // is -1 feed different input, though both give -1 for the first part.
    return qHashMulti(seed, section.id, section.name, section.code, section.branch.value_or(-1),
                      section.branch.has_value(), section.branchName, section.room, section.classTeacher,
                      section.capacity, section.approvalStatus, section.requestedByName.value_or(QString()),
                      section.approvedByName.value_or(QString()),
                      section.rejectionReason.value_or(QString()));
}
