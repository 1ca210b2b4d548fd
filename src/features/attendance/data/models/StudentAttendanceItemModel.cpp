/*
 * Builds a student's mark from JSON field by field, an absent status keeping the struct's own
 * default, so it ends as PRESENT.
 */
#include "features/attendance/data/models/StudentAttendanceItemModel.h"

#include "core/utils/JsonText.h"

using jsontext::text;

StudentAttendanceItemModel StudentAttendanceItemModel::fromJson(const nlohmann::ordered_json& json) {
    StudentAttendanceItemModel model;
    model.student = text(json, "student").value_or(QString());
    model.status = text(json, "status").value_or(model.status).toUpper();
    model.remarks = text(json, "remarks").value_or(QString());
    return model;
}
