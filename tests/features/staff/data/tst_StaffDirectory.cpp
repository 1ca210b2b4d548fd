/*
 * Covers the staff data from JSON to filtered list: how StaffMember reads its fields, how the
 * repository gathers pages, and how StaffFilterModel narrows a StaffDirectoryModel. Mapping and
 * filters are table-driven and need no network; the paging test uses the fake backend. The filter
 * tests share one set of five people, whose texts are chosen so that a match in the wrong field
 * changes the result.
 */
#include "features/staff/data/repositories/StaffRemoteRepository.h"
#include "features/staff/domain/StaffDirectoryModel.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"

#include <QTest>

using Json = nlohmann::ordered_json;

namespace {
using backend_path::kStaff;

StaffMember member(QString number, QString first, QString last, QString designation, QString department,
                   QString branch) {
    StaffMember m;
    m.employeeNumber = std::move(number);
    m.firstName = std::move(first);
    m.lastName = std::move(last);
    m.fullName = m.firstName + QLatin1Char(' ') + m.lastName;
    m.designation = std::move(designation);
    m.department = std::move(department);
    m.branch = std::move(branch);
    m.email = m.firstName.toLower() + QStringLiteral("@school.test");
    return m;
}

// Five departments but two branches, so the choices test sees duplicates. The filter rows below
// rely on these texts, so changing one can change which numbers they expect.
QList<StaffMember> sampleStaff() {
    return {member("EMP-1001", "Hina", "Malik", "Senior Mathematics Teacher", "Academics", "Main Campus"),
            member("EMP-1002", "Omar", "Qureshi", "Physics Lecturer", "Sciences", "Main Campus"),
            member("EMP-1003", "Sana", "Iqbal", "Head Librarian", "Library Services", "Main Campus"),
            member("EMP-1004", "Bilal", "Ahmed", "Senior Accountant & Bursar", "Finance & Accounts",
                   "City Campus"),
            member("EMP-1005", "Ayesha", "Khan", "English Language Teacher", "Languages", "City Campus")};
}
} // namespace

class StaffDirectoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected text joins full name, employee number, department, branch and activity with
    // bars. A missing field leaves an empty place, so "||||active" is a member with no texts at
    // all.
    void mapping_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // Both spellings are present with different values, which fixes the precedence: full_name
        // wins over first_name, and employee_id over employee_number.
        QTest::newRow("full name and employee id")
            << QByteArray(
                   R"({"full_name":"Hina Malik","first_name":"X","employee_id":"E1","employee_number":"N1"})")
            << "Hina Malik|E1|||active";
        // Without a full_name the parts are joined by a space, and a numeric employee number of 7
        // is turned into the text "7".
        QTest::newRow("parts and employee number")
            << QByteArray(R"({"first_name":"Omar","last_name":"Qureshi","employee_number":7})")
            << "Omar Qureshi|7|||active";
        QTest::newRow("department and branch as objects")
            << QByteArray(R"({"department":{"name":"Sciences"},"branch":{"id":1,"name":"City Campus"}})")
            << "||Sciences|City Campus|active";
        QTest::newRow("texts and inactive")
            << QByteArray(R"({"department":"Languages","branch":"Main","is_active":false})")
            << "||Languages|Main|inactive";
        // A bare id says nothing to a reader, so the name comes from the _name key next to it.
        QTest::newRow("ids with their names beside them")
            << QByteArray(
                   R"({"department":4,"department_name":"Academics","branch":1,"branch_name":"City Campus"})")
            << "||Academics|City Campus|active";
        // With no name to be found the field stays empty; showing "4" as a department would also
        // put it among the filter choices.
        QTest::newRow("bare ids are not names")
            << QByteArray(R"({"department":4,"branch":1})") << "||||active";
        // The text "false" is not the boolean false, so the member stays active. A missing
        // is_active also reads as active in the rows above.
        QTest::newRow("inactive only for false") << QByteArray(R"({"is_active":"false"})") << "||||active";
    }
    void mapping() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const StaffMember m = StaffMember::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(QStringList({m.fullName, m.employeeNumber, m.department, m.branch,
                              m.isActive ? "active" : "inactive"})
                     .join('|'),
                 expected);
    }

    // Page one holds ids 1 and 2 with a stray 5 between them, page two holds id 3. Three members
    // after two requests show that the 5 was skipped and that the next link was followed.
    void readsEveryPageAndSkipsNonObjects() {
        RepositoryFixture<StaffRemoteRepository> f;
        const QString origin = f.backend.origin();
        // The origin is captured by value, so the handler keeps its own copy of the text for every
        // request it answers.
        f.backend.on("GET", kStaff, [origin](const RecordedRequest& request) {
            const bool second = request.queryValue("page") == "2";
            Json body{{"results", second ? Json::array({Json{{"id", 3}}})
                                         : Json::array({Json{{"id", 1}}, 5, Json{{"id", 2}}})}};
            // The link is a full address on the backend's own origin. Null on the second page ends
            // the paging; another link there would make the repository ask again.
            body["next"] = second ? Json() : Json((origin + "/api/v1/staff/?page=2").toStdString());
            return FakeResponse::json(200, QByteArray::fromStdString(body.dump()));
        });
        const QList<StaffMember> staff = awaitTask(f.repository.fetchStaff());
        QCOMPARE(staff.size(), 3);
        QCOMPARE(staff.last().id, QStringLiteral("3"));
        QCOMPARE(f.backend.count("GET", kStaff), 2);

        // An error has to reach the caller as an exception, since an empty list would look like a
        // school without staff.
        f.backend.on("GET", kStaff, FakeResponse::json(500, "{}"));
        awaitFailure<DioException>(f.repository.fetchStaff());
    }

    // An empty text means no restriction for that filter. The expected numbers also fix the order,
    // which stays that of the directory.
    void filters_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("everyone") << ""
                                  << ""
                                  << ""
                                  << QStringList{"EMP-1001", "EMP-1002", "EMP-1003", "EMP-1004", "EMP-1005"};
        // Blanks around the search text are dropped and case is ignored, so "  emp-1004 " finds
        // EMP-1004.
        QTest::newRow("number in any case with blanks") << "  emp-1004 "
                                                        << ""
                                                        << "" << QStringList{"EMP-1004"};
        // Matches inside the designation: "Senior Mathematics Teacher" and "English Language
        // Teacher" both contain the word, in another case.
        QTest::newRow("designation") << "teacher"
                                     << ""
                                     << "" << QStringList{"EMP-1001", "EMP-1005"};
        QTest::newRow("designation prefix") << "librar"
                                            << ""
                                            << "" << QStringList{"EMP-1003"};
        // "Library Services" is a department and the designation is "Head Librarian", which does
        // not contain "library". An empty result therefore proves that departments are left out of
        // the search.
        QTest::newRow("department not searched") << "library"
                                                 << ""
                                                 << "" << QStringList{};
        QTest::newRow("e-mail") << "omar@"
                                << ""
                                << "" << QStringList{"EMP-1002"};
        // The only member in Sciences works at the Main Campus, so nobody meets both conditions.
        // The filters narrow each other and do not add up.
        QTest::newRow("department and branch") << ""
                                               << "Sciences"
                                               << "City Campus" << QStringList{};
        QTest::newRow("branch alone") << ""
                                      << ""
                                      << "City Campus" << QStringList{"EMP-1004", "EMP-1005"};
    }
    void filters() {
        QFETCH(QString, search);
        QFETCH(QString, department);
        QFETCH(QString, branch);
        QFETCH(QStringList, numbers);
        StaffDirectoryModel directory;
        directory.setStaff(sampleStaff());
        StaffFilterModel filter(&directory);
        filter.setSearchQuery(search);
        filter.setDepartment(department);
        filter.setBranch(branch);
        QStringList shown;
        // Rows of the filter are not rows of the directory: with the branch set to City Campus,
        // row 0 of the filter is row 3 of the source. Each index must be mapped back before
        // member() is asked.
        for (int row = 0; row < filter.rowCount(); ++row)
            shown << directory.member(filter.mapToSource(filter.index(row, 0)).row()).employeeNumber;
        QCOMPARE(shown, numbers);
    }

    // Main Campus comes first in the data and three times over, yet the choices are City Campus,
    // then Main Campus, once each. The five departments are all different, so none may be lost.
    void choicesAreTheValuesPresentSorted() {
        StaffDirectoryModel directory;
        directory.setStaff(sampleStaff());
        QCOMPARE(directory.branches(), (QStringList{"City Campus", "Main Campus"}));
        QCOMPARE(directory.departments().first(), QStringLiteral("Academics"));
        QCOMPARE(directory.departments().size(), 5);
    }
};

QTEST_GUILESS_MAIN(StaffDirectoryTest)
#include "tst_StaffDirectory.moc"
