/*
 * Carries a timetable entry between JSON and its struct, hashes it, and derives a period's number
 * from its name. Reading takes in more than writing gives out: display names and times are read,
 * but toJson leaves them out.
 */
#include "features/academics/data/models/TimetableEntryModel.h"

#include "core/network/WireId.h"
#include "core/utils/JsonText.h"
#include "features/academics/data/models/AcademicJsonRules.h"

#include <QHash>
#include <limits>

using namespace academicjson;

namespace {
// QChar::isDigit would also accept digits of other scripts, for which subtracting '0' gives no
// digit value.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

TimetableEntryModel TimetableEntryModel::fromJson(const Json& json) {
    TimetableEntryModel model;
    model.id = wireId(json, "id").value_or(model.id);
    model.academicYear = jsontext::text(json, "academic_year").value_or(model.academicYear);
    model.term = jsontext::text(json, "term");
    model.section = jsontext::text(json, "section").value_or(model.section);
    model.sectionName = jsontext::text(json, "section_name").value_or(model.sectionName);
    model.classSubject = jsontext::text(json, "class_subject").value_or(model.classSubject);
    model.subjectName = jsontext::text(json, "subject_name").value_or(model.subjectName);
    model.teacher = jsontext::text(json, "teacher");
    model.teacherName = jsontext::text(json, "teacher_name").value_or(model.teacherName);
    model.dayOfWeek = jsontext::numberOrText(json, "day_of_week", model.dayOfWeek);
    model.period = jsontext::text(json, "period").value_or(model.period);
    model.periodName = jsontext::text(json, "period_name").value_or(model.periodName);
    model.startTime = jsontext::time(json, "start_time");
    model.endTime = jsontext::time(json, "end_time");
    model.room = jsontext::text(json, "room").value_or(model.room);
    model.isActive = jsontext::isTrueUnlessFalse(json, "is_active");
    return model;
}

// An entry read back from this output lacks the section, subject, teacher and period names and
// both times, so copy the struct itself when those are needed.
Json TimetableEntryModel::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["academic_year"] = academicYear.toStdString();
    json["term"] = optionalJson(term);
    json["section"] = section.toStdString();
    json["class_subject"] = classSubject.toStdString();
    json["teacher"] = optionalJson(teacher);
    json["day_of_week"] = dayOfWeek;
    json["period"] = period.toStdString();
    json["room"] = room.toStdString();
    json["is_active"] = isActive;
    return json;
}

// Takes the first run of digits in the period name. "Period 12B" starts at index 7, goes from 1 to
// 12 and stops at B, giving 12; "Period 2 (10)" gives 2.
std::optional<int> TimetableEntryModel::periodSequence() const {
    qsizetype start = 0;
    while (start < periodName.size() && !isAsciiDigit(periodName.at(start)))
        ++start;
    // Reached with an empty name too, which has no digits to find.
    if (start == periodName.size())
        return std::nullopt;
    // Wider than int, so that one more digit on a value still within int range can't overflow
    // before the check below.
    qint64 value = 0;
    for (qsizetype at = start; at < periodName.size() && isAsciiDigit(periodName.at(at)); ++at) {
        value = value * 10 + (periodName.at(at).unicode() - '0');
        // Checked after every digit, so a long run ends here at the largest int: 2147483648 gives
        // 2147483647.
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

size_t qHash(const TimetableEntryModel& model, size_t seed) {
    return qHashMulti(seed, model.id, model.academicYear, model.term.value_or(QString()), model.section,
                      model.sectionName, model.classSubject, model.subjectName,
                      model.teacher.value_or(QString()), model.teacherName, model.dayOfWeek, model.period,
                      model.periodName, model.startTime, model.endTime, model.room, model.isActive);
}
