#include "features/academics/data/models/SectionModel.h"

#include "features/academics/data/models/AcademicJsonRules.h"

#include <QHash>

using namespace academicjson;

SectionModel SectionModel::fromJson(const Json& json) {
    SectionModel model;
    model.id = text(json, "id", model.id);
    model.name = text(json, "name", model.name);
    model.code = text(json, "code", model.code);
    model.branch = integerId(json, "branch");
    model.branchName = text(json, "branch_name", model.branchName);
    model.room = text(json, either(json, "room_name", "room"), model.room);
    model.classTeacher = text(json, either(json, "class_teacher_name", "class_teacher"), model.classTeacher);
    model.capacity = numberOnly(json, "capacity", model.capacity);
    model.approvalStatus = text(json, "approval_status", model.approvalStatus);
    model.requestedByName = optionalText(json, "requested_by_name");
    model.approvedByName = optionalText(json, "approved_by_name");
    model.rejectionReason = optionalText(json, "rejection_reason");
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
    return qHashMulti(seed, section.id, section.name, section.code, section.branch.value_or(-1),
                      section.branch.has_value(), section.branchName, section.room, section.classTeacher,
                      section.capacity, section.approvalStatus, section.requestedByName.value_or(QString()),
                      section.approvedByName.value_or(QString()),
                      section.rejectionReason.value_or(QString()));
}
