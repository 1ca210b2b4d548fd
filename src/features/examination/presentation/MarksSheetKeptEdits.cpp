#include "features/examination/presentation/MarksSheetKeptEdits.h"

#include "features/examination/presentation/MarksSheetModel.h"

namespace {

QString sheetText(const nlohmann::ordered_json& json, const char* key) {
    const auto found = json.find(key);
    return found != json.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                     : QString();
}

} // namespace

KeptEdits MarksSheetKeptEdits::keep(const ExamMarksSheet& sheet, const QString& maxMarks,
                                    const MarksSheetModel& model, const QString& summary) {
    nlohmann::ordered_json marks = nlohmann::ordered_json::object();
    for (const MarksSheetModel::Line& line : model.lines()) {
        if (line.text.trimmed() != line.savedText.trimmed())
            marks[line.row.studentLocalId.toStdString()] = line.text.toStdString();
    }
    nlohmann::ordered_json edits{{"school", sheet.tenantId.toStdString()},
                                 {"exam", sheet.examTitle.toStdString()},
                                 {"class", sheet.className.toStdString()},
                                 {"section", sheet.sectionName.toStdString()},
                                 {"subject", sheet.subjectName.toStdString()},
                                 {"max_marks", maxMarks.toStdString()},
                                 {"marks", std::move(marks)}};
    return KeptEdits{kind, {}, summary, std::move(edits)};
}

std::optional<MarksSheetKeptEdits> MarksSheetKeptEdits::from(const KeptEdits& edits) {
    if (edits.kind != kind || !edits.edits.is_object())
        return std::nullopt;
    const nlohmann::ordered_json& json = edits.edits;
    const auto marks = json.find("marks");
    if (marks == json.end() || !marks->is_object())
        return std::nullopt;
    MarksSheetKeptEdits kept;
    kept.sheet.tenantId = sheetText(json, "school");
    kept.sheet.examTitle = sheetText(json, "exam");
    kept.sheet.className = sheetText(json, "class");
    kept.sheet.sectionName = sheetText(json, "section");
    kept.sheet.subjectName = sheetText(json, "subject");
    kept.maxMarks = sheetText(json, "max_marks");
    for (auto mark = marks->begin(); mark != marks->end(); ++mark) {
        if (mark->is_string())
            kept.marks.insert(QString::fromStdString(mark.key()),
                              QString::fromStdString(mark->get<std::string>()));
    }
    return kept;
}

bool MarksSheetKeptEdits::isFor(const ExamMarksSheet& shown) const {
    return shown.tenantId == sheet.tenantId && shown.examTitle == sheet.examTitle &&
           shown.className == sheet.className && shown.sectionName == sheet.sectionName &&
           shown.subjectName == sheet.subjectName;
}

int MarksSheetKeptEdits::putBack(MarksSheetModel& model) const {
    int typed = 0;
    for (int line = 0; line < model.lines().size(); ++line) {
        const auto mark = marks.constFind(model.lines()[line].row.studentLocalId);
        if (mark == marks.constEnd())
            continue;
        model.setMarkText(line, *mark);
        ++typed;
    }
    return typed;
}
