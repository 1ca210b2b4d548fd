/*
 * Reads the JSON payload of a queued marks sheet and answers which schedule, timestamp, students
 * and mark lines it holds. The constructor parses the text into a simdjson document and falls back
 * to an nlohmann tree when that gives none. Each public method then picks the InPlace or Tree
 * reads by testing `m_document` and runs one shared template, so both forms follow the same rules.
 * Those templates reach the student lines through `marksOf` and `forEachStudentLine`, which pass
 * over malformed parts instead of failing.
 */
#include "features/examination/domain/services/StoredMarksSheet.h"

#include "core/sync/OutboxPayloads.h"
#include "core/utils/JsonReader.h"

#include <string_view>

namespace {
using Json = nlohmann::ordered_json;
using Element = simdjson::dom::element;

// The reads of a sheet, on the document in place and on nlohmann's tree; each gives for a text what
// the other gives for the same text.
struct InPlace {
    using Value = Element;

    // None when absent or when `object` is no object; a null value is present.
    static std::optional<Value> member(Value object, std::string_view key) {
        return WireDocument::member(object, key);
    }
    static bool isObject(Value value) { return value.is_object(); }
    static bool isArray(Value value) { return value.is_array(); }
    static bool isNull(Value value) { return value.is_null(); }
    static bool isString(Value value) { return value.is_string(); }
    // simdjson's `get_double` also converts integers, so 40 gives 40.0 as in Tree; a text such as
    // "40" gives none.
    static std::optional<double> number(Value value) {
        double number = 0;
        if (value.get_double().get(number))
            return std::nullopt;
        return number;
    }
    static QString text(Value value) {
        if (value.is_string()) {
            const std::string_view text(value);
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
        // Values other than texts take the same `textForm` route as Tree, so an id stored as a
        // number reads alike in both forms.
        return JsonReader::textForm(WireDocument::toJson(value));
    }
    template <typename Each> static void forEachItem(Value list, Each each) {
        for (const Element item : simdjson::dom::array(list))
            each(item);
    }
    // simdjson caps this count at 16777215, so it serves as a reserve hint and not as an exact
    // size.
    static std::size_t size(Value list) { return simdjson::dom::array(list).size(); }
};

// Values are pointers into the caller's tree: they must not be null and hold only while that tree
// lives unchanged.
struct Tree {
    using Value = const Json*;

    static std::optional<Value> member(Value object, std::string_view key) {
        if (!object->is_object())
            return std::nullopt;
        const auto found = object->find(key);
        if (found == object->end())
            return std::nullopt;
        return &*found;
    }
    static bool isObject(Value value) { return value->is_object(); }
    static bool isArray(Value value) { return value->is_array(); }
    static bool isNull(Value value) { return value->is_null(); }
    static bool isString(Value value) { return value->is_string(); }
    static std::optional<double> number(Value value) {
        // nlohmann's `get<double>()` throws on a value that is no number, so the type is tested
        // first.
        if (!value->is_number())
            return std::nullopt;
        return value->get<double>();
    }
    static QString text(Value value) { return JsonReader::textForm(*value); }
    template <typename Each> static void forEachItem(Value list, Each each) {
        // Bound by reference: the address handed on must point into the tree, not at a copy that
        // ends with the iteration.
        for (const Json& item : *list)
            each(&item);
    }
    static std::size_t size(Value list) { return list->size(); }
};

// The value under `key`, when present and not null.
template <typename Form>
std::optional<typename Form::Value> presentMember(typename Form::Value object, std::string_view key) {
    const auto value = Form::member(object, key);
    if (!value || Form::isNull(*value))
        return std::nullopt;
    return value;
}

// An empty array still counts as marks, so `settleMarks` treats such a payload as a sheet and not
// as a single mark.
template <typename Form> std::optional<typename Form::Value> marksOf(typename Form::Value sheet) {
    const auto marks = Form::member(sheet, "marks");
    if (!marks || !Form::isArray(*marks))
        return std::nullopt;
    return marks;
}

// The fallback applies to an absent or null schedule only; a schedule stored as an empty text is
// returned as it is.
template <typename Form> QString scheduleOf(typename Form::Value sheet, const QString& entityLocalId) {
    if (const auto schedule = presentMember<Form>(sheet, "exam_schedule_id"))
        return Form::text(*schedule);
    return entityLocalId;
}

// Without a text here, `settleMarks` matches rows by schedule and students but not by their save
// time.
template <typename Form> std::optional<QString> timestampOf(typename Form::Value sheet) {
    const auto timestamp = Form::member(sheet, "timestamp");
    if (!timestamp || !Form::isString(*timestamp))
        return std::nullopt;
    return Form::text(*timestamp);
}

// Each line's student and the line, for the lines that name one.
template <typename Form, typename Each> void forEachStudentLine(typename Form::Value sheet, Each each) {
    const auto marks = marksOf<Form>(sheet);
    if (!marks)
        return;
    Form::forEachItem(*marks, [&each](typename Form::Value mark) {
        if (!Form::isObject(mark))
            return;
        if (const auto student = presentMember<Form>(mark, "student_local_id"))
            each(Form::text(*student), mark);
    });
}

template <typename Form> QSet<QString> studentsOf(typename Form::Value sheet) {
    QSet<QString> students;
    // Reserves for one student per line; repeated students collapse in the set, so lines for s1,
    // s2 and s1 yield two entries.
    if (const auto marks = marksOf<Form>(sheet))
        students.reserve(static_cast<qsizetype>(Form::size(*marks)));
    forEachStudentLine<Form>(
        sheet, [&students](QString student, typename Form::Value) { students.insert(std::move(student)); });
    return students;
}

template <typename Form> void removeStudents(typename Form::Value sheet, QSet<QString>& students) {
    forEachStudentLine<Form>(
        sheet, [&students](const QString& student, typename Form::Value) { students.remove(student); });
}

// `taken` is both read and extended, so the first line of a student wins, within a sheet and
// across the sheets `linesOnlyIn` passes newest first. With `taken` {s1} and lines s1, s2, s2, one
// line for s2 is returned and `taken` becomes {s1, s2}.
template <typename Form> QList<ExamStudentRow> linesOf(typename Form::Value sheet, QSet<QString>& taken) {
    QList<ExamStudentRow> lines;
    forEachStudentLine<Form>(sheet, [&](QString student, typename Form::Value mark) {
        if (taken.contains(student))
            return;
        // Must come before the move below, which empties `student`.
        taken.insert(student);
        ExamStudentRow line;
        line.studentLocalId = std::move(student);
        const auto textOf = [mark](std::string_view key) {
            const auto value = Form::member(mark, key);
            return value ? Form::text(*value) : QStringLiteral("");
        };
        line.studentName = textOf("student_name");
        line.rollNumber = textOf("roll_number");
        const auto numberOf = [mark](std::string_view key) -> std::optional<double> {
            const auto value = Form::member(mark, key);
            return value ? Form::number(*value) : std::nullopt;
        };
        // A missing or non-numeric maximum leaves the row's own default in place.
        if (const std::optional<double> maxMarks = numberOf("max_marks"))
            line.maxMarks = *maxMarks;
        // A null mark stays none and does not become 0.
        line.marksObtained = numberOf("marks_obtained");
        // The payload's stored grade is not read: the grade is worked out again, once both numbers
        // are set.
        line.calculateGrade();
        lines.append(std::move(line));
    });
    return lines;
}
} // namespace

StoredMarksSheet::StoredMarksSheet(const QString& payloadJson)
    : m_document(WireDocument::parse(payloadJson.toUtf8())) {
    // The tree is filled only when there is no document, so a new accessor must test `m_document`
    // before reading `m_tree`.
    if (!m_document)
        m_tree = OutboxPayloads::parsed(payloadJson);
}

bool StoredMarksSheet::hasMarks() const {
    return m_document ? marksOf<InPlace>(m_document->root()).has_value() : marksOf<Tree>(&m_tree).has_value();
}

QString StoredMarksSheet::schedule(const QString& entityLocalId) const {
    return m_document ? scheduleOf<InPlace>(m_document->root(), entityLocalId)
                      : scheduleOf<Tree>(&m_tree, entityLocalId);
}

std::optional<QString> StoredMarksSheet::timestamp() const {
    return m_document ? timestampOf<InPlace>(m_document->root()) : timestampOf<Tree>(&m_tree);
}

QSet<QString> StoredMarksSheet::students() const {
    return m_document ? studentsOf<InPlace>(m_document->root()) : studentsOf<Tree>(&m_tree);
}

void StoredMarksSheet::removeStudentsFrom(QSet<QString>& students) const {
    if (m_document)
        removeStudents<InPlace>(m_document->root(), students);
    else
        removeStudents<Tree>(&m_tree, students);
}

QList<ExamStudentRow> StoredMarksSheet::linesNotIn(QSet<QString>& taken) const {
    return m_document ? linesOf<InPlace>(m_document->root(), taken) : linesOf<Tree>(&m_tree, taken);
}
