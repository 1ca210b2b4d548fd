#include "features/academics/data/models/AcademicClassModel.h"

#include "features/academics/data/models/AcademicJsonRules.h"

#include <QHash>
#include <functional>

using namespace academicjson;

AcademicClassModel AcademicClassModel::fromJson(const Json& json) {
    AcademicClassModel model;
    model.id = text(json, "id", model.id);
    model.name = text(json, "name", model.name);
    model.code = text(json, "code", model.code);
    model.sequence = numberOnly(json, "sequence", model.sequence);
    model.approvalStatus = text(json, "approval_status", model.approvalStatus);
    model.requestedByName = optionalText(json, "requested_by_name");
    model.approvedByName = optionalText(json, "approved_by_name");
    model.approvedAt = dateTime(json, "approved_at");
    model.rejectionReason = optionalText(json, "rejection_reason");
    model.branch = integerId(json, "branch");
    model.branchName = text(json, "branch_name", model.branchName);
    model.branches = idList(json, "branches");
    model.branchesDetails = objectList(json, "branches_details");
    for (const Json& section : objectList(json, "sections"))
        model.sections.append(SectionModel::fromJson(section));
    return model;
}

Json AcademicClassModel::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["code"] = code.toStdString();
    json["sequence"] = sequence;
    json["approval_status"] = approvalStatus.toStdString();
    json["requested_by_name"] = optionalJson(requestedByName);
    json["approved_by_name"] = optionalJson(approvedByName);
    json["approved_at"] = optionalJson(approvedAt);
    json["rejection_reason"] = optionalJson(rejectionReason);
    json["branch"] = optionalJson(branch);
    json["branch_name"] = branchName.toStdString();
    json["branches"] = Json::array();
    for (const qint64 id : branches)
        json["branches"].push_back(id);
    json["branches_details"] = Json::array();
    for (const Json& detail : branchesDetails)
        json["branches_details"].push_back(detail);
    json["sections"] = Json::array();
    for (const SectionModel& section : sections)
        json["sections"].push_back(section.toJson());
    return json;
}

bool AcademicClassModel::isApproved() const {
    return approvalStatus.toUpper() == QLatin1String("APPROVED");
}

bool AcademicClassModel::isPending() const {
    return approvalStatus.toUpper() == QLatin1String("PENDING");
}

size_t qHash(const AcademicClassModel& model, size_t seed) {
    size_t hash =
        qHashMulti(seed, model.id, model.name, model.code, model.sequence, model.approvalStatus,
                   model.requestedByName.value_or(QString()), model.approvedByName.value_or(QString()),
                   model.approvedAt.value_or(QDateTime()), model.rejectionReason.value_or(QString()),
                   model.branch.value_or(-1), model.branchName, model.branches);
    for (const auto& detail : model.branchesDetails)
        hash = qHashMulti(hash, std::hash<nlohmann::ordered_json>{}(detail));
    return qHashRange(model.sections.cbegin(), model.sections.cend(), hash);
}
