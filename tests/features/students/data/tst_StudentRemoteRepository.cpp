/*
 * Runs the student repository against a fake backend and checks both directions: the queries,
 * paths, headers and bodies it sends, and what it makes of each answer. Each case builds its own
 * Fixture, registers answers by method and path, and then waits for the repository's task with
 * awaitTask or awaitFailure, so an answer has to be registered before the call that needs it.
 * Failed reads, creates and updates surface as exceptions, while deletes and credential requests
 * turn a refusal into false.
 */
#include "core/network/ListAnswer.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"

#include <QTest>

// Lets the test table store a StudentQuery in a QVariant for addColumn and QFETCH. The macro has
// to stand at global scope, ahead of its first use.
Q_DECLARE_METATYPE(StudentQuery)

using Json = nlohmann::ordered_json;
using Fixture = RepositoryFixture<StudentRemoteRepository>;
using Query = QList<QPair<QString, QString>>;

namespace {
using backend_path::kStudents;
} // namespace

class StudentRemoteRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected query is a list of pairs, so the order of the keys is compared along with their
    // values.
    void studentQueryKeysInOrder_data() {
        QTest::addColumn<StudentQuery>("query");
        QTest::addColumn<Query>("sent");
        // Three spaces trim to nothing, and the search key is then left out rather than sent
        // empty.
        QTest::newRow("blank search") << StudentQuery{QStringLiteral("   "), {}, {}, {}} << Query{};
        QTest::newRow("status all") << StudentQuery{{}, {}, {}, QStringLiteral("all")} << Query{};
        // Just the lower-case "all" means no filter. The match is case sensitive, so "ALL" goes to
        // the server as a status.
        QTest::newRow("status ALL is sent")
            << StudentQuery{{}, QString(), {}, QStringLiteral("ALL")} << Query{{"status", "ALL"}};
        QTest::newRow("every key") << StudentQuery{" ab ", "7", "3", "INACTIVE"}
                                   << Query{{"search", "ab"},
                                            {"academic_class", "7"},
                                            {"section", "3"},
                                            {"status", "INACTIVE"}};
        // Form decoding reads an unescaped plus as a space, so the query must be encoded in a way
        // that still yields "C++".
        QTest::newRow("plus kept") << StudentQuery{QStringLiteral("C++"), {}, {}, {}}
                                   << Query{{"search", "C++"}};
    }
    void studentQueryKeysInOrder() {
        QFETCH(StudentQuery, query);
        QFETCH(Query, sent);
        Fixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(200, "[]"));
        awaitTask(f.repository.readStudents(query));
        QCOMPARE(f.backend.requestsTo("GET", kStudents).constFirst().query, sent);
    }

    void listShapes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: the read fails
        // Of the three elements, the number 2 is skipped and the two objects are counted; one odd
        // element does not fail the whole read.
        QTest::newRow("bare array mixing objects and numbers") << QByteArray(R"([{"id":1},2,{"id":3}])") << 2;
        // A null under results does not end the search for a list: the array under data is used.
        QTest::newRow("results null, data array") << QByteArray(R"({"results":null,"data":[{"id":1}]})") << 1;
        QTest::newRow("results object only") << QByteArray(R"({"results":{"id":1}})") << -1;
        QTest::newRow("under parents") << QByteArray(R"({"parents":[{"id":1},{"id":2}]})") << 2;
        // A 200 answer without a list is a failure, not an empty list, so a caller cannot mistake
        // it for having no records.
        QTest::newRow("no body") << QByteArray() << -1;
        QTest::newRow("detail only") << QByteArray(R"({"detail":"Try again later."})") << -1;
    }
    void listShapes() {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        Fixture f;
        // The same body is served on three paths, so the three reads are held to the same rules
        // for finding their list.
        f.backend.on("GET", kStudents, FakeResponse::json(200, body));
        f.backend.on("GET", "/api/v1/parents/", FakeResponse::json(200, body));
        f.backend.on("GET", "/api/v1/students/enrollments/", FakeResponse::json(200, body));
        // Each failing shape must raise MalformedListAnswer. The early return keeps the success
        // checks below from running with a count of -1.
        if (count < 0) {
            awaitFailure<MalformedListAnswer>(f.repository.readStudents({}));
            awaitFailure<MalformedListAnswer>(f.repository.fetchParents(QString()));
            awaitFailure<MalformedListAnswer>(f.repository.fetchEnrollments(std::nullopt));
            return;
        }
        QCOMPARE(awaitTask(f.repository.readStudents({})).size(), count);
        QCOMPARE(awaitTask(f.repository.fetchParents(QString())).size(), count);
        QCOMPARE(awaitTask(f.repository.fetchEnrollments(std::nullopt)).size(), count);
    }

    void readFailuresReachTheCaller() {
        Fixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(500, "{}"));
        f.backend.on("GET", "/api/v1/parents/", FakeResponse::json(500, "{}"));
        f.backend.on("GET", "/api/v1/students/enrollments/", FakeResponse::json(503, "{}"));
        f.backend.on("GET", "/api/v1/students/export-csv/", FakeResponse::json(500, "{}"));
        QCOMPARE(awaitFailure<DioException>(f.repository.readStudents({})).statusCode(), 500);
        // The answer is an error, but the request is still recorded, which allows the trimmed
        // search text to be checked. Each last() has to follow its call directly, before another
        // request is made.
        awaitFailure<DioException>(f.repository.fetchParents(QStringLiteral(" ab ")));
        QCOMPARE(f.backend.requests().last().queryValue("search"), QStringLiteral("ab"));
        awaitFailure<DioException>(f.repository.fetchEnrollments(QStringLiteral("9")));
        QCOMPARE(f.backend.requests().last().queryValue("academic_class"), QStringLiteral("9"));
        awaitFailure<DioException>(f.repository.exportStudentsCsv());
    }

    void idsStayOneSegmentAndUnsafeIdsSendNothing() {
        Fixture f;
        // An id with a question mark must stay inside its path segment. Sent unescaped, it would
        // begin a query, and rawQuery below would not be empty.
        f.backend.on("DELETE", "/api/v1/students/a?b/", FakeResponse::json(204, {}));
        f.backend.on("POST", "/api/v1/parents/p?1/send-credentials/", FakeResponse::json(200, "{}"));
        QVERIFY(awaitTask(f.repository.deleteStudent(QStringLiteral("a?b"))));
        QCOMPARE(f.backend.requests().last().rawQuery, QString());
        QVERIFY(f.backend.requests().last().header("x-idempotency-key").size() > 0);
        QVERIFY(awaitTask(f.repository.sendParentCredentials(QStringLiteral("p?1"))));
        // Forgets the accepted requests above, so that the final isEmpty() speaks for the ids
        // below alone.
        f.backend.clearRequests();
        // An empty id would leave no segment, and "." and ".." are resolved away as dot segments,
        // so the request would address a different path. Such ids are turned down before anything
        // is sent.
        for (const QString& id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
            QVERIFY(!awaitTask(f.repository.deleteStudent(id)));
            QVERIFY(!awaitTask(f.repository.sendStudentCredentials(id)));
            QVERIFY(!awaitTask(f.repository.sendParentCredentials(id)));
        }
        // updateStudent returns a record and has no false to give back, so it throws for such an
        // id. The flag is needed because a call that does not throw would otherwise pass
        // unnoticed.
        bool thrown = false;
        try {
            awaitTask(f.repository.updateStudent(QStringLiteral(".."), Json::object()));
        } catch (const std::invalid_argument&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(f.backend.requests().isEmpty());
    }

    // Success is judged per operation. Delete accepts 200 and 204 but not 202, credentials accept
    // 200 but not 201, and create and update return a record for each 2xx status listed here.
    void statusTables_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("delete 200") << "delete" << 200 << "true";
        QTest::newRow("delete 204") << "delete" << 204 << "true";
        QTest::newRow("delete 202") << "delete" << 202 << "false";
        QTest::newRow("delete 403") << "delete" << 403 << "false";
        QTest::newRow("student credentials 200") << "credentials" << 200 << "true";
        QTest::newRow("student credentials 201") << "credentials" << 201 << "false";
        QTest::newRow("parent credentials 201") << "parent-credentials" << 201 << "false";
        QTest::newRow("parent credentials 500") << "parent-credentials" << 500 << "false";
        QTest::newRow("create 201") << "create" << 201 << "record";
        QTest::newRow("create 200") << "create" << 200 << "record";
        QTest::newRow("create 400") << "create" << 400 << "throws";
        QTest::newRow("update 200") << "update" << 200 << "record";
        QTest::newRow("update 202") << "update" << 202 << "record";
        QTest::newRow("update 404") << "update" << 404 << "throws";
    }
    void statusTables() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        Fixture f;
        // Except for 204, which carries no content, error answers get the same valid record as
        // successes. A "false" or "throws" outcome therefore comes from the status and not from an
        // unreadable body.
        const QByteArray body = status == 204 ? QByteArray() : R"({"id":"s1","first_name":"Ali"})";
        f.backend.on("DELETE", "/api/v1/students/s1/", FakeResponse::json(status, body));
        f.backend.on("POST", "/api/v1/students/s1/send-credentials/", FakeResponse::json(status, body));
        f.backend.on("POST", "/api/v1/parents/s1/send-credentials/", FakeResponse::json(status, body));
        f.backend.on("POST", kStudents, FakeResponse::json(status, body));
        f.backend.on("PATCH", "/api/v1/students/s1/", FakeResponse::json(status, body));
        const Json fields{{"first_name", "Ali"}};
        QString actual;
        try {
            if (operation == "delete") {
                actual = awaitTask(f.repository.deleteStudent("s1")) ? "true" : "false";
            } else if (operation == "credentials") {
                actual = awaitTask(f.repository.sendStudentCredentials("s1")) ? "true" : "false";
            } else if (operation == "parent-credentials") {
                actual = awaitTask(f.repository.sendParentCredentials("s1")) ? "true" : "false";
            } else {
                // Just the chosen branch of the conditional runs, so one request is sent. The id
                // in the answer shows that the record was parsed from the body.
                const auto record = operation == "create"
                                        ? awaitTask(f.repository.createStudent(fields))
                                        : awaitTask(f.repository.updateStudent("s1", fields));
                actual = record.id == QStringLiteral("s1") ? "record" : "none";
            }
        } catch (const DioException&) {
            actual = "throws";
        }
        QCOMPARE(actual, outcome);
        // Holds for the 400 and 404 rows too: the given fields are sent as they are, with nothing
        // added.
        if (operation == "create" || operation == "update")
            QCOMPARE(f.backend.requests().last().body, QByteArray(R"({"first_name":"Ali"})"));
    }

    void exportReturnsTheRawBytes() {
        Fixture f;
        // The body is not JSON, so this read must hand it over unparsed; the length shows that
        // nothing was cut or added.
        FakeResponse csv{200, QByteArray(2048, 'x'), QStringLiteral("text/csv")};
        f.backend.on("GET", "/api/v1/students/export-csv/", csv);
        QCOMPARE(awaitTask(f.repository.exportStudentsCsv()).size(), 2048);
    }
};

QTEST_GUILESS_MAIN(StudentRemoteRepositoryTest)
#include "tst_StudentRemoteRepository.moc"
