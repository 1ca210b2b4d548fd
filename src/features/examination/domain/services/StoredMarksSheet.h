#pragma once

#include "core/network/WireDocument.h"
#include "features/examination/domain/models/ExamStudentRow.h"

#include <QList>
#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A marks sheet as the outbox keeps it ({"exam_schedule_id", "timestamp", "marks": [{"student_local_id",
// "student_name", "roll_number", "max_marks", "marks_obtained", ...}, ...]}), read in place: every save
// of a sheet reads its older copies, and nlohmann's tree of a thousand lines cost several times the
// parse. A text that parse refuses (nested past its limit, an integer beyond 64 bits, not JSON) is read
// from nlohmann's tree instead, so every text reads exactly as nlohmann reads it: a repeated name
// gives its last value, and a value that is no string gives its compact JSON as text.
class StoredMarksSheet final {
public:
    explicit StoredMarksSheet(const QString& payloadJson);

    // An object with a list under "marks"; otherwise a single mark, or no JSON at all.
    bool hasMarks() const;
    // "exam_schedule_id" when present and not null, else `entityLocalId` (the outbox row's, as an
    // earlier release stored it).
    QString schedule(const QString& entityLocalId) const;
    // "timestamp" when it is a string.
    std::optional<QString> timestamp() const;
    // The students its lines name ("student_local_id", present and not null).
    QSet<QString> students() const;
    // Takes the students its lines name out of `students`.
    void removeStudentsFrom(QSet<QString>& students) const;
    // Its lines, in order, of students not in `taken`, each graded and its student then taken: a
    // student's first line is the one kept. A missing name or roll number reads as empty, a missing
    // or non-numeric maximum or mark as the line's default.
    QList<ExamStudentRow> linesNotIn(QSet<QString>& taken) const;

private:
    std::optional<WireDocument> m_document;
    nlohmann::ordered_json m_tree; // only without m_document
};
