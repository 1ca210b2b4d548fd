#pragma once

#include "core/utils/KeptEdits.h"
#include "features/examination/domain/services/ExaminationService.h"

#include <QHash>
#include <optional>

class MarksSheetModel;

// The marks sheet's unsaved marks as kept past a session the server ended: the sheet they were typed
// on, its maximum as typed, and each changed line's text, by student.
struct MarksSheetKeptEdits {
    static inline const QString kind = QStringLiteral("examination.marks_sheet");

    ExamMarksSheet sheet;
    QString maxMarks;              // the Max Marks field as typed
    QHash<QString, QString> marks; // student local id -> the marks field's text

    static KeptEdits keep(const ExamMarksSheet& sheet, const QString& maxMarks, const MarksSheetModel& model,
                          const QString& summary);
    // None when `edits` are not a marks sheet's.
    static std::optional<MarksSheetKeptEdits> from(const KeptEdits& edits);

    // Whether `shown` is the sheet these marks were typed on: same school, exam, class, section, subject.
    bool isFor(const ExamMarksSheet& shown) const;
    // Types the marks into the lines of their students; the lines typed.
    int putBack(MarksSheetModel& model) const;
};
