/*
 * Carries a catalogue subject between JSON and its struct, hashes it, and answers questions about
 * its type. The type is stored as received, and letter case is ignored only when it is asked
 * about.
 */
#include "features/academics/data/models/SubjectModel.h"

#include "core/network/WireId.h"
#include "core/utils/JsonText.h"

#include <QHash>

using Json = nlohmann::ordered_json;

SubjectModel SubjectModel::fromJson(const Json& json) {
    SubjectModel model;
    model.id = wireId(json, "id").value_or(model.id);
    model.name = jsontext::text(json, "name").value_or(model.name);
    model.code = jsontext::text(json, "code").value_or(model.code);
    // Without a type the default CORE stays, for which isOptional and isElective both return
    // false.
    model.subjectType = jsontext::text(json, "subject_type").value_or(model.subjectType);
    model.description = jsontext::text(json, "description").value_or(model.description);
    model.isActive = jsontext::isTrueUnlessFalse(json, "is_active");
    return model;
}

Json SubjectModel::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["code"] = code.toStdString();
    json["subject_type"] = subjectType.toStdString();
    json["description"] = description.toStdString();
    json["is_active"] = isActive;
    return json;
}

// Upper-casing a copy makes "Optional" match while the stored text, and what toJson writes, keep
// their case.
bool SubjectModel::isOptional() const {
    return subjectType.toUpper() == QLatin1String("OPTIONAL");
}

bool SubjectModel::isElective() const {
    return subjectType.toUpper() == QLatin1String("ELECTIVE");
}

size_t qHash(const SubjectModel& model, size_t seed) {
    // The type is hashed as stored, so "Core" and "CORE" count as different here, as they do for
    // equality.
    return qHashMulti(seed, model.id, model.name, model.code, model.subjectType, model.description,
                      model.isActive);
}
