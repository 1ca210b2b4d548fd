/*
 * Checks how student, parent and enrollment records are built from JSON, how a student is built
 * from a local table row, and how it is written back out. The student and enrollment cases are
 * table driven: a _data slot supplies raw JSON with the expected text, and the slot of the same
 * name parses it, builds the model and compares. Fallbacks are the main subject, so rows often
 * differ just in which key is absent, empty or of another type.
 */
#include "core/storage/database/StudentsTable.h"
#include "features/students/data/models/StudentRemoteModels.h"

#include <QTest>

using Json = nlohmann::ordered_json;

namespace {
// Makes an absent optional visible, so a comparison can tell it from a present but empty string.
QString orNone(const std::optional<QString>& value) {
    return value.value_or(QStringLiteral("<none>"));
}
} // namespace

class StudentModelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The "field" column has to match a key of the map in studentFields() exactly, because
    // QMap::value() returns an empty string for an unknown key.
    void studentFields_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full name from parts")
            << QByteArray(R"({"first_name":"First","last_name":"Last"})") << "fullName"
            << "First Last";
        // An empty full_name counts as missing, and a lone first name gets no trailing space.
        QTest::newRow("empty full name, first only")
            << QByteArray(R"({"full_name":"","first_name":"First"})") << "fullName"
            << "First";
        QTest::newRow("numeric id") << QByteArray(R"({"id":42})") << "id"
                                    << "42";
        QTest::newRow("defaults") << QByteArray("{}") << "gender/status/active"
                                  << "<none>/ACTIVE/false";
        // The text "true" is not the boolean true, so isActive stays false. Status does not follow
        // it and still defaults to ACTIVE.
        QTest::newRow("active only for true")
            << QByteArray(R"({"is_active":"true"})") << "gender/status/active"
            << "<none>/ACTIVE/false";
        QTest::newRow("gender sent") << QByteArray(R"({"gender":"Female"})") << "gender/status/active"
                                     << "Female/ACTIVE/false";
        // One label feeds two fields: "Grade 10 - A" gives class "Grade 10" and section "A".
        QTest::newRow("split label") << QByteArray(R"({"academic_class_name":"Grade 10 - A"})")
                                     << "class/section"
                                     << "Grade 10/A";
        // An explicit section replaces the "A" from the label, but the label is still cut to
        // "Grade 10" for the class.
        QTest::newRow("section wins")
            << QByteArray(R"({"academic_class_name":"Grade 10 - A","section_name":"B"})") << "class/section"
            << "Grade 10/B";
        QTest::newRow("class name before current class")
            << QByteArray(R"({"class_name":"Grade 9","current_class":"Grade 8"})") << "class/current"
            << "Grade 9/Grade 8";
        QTest::newRow("current class alone")
            << QByteArray(R"({"current_class":"Grade 8"})") << "class/current"
            << "Grade 8/Grade 8";
        QTest::newRow("branch object")
            << QByteArray(R"({"current_branch":{"name":"Main Campus"}})") << "branch"
            << "Main Campus";
        // A bare number carries no branch name, so the field stays absent instead of becoming "3".
        QTest::newRow("branch number") << QByteArray(R"({"current_branch":3})") << "branch"
                                       << "<none>";
        QTest::newRow("phone fills contact") << QByteArray(R"({"phone":"0300"})") << "phone/contact"
                                             << "0300/0300";
    }
    void studentFields() {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const StudentRemoteModel s = StudentRemoteModel::fromJson(Json::parse(json.toStdString()));
        // Joined values let one comparison check related fields together, as in "Grade 10/A".
        const QMap<QString, QString> fields{
            {"fullName", s.fullName},
            {"id", s.id},
            {"gender/status/active",
             orNone(s.gender) + "/" + s.status + "/" + (s.isActive ? "true" : "false")},
            {"class/section", orNone(s.className) + "/" + orNone(s.sectionName)},
            {"class/current", orNone(s.className) + "/" + orNone(s.currentClass)},
            {"branch", orNone(s.currentBranch)},
            {"phone/contact", orNone(s.phone) + "/" + orNone(s.emergencyContactNumber)},
        };
        QCOMPARE(fields.value(field), expected);
    }

    void localRowBuildsTheRequiredFieldsAndWritesNulls() {
        StudentsTableData row;
        row.localId = QStringLiteral("loc-1");
        row.admissionNumber = QStringLiteral("A-7");
        row.firstName = QStringLiteral("Sara");
        row.gender = QStringLiteral("F");
        const StudentRemoteModel student = StudentRemoteModel::fromLocalRow(row);
        QCOMPARE(student.studentNumber, QStringLiteral("A-7"));
        QCOMPARE(student.fullName, QStringLiteral("Sara"));
        QVERIFY(student.isActive);
        const Json json = student.toJson();
        // ordered_json keeps insertion order, so id must be written first. A key added to or
        // dropped from toJson() changes this count.
        QCOMPARE(json.size(), size_t(17));
        QCOMPARE(json.begin().key(), std::string("id"));
        // These keys must be present with null values. As json is const, operator[] cannot insert
        // a null for a missing key.
        for (const char* key :
             {"middle_name", "date_of_birth", "current_branch", "photo", "email", "phone", "admission_date"})
            QVERIFY2(json[key].is_null(), key);
        QVERIFY(!json.contains("roll_number"));
    }

    void parentFallbacks() {
        const ParentRemoteModel none = ParentRemoteModel::fromJson(Json::object());
        QCOMPARE(none.fullName, QStringLiteral("Guardian"));
        QCOMPARE(none.occupation, QStringLiteral("Guardian"));
        // A null last name is skipped, while an empty occupation is kept as sent; just an absent
        // one becomes "Guardian".
        const ParentRemoteModel parts = ParentRemoteModel::fromJson(
            Json{{"first_name", "Ali"}, {"last_name", nullptr}, {"occupation", ""}});
        QCOMPARE(parts.fullName, QStringLiteral("Ali"));
        QCOMPARE(parts.occupation, QString());
    }

    void enrollmentNames_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::newRow("flat id, no name") << QByteArray(R"({"student":15})") << "Student";
        // An empty name falls back to the id, unlike the row above, where the absent name gives
        // plain "Student".
        QTest::newRow("flat id, empty name")
            << QByteArray(R"({"student":15,"student_name":""})") << "Student #15";
        QTest::newRow("nested with id only") << QByteArray(R"({"student":{"id":15}})") << "Student #15";
        QTest::newRow("nested parts")
            << QByteArray(R"({"student":{"first_name":"A","last_name":"B"}})") << "A B";
        QTest::newRow("no student") << QByteArray("{}") << "Student #";
    }
    void enrollmentNames() {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        const EnrollmentRemoteModel enrollment =
            EnrollmentRemoteModel::fromJson(Json::parse(json.toStdString()));
        // No row sends a status or roll number, so the two checks below cover their defaults for
        // each shape.
        QCOMPARE(enrollment.fullName, name);
        QCOMPARE(enrollment.status, QStringLiteral("ACTIVE"));
        QCOMPARE(enrollment.rollNumber, QString());
    }
};

QTEST_GUILESS_MAIN(StudentModelsTest)
#include "tst_StudentModels.moc"
