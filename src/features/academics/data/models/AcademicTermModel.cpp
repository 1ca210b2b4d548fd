/*
 * Carries an academic term between the backend's JSON and its struct, and hashes it. fromJson
 * starts from a default-built model and hands that model's own values in as fallbacks, so a
 * default is changed in the header alone. toJson writes the same keys that fromJson reads.
 */
#include "features/academics/data/models/AcademicTermModel.h"

#include "core/network/WireId.h"
#include "core/utils/JsonText.h"
#include "features/academics/data/models/AcademicJsonRules.h"

#include <QHash>

using namespace academicjson;

AcademicTermModel AcademicTermModel::fromJson(const Json& json) {
    AcademicTermModel model;
    model.id = wireId(json, "id").value_or(model.id);
    model.academicYear = jsontext::text(json, "academic_year").value_or(model.academicYear);
    model.yearName = jsontext::text(json, "year_name").value_or(model.yearName);
    model.name = jsontext::text(json, "name").value_or(model.name);
    model.code = jsontext::text(json, "code").value_or(model.code);
    // Dates get no fallback: an absent one stays nullopt and is written back as null, while an
    // absent name becomes an empty text.
    model.startDate = jsontext::text(json, "start_date");
    model.endDate = jsontext::text(json, "end_date");
    model.sequence = jsontext::numberOrText(json, "sequence", model.sequence);
    model.isCurrent = jsontext::isTrue(json, "is_current");
    model.isActive = jsontext::isTrueUnlessFalse(json, "is_active");
    return model;
}

Json AcademicTermModel::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["academic_year"] = academicYear.toStdString();
    json["year_name"] = yearName.toStdString();
    json["name"] = name.toStdString();
    json["code"] = code.toStdString();
    json["start_date"] = optionalJson(startDate);
    json["end_date"] = optionalJson(endDate);
    json["sequence"] = sequence;
    json["is_current"] = isCurrent;
    json["is_active"] = isActive;
    return json;
}

size_t qHash(const AcademicTermModel& model, size_t seed) {
    // An absent date hashes like an empty one. Equality still tells them apart, so this costs at
    // most a collision.
    return qHashMulti(seed, model.id, model.academicYear, model.yearName, model.name, model.code,
                      model.startDate.value_or(QString()), model.endDate.value_or(QString()), model.sequence,
                      model.isCurrent, model.isActive);
}
