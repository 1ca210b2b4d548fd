/*
 * Reads a class with its nested sections from JSON, writes it back under the same keys, and hashes
 * it for use in Qt containers. Each section is handled by SectionModel's own conversions. Approval
 * state stays as the text received, and the two status checks interpret it when asked.
 */
#include "features/academics/data/models/AcademicClassModel.h"

#include "core/network/WireId.h"
#include "core/utils/JsonText.h"
#include "features/academics/data/models/AcademicJsonRules.h"

#include <QHash>

using namespace academicjson;

AcademicClassModel AcademicClassModel::fromJson(const Json& json) {
    AcademicClassModel model;
    // Where a reader gives nothing, the model's own default stays. The fields assigned without a
    // fallback below keep "no value" as a state of its own.
    model.id = wireId(json, "id").value_or(model.id);
    model.name = jsontext::text(json, "name").value_or(model.name);
    model.code = jsontext::text(json, "code").value_or(model.code);
    model.sequence = jsontext::numberOnly(json, "sequence", model.sequence);
    model.approvalStatus = jsontext::text(json, "approval_status").value_or(model.approvalStatus);
    model.requestedByName = jsontext::text(json, "requested_by_name");
    model.approvedByName = jsontext::text(json, "approved_by_name");
    model.approvedAt = jsontext::dateTime(json, "approved_at");
    model.rejectionReason = jsontext::text(json, "rejection_reason");
    model.branch = jsontext::integer(json, "branch");
    model.branchName = jsontext::text(json, "branch_name").value_or(model.branchName);
    model.branches = jsontext::idList(json, "branches");
    model.branchesDetails = jsontext::objectList(json, "branches_details");
    for (const Json& section : jsontext::objectList(json, "sections"))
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
    json["branches"] = idArray(branches);
    json["branches_details"] = objectArray(branchesDetails);
    // Set before the loop so that a class without sections still writes an empty array.
    json["sections"] = Json::array();
    for (const SectionModel& section : sections)
        json["sections"].push_back(section.toJson());
    return json;
}

bool AcademicClassModel::isApproved() const {
    // Upper-casing lets "approved" and "Approved" match too; a status that is neither this nor
    // pending makes both checks false.
    return approvalStatus.toUpper() == QLatin1String("APPROVED");
}

bool AcademicClassModel::isPending() const {
    return approvalStatus.toUpper() == QLatin1String("PENDING");
}

size_t qHash(const AcademicClassModel& model, size_t seed) {
    const size_t hash =
        qHashMulti(seed, model.id, model.name, model.code, model.sequence, model.approvalStatus,
                   model.requestedByName.value_or(QString()), model.approvedByName.value_or(QString()),
                   model.approvedAt.value_or(QDateTime()), model.rejectionReason.value_or(QString()),
                   model.branch.value_or(-1), model.branchName, model.branches);
    // The hash of the plain fields seeds that of the branch details, which seeds that of the
    // sections, so a change in section order normally changes the result.
    return qHashRange(model.sections.cbegin(), model.sections.cend(),
                      hashJsonList(model.branchesDetails, hash));
}
