#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct AcademicClassModel;
struct ExamMarksTableData;
struct StudentsTableData;

// A section a marks sheet can be taken for; `id` is empty when it comes from the local store.
struct SheetSectionChoice {
    QString id;
    QString name;

    // What the selector shows and the sheet stores: "Section <name>".
    QString label() const;
    // Whether a student's section text names this section ("A" or "Section A").
    bool matches(const QString& studentSection) const;
    bool operator==(const SheetSectionChoice&) const = default;
};

// A class with its sections; `id` is empty when it comes from the local store.
struct SheetClassChoice {
    QString id;
    QString name;
    QList<SheetSectionChoice> sections;

    bool operator==(const SheetClassChoice&) const = default;
};

namespace MarksSheetChoices {

QStringList examTitles();
// The subjects offered when a class has none mapped to it.
QStringList fixedSubjects();

// The server's classes with their sections, in the server's order; nameless ones are left out.
QList<SheetClassChoice> fromServer(const QList<AcademicClassModel>& classes);
// The classes and sections of the school's local students, in order of first appearance.
QList<SheetClassChoice> fromLocalStudents(const QList<StudentsTableData>& students);

// "<exam>-<class>-<section>-<subject>" with every blank turned into "_", in upper case.
QString scheduleIdFor(const QString& exam, const QString& className, const QString& section,
                      const QString& subject);

// A typed mark: trimmed; empty text and text that is no number mean no mark. "nan" and "inf" read
// as numbers, and such marks are out of range.
std::optional<double> parseMark(const QString& text);
// A new maximum: a finite number above 0, else none (the maximum stays).
std::optional<double> parseMaxMarks(const QString& text);
// A stored mark or maximum as the office types it: "85", "72.5".
QString markText(double mark);
// The maximum a stored sheet was last saved with (that of its newest row); none for no rows.
std::optional<double> savedMaxMarks(const QList<ExamMarksTableData>& stored);

} // namespace MarksSheetChoices
