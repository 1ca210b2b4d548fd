/*
 * Parses the student, attendance and fee reports into small models. Each parser stores the few
 * figures the model keeps and runs type checks on further keys whose values it drops. Lists inside
 * a report go through one shared helper that hands every element to a check supplied by the
 * parser. Nothing partial comes out: the first value that fails a check throws and the model is
 * lost.
 */
#include "features/reports/data/models/ReportMetricsModels.h"

#include "core/utils/JsonReader.h"

namespace {
// Each element of a report's list must be an object whose fields have the right types.
template <typename CheckElement>
void checkList(const JsonReader& r, std::string_view first, std::string_view second, CheckElement check) {
    // An empty `second` means the list has only one possible key; otherwise the key is whichever
    // of the two the report uses.
    const nlohmann::ordered_json* list = r.list(second.empty() ? first : r.firstPresent(first, second));
    // A report without the list passes, since the list's content is not kept anyway.
    if (!list)
        return;
    for (const auto& element : *list) {
        // Tested before the element is wrapped in a reader, so that a plain number or text in the
        // list fails with a message naming the list.
        if (!element.is_object())
            throw JsonFormatError(std::string("every element of \"") + std::string(first) +
                                  "\" must be an object");
        check(JsonReader(element));
    }
}
} // namespace

StudentReportMetricsModel StudentReportMetricsModel::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader r(json);
    StudentReportMetricsModel model;
    model.totalStudents = r.integer("total_students");
    model.activeStudents = r.integer("active_students");
    model.classesCount = r.integer("classes_count");
    r.requireNumber("male_students");
    r.requireNumber("female_students");
    checkList(r, "class_distribution", {}, [](const JsonReader& item) {
        item.requireString(item.firstPresent("class_name", "name"));
        item.requireNumber(item.firstPresent("count", "student_count"));
    });
    return model;
}

AttendanceReportMetricsModel AttendanceReportMetricsModel::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader r(json);
    AttendanceReportMetricsModel model;
    model.attendanceRate = r.real("attendance_rate");
    // Two spellings are accepted for each daily count, the "_count" key being asked for first.
    model.presentCount = r.integer(r.firstPresent("present_count", "present_today"));
    model.absentCount = r.integer(r.firstPresent("absent_count", "absent_today"));
    r.requireNumber(r.firstPresent("late_count", "late_today"));
    r.requireNumber(r.firstPresent("excused_count", "excused_today"));
    r.requireNumber("chronic_absentees_count");
    return model;
}

FeeReportMetricsModel FeeReportMetricsModel::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader r(json);
    FeeReportMetricsModel model;
    r.requireNumber("total_collected");
    const std::optional<Money> collected = Money::fromJson(r.value("total_collected"));
    // An empty result alone does not tell a missing key from an unreadable amount. Only a key that
    // is there and gives no amount fails; a missing one leaves the default Money.
    if (r.has("total_collected") && !collected)
        throw JsonFormatError("\"total_collected\" is not an amount");
    model.totalCollected = collected.value_or(Money());
    model.collectionRate = r.real("collection_rate");
    model.overdueInvoicesCount = r.integer("overdue_invoices_count");
    r.requireNumber("total_invoiced");
    r.requireNumber("total_outstanding");
    checkList(r, "methods", "method_breakdown", [](const JsonReader& item) {
        item.requireString("method");
        item.requireNumber(item.firstPresent("total", "amount"));
        item.requireNumber("count");
    });
    return model;
}
