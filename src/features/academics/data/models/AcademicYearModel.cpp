/*
 * Carries an academic year between JSON and its struct, hashes it, and picks the year to start
 * from in a list. Reading fills a default-built model, and writing uses the same keys.
 */
#include "features/academics/data/models/AcademicYearModel.h"

#include "core/network/WireId.h"
#include "core/utils/JsonText.h"
#include "features/academics/data/models/AcademicJsonRules.h"

#include <QHash>

using namespace academicjson;

AcademicYearModel AcademicYearModel::fromJson(const Json& json) {
    AcademicYearModel model;
    model.id = wireId(json, "id").value_or(model.id);
    model.name = jsontext::text(json, "name").value_or(model.name);
    model.code = jsontext::text(json, "code").value_or(model.code);
    model.startDate = jsontext::text(json, "start_date");
    model.endDate = jsontext::text(json, "end_date");
    model.isCurrent = jsontext::isTrue(json, "is_current");
    model.isActive = jsontext::isTrueUnlessFalse(json, "is_active");
    return model;
}

Json AcademicYearModel::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["code"] = code.toStdString();
    json["start_date"] = optionalJson(startDate);
    json["end_date"] = optionalJson(endDate);
    json["is_current"] = isCurrent;
    json["is_active"] = isActive;
    return json;
}

// The result points into the caller's list, so it holds only while that list lives unchanged;
// don't pass a temporary. With flags false, true, true it is the second year.
const AcademicYearModel* AcademicYearModel::currentOf(const QList<AcademicYearModel>& years) {
    // Iterates by reference because the address is returned; a copy would be gone after the loop.
    for (const AcademicYearModel& year : years) {
        if (year.isCurrent)
            return &year;
    }
    // first() needs a non-empty list, hence the check.
    return years.isEmpty() ? nullptr : &years.first();
}

size_t qHash(const AcademicYearModel& model, size_t seed) {
    return qHashMulti(seed, model.id, model.name, model.code, model.startDate.value_or(QString()),
                      model.endDate.value_or(QString()), model.isCurrent, model.isActive);
}
