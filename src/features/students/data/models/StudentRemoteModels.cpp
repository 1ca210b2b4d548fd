/*
 * Turns server JSON and local table rows into student, parent and enrolment models, and a student
 * back into JSON. The fromJson readers take each field by key and put a fallback where no text
 * came: an empty string, none, or a fixed word. A missing full name is built from the first and
 * last name. toJson writes fewer fields than fromJson reads: className, section, roll number,
 * blood group and emergency contact have no key of their own there.
 */
#include "features/students/data/models/StudentRemoteModels.h"

#include "core/network/WireId.h"
#include "core/storage/database/StudentsTable.h"
#include "core/utils/JsonText.h"

using Json = nlohmann::ordered_json;
using jsontext::text;

namespace {
const QString kSeparator = QStringLiteral(" - ");

// Stops at the first key that yields a text, so the order of the keys is their precedence.
std::optional<QString> firstText(const Json& json, std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) {
        if (auto value = text(json, key))
            return value;
    }
    return std::nullopt;
}

// Trimming drops the separating blank when one half is missing. With neither half the result is
// empty, which the callers take as the sign to use their own placeholder.
QString joinedName(const Json& json) {
    return (text(json, "first_name").value_or(QString()) + QLatin1Char(' ') +
            text(json, "last_name").value_or(QString()))
        .trimmed();
}

} // namespace

StudentRemoteModel StudentRemoteModel::fromJson(const Json& json) {
    StudentRemoteModel model;
    model.id = wireId(json, "id").value_or(QString());
    model.studentNumber = text(json, "student_number").value_or(QString());
    model.admissionNumber = text(json, "admission_number").value_or(QString());
    model.firstName = text(json, "first_name").value_or(QString());
    model.middleName = text(json, "middle_name");
    model.lastName = text(json, "last_name").value_or(QString());
    model.fullName = text(json, "full_name").value_or(QString());
    // The middle name does not enter the built name.
    if (model.fullName.isEmpty())
        model.fullName = (model.firstName + QLatin1Char(' ') + model.lastName).trimmed();
    model.gender = text(json, "gender");
    model.dateOfBirth = text(json, "date_of_birth");
    // Without a status from the server, the member's own default "ACTIVE" stands.
    model.status = text(json, "status").value_or(model.status);
    model.isActive = jsontext::isTrue(json, "is_active");
    model.currentClass = text(json, "current_class");
    // The branch may come as an object with a name or as a plain string; any other kind leaves it
    // none.
    if (const Json* branch = jsontext::find(json, "current_branch")) {
        if (branch->is_object())
            model.currentBranch = text(*branch, "name");
        else if (branch->is_string())
            model.currentBranch = QString::fromStdString(branch->get<std::string>());
    }
    // "current_class" is the last choice here, so without the other two keys className and
    // currentClass start from the same text, and only className is split below.
    model.className = firstText(json, {"academic_class_name", "class_name", "current_class"});
    model.sectionName = text(json, "section_name");
    if (model.className && model.className->contains(kSeparator)) {
        // The first piece is the class and the last the section: "Grade 10 - Science - A" gives
        // "Grade 10" and "A", and the middle piece is dropped. The label is shortened even when
        // "section_name" came, so the section does not show twice.
        const QStringList pieces = model.className->split(kSeparator);
        model.className = pieces.first().trimmed();
        if (!model.sectionName && pieces.size() >= 2)
            model.sectionName = pieces.last().trimmed();
    }
    model.rollNumber = text(json, "roll_number");
    // The student's own phone stands in for a missing emergency contact, so both fields can hold
    // the same number.
    model.emergencyContactNumber = firstText(json, {"emergency_contact_number", "phone"});
    model.bloodGroup = text(json, "blood_group");
    model.photo = text(json, "photo");
    model.email = text(json, "email");
    model.phone = text(json, "phone");
    model.admissionDate = text(json, "admission_date");
    return model;
}

// Of the optional fields only the gender is filled; class, section, roll number and the rest stay
// none, so a caller that needs them must set them itself.
StudentRemoteModel StudentRemoteModel::fromLocalRow(const StudentsTableData& row) {
    StudentRemoteModel model;
    model.id = row.localId;
    model.studentNumber = row.admissionNumber;
    model.admissionNumber = row.admissionNumber;
    model.firstName = row.firstName;
    model.lastName = row.lastName;
    model.fullName = (row.firstName + QLatin1Char(' ') + row.lastName).trimmed();
    // An empty gender in the row becomes none, so readers have one way to tell that it is not
    // known.
    if (!row.gender.isEmpty())
        model.gender = row.gender;
    model.status = QStringLiteral("ACTIVE");
    model.isActive = true;
    return model;
}

// Each key is written even when its optional field holds nothing, and the ordered JSON keeps the
// keys in the order of these lines.
Json StudentRemoteModel::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["student_number"] = studentNumber.toStdString();
    json["admission_number"] = admissionNumber.toStdString();
    json["first_name"] = firstName.toStdString();
    json["middle_name"] = jsontext::textOrNull(middleName);
    json["last_name"] = lastName.toStdString();
    json["full_name"] = fullName.toStdString();
    json["gender"] = jsontext::textOrNull(gender);
    json["date_of_birth"] = jsontext::textOrNull(dateOfBirth);
    json["status"] = status.toStdString();
    json["is_active"] = isActive;
    json["current_class"] = jsontext::textOrNull(currentClass);
    json["current_branch"] = jsontext::textOrNull(currentBranch);
    json["photo"] = jsontext::textOrNull(photo);
    json["email"] = jsontext::textOrNull(email);
    json["phone"] = jsontext::textOrNull(phone);
    json["admission_date"] = jsontext::textOrNull(admissionDate);
    return json;
}

ParentRemoteModel ParentRemoteModel::fromJson(const Json& json) {
    ParentRemoteModel model;
    model.id = wireId(json, "id").value_or(QString());
    model.fullName = text(json, "full_name").value_or(QString());
    // Two fallbacks in turn, the joined name and then a fixed word, so a parent's name is never
    // empty.
    if (model.fullName.isEmpty())
        model.fullName = joinedName(json);
    if (model.fullName.isEmpty())
        model.fullName = QStringLiteral("Guardian");
    model.phone = text(json, "phone").value_or(QString());
    model.email = text(json, "email").value_or(QString());
    model.occupation = text(json, "occupation").value_or(QStringLiteral("Guardian"));
    return model;
}

EnrollmentRemoteModel EnrollmentRemoteModel::fromJson(const Json& json) {
    EnrollmentRemoteModel model;
    QString name;
    QString studentId;
    const auto student = json.is_object() ? json.find("student") : json.end();
    // The student comes either nested as an object, which carries its own name, or as a bare id
    // with "student_name" beside it.
    if (const Json* nested = jsontext::findObject(json, "student")) {
        studentId = wireId(*nested, "id").value_or(QString());
        name = text(*nested, "full_name").value_or(joinedName(*nested));
    } else if (student != json.end() && !student->is_null()) {
        studentId = wireId(json, "student").value_or(QString());
        name = text(json, "student_name").value_or(QStringLiteral("Student"));
    }
    // Reached when the nested record has no name or no student came at all. An id of 42 gives
    // "Student #42"; without an id the text is just "Student #".
    if (name.isEmpty())
        name = QStringLiteral("Student #") + studentId;
    model.fullName = name;
    model.className = text(json, "class_name");
    model.sectionName = text(json, "section_name");
    model.rollNumber = text(json, "roll_number").value_or(QString());
    model.status = text(json, "status").value_or(model.status);
    model.enrollmentDate = text(json, "enrollment_date");
    return model;
}
