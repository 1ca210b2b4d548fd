/*
 * Supplies the choices of a marks sheet and converts its typed and stored values. Classes come
 * either from the server's models or from local student records, and both paths add sections
 * through addSection(), which drops nameless and repeated ones. Typed numbers pass through
 * parseMark(), on which parseMaxMarks() builds its stricter check.
 */
#include "features/examination/domain/models/MarksSheetChoices.h"

#include "core/storage/database/ExamMarksTable.h"
#include "core/storage/database/StudentsTable.h"
#include "features/academics/data/models/AcademicClassModel.h"
#include "features/examination/domain/models/ExamStudentRow.h"

#include <QLocale>
#include <cmath>

namespace {
const QString kSectionPrefix = QStringLiteral("Section ");

// The first section of a name wins, along with its id. The comparison is exact, so "A" and "a" are
// kept as two sections.
void addSection(SheetClassChoice& choice, SheetSectionChoice section) {
    if (section.name.isEmpty())
        return;
    for (const SheetSectionChoice& known : std::as_const(choice.sections)) {
        if (known.name == section.name)
            return;
    }
    choice.sections.append(std::move(section));
}
} // namespace

QString SheetSectionChoice::label() const {
    // "A" becomes "Section A", while "section B" already has the prefix in another case and stays
    // as it is.
    return name.startsWith(kSectionPrefix, Qt::CaseInsensitive) ? name : kSectionPrefix + name;
}

bool SheetSectionChoice::matches(const QString& studentSection) const {
    // Only the student's text is trimmed; blanks around `name` itself would still count.
    const QString trimmed = studentSection.trimmed();
    return trimmed.compare(name, Qt::CaseInsensitive) == 0 ||
           trimmed.compare(label(), Qt::CaseInsensitive) == 0;
}

QStringList MarksSheetChoices::examTitles() {
    return {QStringLiteral("Midterm Examination 2026"), QStringLiteral("Final Examination 2026")};
}

QStringList MarksSheetChoices::fixedSubjects() {
    return {QStringLiteral("Mathematics"), QStringLiteral("Physics"), QStringLiteral("Chemistry"),
            QStringLiteral("English"), QStringLiteral("Computer Science")};
}

QList<SheetClassChoice> MarksSheetChoices::fromServer(const QList<AcademicClassModel>& classes) {
    QList<SheetClassChoice> choices;
    for (const AcademicClassModel& model : classes) {
        // Trimming serves this test only; a name that is kept goes into the choice unchanged.
        if (model.name.trimmed().isEmpty())
            continue;
        SheetClassChoice choice{model.id, model.name, {}};
        for (const SectionModel& section : model.sections)
            addSection(choice, {section.id, section.name});
        choices.append(std::move(choice));
    }
    return choices;
}

QList<SheetClassChoice> MarksSheetChoices::fromLocalStudents(const QList<StudentsTableData>& students) {
    QList<SheetClassChoice> choices;
    for (const StudentsTableData& student : students) {
        const QString className = student.className.trimmed();
        if (className.isEmpty())
            continue;
        auto found = std::find_if(choices.begin(), choices.end(),
                                  [&className](const SheetClassChoice& c) { return c.name == className; });
        // insert() may move the list's storage, so its returned iterator replaces the old one
        // before the section is added.
        if (found == choices.end())
            found = choices.insert(choices.end(), SheetClassChoice{QString(), className, {}});
        // A student without a section still brings in the class, which may end up with no
        // sections.
        addSection(*found, {QString(), student.sectionName.trimmed()});
    }
    return choices;
}

QString MarksSheetChoices::scheduleIdFor(const QString& exam, const QString& className,
                                         const QString& section, const QString& subject) {
    // For example, "Final Examination 2026", "Grade 5", "A" and "Physics" give
    // "FINAL_EXAMINATION_2026-GRADE_5-A-PHYSICS". Changing any step changes the ids of existing
    // sheets.
    return QStringList{exam, className, section, subject}
        .join(QLatin1Char('-'))
        .replace(QLatin1Char(' '), QLatin1Char('_'))
        .toUpper();
}

std::optional<double> MarksSheetChoices::parseMark(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<double> MarksSheetChoices::parseMaxMarks(const QString& text) {
    const std::optional<double> value = parseMark(text);
    // The finite check is needed because parseMark() lets "inf" and "nan" through.
    if (!value || !std::isfinite(*value) || !(*value > 0))
        return std::nullopt;
    return value;
}

QString MarksSheetChoices::markText(double mark) {
    // A whole mark is written whole, as it was typed ("75", never "75.0" or "1e+06").
    if (std::isfinite(mark) && mark == std::floor(mark))
        return wholeNumberText(mark);
    // Uses the fewest digits that read back as the same double, so 72.5 gives "72.5" without
    // trailing zeros.
    return QString::number(mark, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> MarksSheetChoices::savedMaxMarks(const QList<ExamMarksTableData>& stored) {
    const ExamMarksTableData* newest = nullptr;
    for (const ExamMarksTableData& row : stored) {
        // With equal times the later row in the list wins, because of `>=`.
        if (!newest || row.updatedAt >= newest->updatedAt)
            newest = &row;
    }
    // If the newest row's maximum is unusable the result is none; older rows are not consulted.
    if (!newest || !std::isfinite(newest->maxMarks) || newest->maxMarks <= 0)
        return std::nullopt;
    return newest->maxMarks;
}
