/*
 * Carries a request to change a class between JSON and its struct, and hashes it. The struct holds
 * the class and who asked, the proposed values, and the outcome of the decision. Plain texts fall
 * back to the model's defaults, while the proposal and decision fields stay optional and travel as
 * null when absent.
 */
#include "features/academics/data/models/ClassChangeRequestModel.h"

#include "core/network/WireId.h"
#include "core/utils/JsonText.h"
#include "features/academics/data/models/AcademicJsonRules.h"

#include <QHash>

using namespace academicjson;

ClassChangeRequestModel ClassChangeRequestModel::fromJson(const Json& json) {
    ClassChangeRequestModel model;
    model.id = wireId(json, "id").value_or(model.id);
    model.academicClass = jsontext::text(json, "academic_class").value_or(model.academicClass);
    model.academicClassName = jsontext::text(json, "academic_class_name").value_or(model.academicClassName);
    model.branch = jsontext::integer(json, "branch");
    model.branchName = jsontext::text(json, "branch_name").value_or(model.branchName);
    // Accepts either key for the school, but toJson writes only school_name, which this line reads
    // back.
    model.schoolName =
        jsontext::text(json, jsontext::either(json, "school_name", "tenant_name")).value_or(model.schoolName);
    model.requestedByName = jsontext::text(json, "requested_by_name").value_or(model.requestedByName);
    model.message = jsontext::text(json, "message").value_or(model.message);
    // A proposed value that is absent stays nullopt, distinct from a proposed empty text, so
    // callers can tell which fields the request touches.
    model.proposedName = jsontext::text(json, "proposed_name");
    model.proposedCode = jsontext::text(json, "proposed_code");
    // Called without a fallback, unlike the sequence of a term, so no number is made up for a
    // request that proposes none.
    model.proposedSequence = jsontext::numberOrText(json, "proposed_sequence");
    // A request without a status keeps the default PENDING and so reads as undecided.
    model.status = jsontext::text(json, "status").value_or(model.status);
    model.reviewedByName = jsontext::text(json, "reviewed_by_name");
    model.reviewedAt = jsontext::dateTime(json, "reviewed_at");
    model.reviewNotes = jsontext::text(json, "review_notes");
    model.createdAt = jsontext::dateTime(json, "created_at");
    return model;
}

Json ClassChangeRequestModel::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["academic_class"] = academicClass.toStdString();
    json["academic_class_name"] = academicClassName.toStdString();
    json["branch"] = optionalJson(branch);
    json["branch_name"] = branchName.toStdString();
    json["school_name"] = schoolName.toStdString();
    json["requested_by_name"] = requestedByName.toStdString();
    json["message"] = message.toStdString();
    json["proposed_name"] = optionalJson(proposedName);
    json["proposed_code"] = optionalJson(proposedCode);
    json["proposed_sequence"] = optionalJson(proposedSequence);
    json["status"] = status.toStdString();
    json["reviewed_by_name"] = optionalJson(reviewedByName);
    json["reviewed_at"] = optionalJson(reviewedAt);
    json["review_notes"] = optionalJson(reviewNotes);
    json["created_at"] = optionalJson(createdAt);
    return json;
}

size_t qHash(const ClassChangeRequestModel& model, size_t seed) {
    return qHashMulti(seed, model.id, model.academicClass, model.academicClassName, model.branch.value_or(-1),
                      model.branchName, model.schoolName, model.requestedByName, model.message,
                      model.proposedName.value_or(QString()), model.proposedCode.value_or(QString()),
                      model.proposedSequence.value_or(-1), model.status,
                      model.reviewedByName.value_or(QString()), model.reviewedAt.value_or(QDateTime()),
                      model.reviewNotes.value_or(QString()), model.createdAt.value_or(QDateTime()));
}
