#include "features/attendance/presentation/RegisterKeptEdits.h"

#include "features/attendance/presentation/AttendanceRegisterModel.h"

namespace {

QString textOf(const nlohmann::ordered_json& json, const char* key) {
    const auto found = json.find(key);
    return found != json.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                     : QString();
}

} // namespace

KeptEdits RegisterKeptEdits::keep(const RegisterSelection& selection, const AttendanceRegisterModel& model,
                                  const QString& summary) {
    nlohmann::ordered_json marks = nlohmann::ordered_json::object();
    const QHash<QString, QString> changed = model.changedMarks();
    for (auto mark = changed.cbegin(); mark != changed.cend(); ++mark)
        marks[mark.key().toStdString()] = mark.value().toStdString();
    nlohmann::ordered_json edits{{"school", selection.school.toStdString()},
                                 {"class_id", selection.classId.toStdString()},
                                 {"class_name", selection.className.toStdString()},
                                 {"section_id", selection.sectionId.toStdString()},
                                 {"section", selection.section.toStdString()},
                                 {"date", selection.date.date().toString(Qt::ISODate).toStdString()},
                                 {"marks", std::move(marks)}};
    return KeptEdits{kind, {}, summary, std::move(edits)};
}

std::optional<RegisterKeptEdits> RegisterKeptEdits::from(const KeptEdits& edits) {
    if (edits.kind != kind || !edits.edits.is_object())
        return std::nullopt;
    const nlohmann::ordered_json& json = edits.edits;
    const QDate day = QDate::fromString(textOf(json, "date"), Qt::ISODate);
    const auto marks = json.find("marks");
    if (!day.isValid() || marks == json.end() || !marks->is_object())
        return std::nullopt;
    RegisterKeptEdits kept;
    kept.selection = {textOf(json, "school"),     textOf(json, "class_id"), textOf(json, "class_name"),
                      textOf(json, "section_id"), textOf(json, "section"),  day.startOfDay()};
    for (auto mark = marks->begin(); mark != marks->end(); ++mark) {
        if (mark->is_string())
            kept.marks.insert(QString::fromStdString(mark.key()),
                              QString::fromStdString(mark->get<std::string>()));
    }
    return kept;
}

bool RegisterKeptEdits::isFor(const RegisterSelection& shown) const {
    return shown.school == selection.school && shown.className == selection.className &&
           shown.section == selection.section && shown.date.date() == selection.date.date();
}

int RegisterKeptEdits::putBack(AttendanceRegisterModel& model) const {
    int marked = 0;
    const QList<AttendanceRowModel>& rows = model.rows();
    for (int row = 0; row < rows.size(); ++row) {
        const auto mark = marks.constFind(rows[row].student);
        if (mark == marks.constEnd())
            continue;
        model.setStatus(row, *mark);
        ++marked;
    }
    return marked;
}
