#pragma once

#include "core/utils/KeptMarks.h"
#include "features/examination/domain/services/ExaminationService.h"

class MarksSheetModel;

// The marks sheet's unsaved marks as kept past a session the server ended (KeptMarks): the sheet
// they were typed on, its maximum as typed, and each changed line's text, by student.
namespace MarksSheetKeptEdits {

inline const QString kind = QStringLiteral("examination.marks_sheet");

KeptEdits keep(const ExamMarksSheet& sheet, const QString& maxMarks, const MarksSheetModel& model,
               const QString& summary);
// The sheet the marks were typed on (its school, exam, class, section and subject).
ExamMarksSheet sheetOf(const KeptMarks& kept);
// The Max Marks field as typed.
QString maxMarksOf(const KeptMarks& kept);
// Whether `shown` is that sheet: same school, exam, class, section, subject.
bool isFor(const KeptMarks& kept, const ExamMarksSheet& shown);
// Types the marks into the lines of their students; the lines typed.
int putBack(const KeptMarks& kept, MarksSheetModel& model);

} // namespace MarksSheetKeptEdits
