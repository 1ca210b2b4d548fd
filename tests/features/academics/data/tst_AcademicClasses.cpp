/*
 * Checks how a class record is read from JSON and what the repository makes of differently shaped
 * answers to the class list read. One test feeds a record with mixed good and bad fields, compares
 * what they turn into, then writes and rereads it. The other is data driven: each row sets a fake
 * server answer, the repository reads it, and a negative count selects the failure kind to expect
 * instead of a size. It ends by checking how the campus filter reaches the query.
 */
#include "core/network/DioException.h"
#include "core/network/ReadFailure.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"
#include "support/JsonCompare.h"

using Json = nlohmann::ordered_json;

namespace {
const QString& kClasses = backend_path::kAcademicsClasses;
} // namespace

class AcademicClassesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void classFieldRules() {
        const AcademicClassModel model = AcademicClassModel::fromJson(Json::parse(R"({
            "id": 5, "name": "Grade 5", "sequence": "3", "branch": "7", "approved_at": "not a date",
            "branches": [1, "2", null, "x", 3.5], "branches_details": [{"id": 1}, "x"],
            "sections": ["text", {"name": "A", "capacity": 40.9, "room": 12}, {"capacity": "40"}]})"));
        QCOMPARE(model.id, QStringLiteral("5"));
        // A sequence counts only as a JSON number, so the text "3" gives the default 1, while
        // branch, an id, also takes text.
        QCOMPARE(model.sequence, 1);
        QCOMPARE(model.branch, std::optional<qint64>(7));
        QVERIFY(!model.approvedAt);
        // Entries that are not whole numbers are dropped one by one: null, "x" and 3.5 go, 1 and
        // "2" stay.
        QCOMPARE(model.branches, (QList<qint64>{1, 2}));
        QCOMPARE(model.branchesDetails.size(), 1);
        QCOMPARE(model.sections.size(), 2);
        QCOMPARE(model.sections[0].capacity, 40);
        QCOMPARE(model.sections[0].room, QStringLiteral("12"));
        // Capacity follows the number-only rule too: 40.9 is cut to 40 above, but the text "40"
        // gives the default 35.
        QCOMPARE(model.sections[1].capacity, 35);
        QCOMPARE(model.sections[1].room, QStringLiteral("Room TBD"));
        QCOMPARE(model.sections[1].classTeacher, QStringLiteral("Unassigned"));
        // The record says nothing about approval apart from an unreadable approved_at, and still
        // counts as approved.
        QVERIFY(model.isApproved());
        QVERIFY(!AcademicClassModel::fromJson(Json{{"branch", 7.0}}).branch);

        const Json written = model.toJson();
        QVERIFY(written["approved_at"].is_null());
        QCOMPARE(written["sections"][0]["room"], Json("12"));
        // Reading back what was written gives an equal record, so defaults filled in on the first
        // read survive the round trip.
        QCOMPARE(AcademicClassModel::fromJson(written), model);
        AcademicClassModel changed = model;
        changed.sections[0].capacity = 41;
        QVERIFY(!(changed == model));
        QCOMPARE(qHash(AcademicClassModel::fromJson(written)), qHash(model));
    }

    void fetchClassesShapesAndFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");
        QTest::newRow("results") << 200 << QByteArray(R"({"results":[{"id":1},{"id":2}]})") << 2;
        QTest::newRow("data beside an object results")
            << 200 << QByteArray(R"({"results":{},"data":[{"id":1}]})") << 1;
        QTest::newRow("bare list with text and null") << 200 << QByteArray(R"(["x",null,{"id":1}])") << 1;
        // -1: the read fails as answered with an error, -2 as unreadable, rather than report no classes.
        QTest::newRow("server error") << 500 << QByteArray("{}") << -1;
        QTest::newRow("not json") << 200 << QByteArray("<html>") << -2;
        QTest::newRow("count only") << 200 << QByteArray(R"({"count":0})") << -2;
    }
    void fetchClassesShapesAndFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        RepositoryFixture<AcademicsRepository> f;
        f.backend.on("GET", kClasses, FakeResponse::json(status, body));
        if (count < 0) {
            const ReadFailureKind kind =
                count == -1 ? ReadFailureKind::ErrorAnswer : ReadFailureKind::Unreadable;
            try {
                awaitTask(f.repository.fetchClassesOrThrow());
                QFAIL("the read did not fail");
            } catch (const std::exception& error) {
                QCOMPARE(ReadFailure::of(error).kind, kind);
            }
        } else
            QCOMPARE(awaitTask(f.repository.fetchClassesOrThrow()).size(), count);
        QCOMPARE(f.backend.requestsTo("GET", kClasses).constFirst().rawQuery, QString());
        // A new answer for the same route takes the place of the row's, so this second read
        // succeeds even after a failure row.
        f.backend.on("GET", kClasses, FakeResponse::json(200, "[]"));
        awaitTask(f.repository.fetchClassesOrThrow(4));
        QCOMPARE(f.backend.requestsTo("GET", kClasses).constLast().queryValue("branch"), QStringLiteral("4"));
    }
};

QTEST_GUILESS_MAIN(AcademicClassesTest)
#include "tst_AcademicClasses.moc"
