/*
 * Checks the two platform readers, one for schools and one for change requests, against a fake
 * backend that answers from canned JSON. Each test builds its own fixture, runs a read to its end
 * with awaitTask, then looks at the status object the reader exposes: its phase, failure kind,
 * value and whether that value is known. The bool a read returns tells whether its outcome landed,
 * not whether it succeeded, so a failed read still yields true and a forgotten one yields false.
 * Tests that need a failure first replace the fixture's good answers.
 */
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/platform/data/repositories/PlatformTenantRepository.h"
#include "features/platform/services/ChangeRequestReads.h"
#include "features/platform/services/TenantReads.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"

#include <QTest>

namespace {
const QString& kTenants = backend_path::kSubscriptionsPlatformTenants;
const QString& kChangeRequests = backend_path::kAcademicsChangeRequests;

// The tests rely on two rows with Aspen first. The same body answers every query, so the "birch"
// read can only be judged by the query it sent, not by a filtered list.
const QByteArray kTwoSchools = R"({"results":[
    {"id":"11","name":"Aspen School","tenant_code":"SCH-11","students_in_use":420},
    {"id":"12","name":"Birch School","tenant_code":"SCH-12","students_in_use":0}]})";
const QByteArray kOneRequest =
    R"({"results":[{"id":901,"academic_class_name":"Grade 5","message":"Rename to Grade Five","status":"APPLIED"}]})";

// The platform's readers over the fake backend, given their repositories or built without them.
struct PlatformReadsFixture : BackendClient {
    // Declared before the readers, which receive their addresses: members are built in this order
    // and destroyed in reverse, so the repositories outlive the readers.
    PlatformTenantRepository tenantRepository{client};
    AcademicsRepository academics{client};
    TenantReads tenants;
    ChangeRequestReads changeRequests;

    // With false the repositories still exist but the readers get null pointers. The routes are
    // set either way, so an empty request log shows that nothing was asked.
    explicit PlatformReadsFixture(bool withRepositories = true)
        : tenants(withRepositories ? &tenantRepository : nullptr)
        , changeRequests(withRepositories ? &academics : nullptr) {
        backend.on("GET", kTenants, FakeResponse::json(200, kTwoSchools));
        backend.on("GET", kChangeRequests, FakeResponse::json(200, kOneRequest));
    }
};
} // namespace

class TestPlatformReads : public QObject {
    Q_OBJECT

private slots:
    void tenantsAreReadWithTheQuery() {
        PlatformReadsFixture f;
        QVERIFY(awaitTask(f.tenants.readTenants()));
        QCOMPARE(knownCount(*f.tenants.tenants()), std::optional<int>(2));
        QCOMPARE(f.tenants.tenants()->value()->first().name, QStringLiteral("Aspen School"));
        // A read without a search text sends no query at all, rather than an empty q.
        QCOMPARE(f.backend.requestsTo("GET", kTenants).last().rawQuery, QString());

        QVERIFY(awaitTask(f.tenants.readTenants(QStringLiteral("birch"))));
        QCOMPARE(f.backend.requestsTo("GET", kTenants).last().rawQuery, QStringLiteral("q=birch"));
    }

    void changeRequestsAreRead() {
        PlatformReadsFixture f;
        QVERIFY(awaitTask(f.changeRequests.readRequests()));
        QVERIFY(f.changeRequests.requests()->isCurrent());
        QCOMPARE(knownCount(*f.changeRequests.requests()), std::optional<int>(1));
    }

    // A failed read keeps the last good list, no longer known; an answer without its list is no
    // service without schools.
    void aFailedReadKeepsTheLastGoodList_data() {
        QTest::addColumn<QByteArray>("tenantsBody"); // change requests answer 500 in both rows
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        // The two rows fail at different stages: a 500 is an error answer whatever its body, while
        // a 200 whose results is null arrives well but can't be read as a list.
        QTest::newRow("500") << QByteArray(R"({"detail":"down"})") << 500
                             << int(ReadFailureKind::ErrorAnswer);
        QTest::newRow("no list") << QByteArray(R"({"results":null})") << 200
                                 << int(ReadFailureKind::Unreadable);
    }
    void aFailedReadKeepsTheLastGoodList() {
        QFETCH(QByteArray, tenantsBody);
        QFETCH(int, status);
        QFETCH(int, kind);
        PlatformReadsFixture f;
        // Both reads must succeed before the routes change, or there would be no earlier list to
        // keep.
        QVERIFY(awaitTask(f.tenants.readTenants()));
        QVERIFY(awaitTask(f.changeRequests.readRequests()));
        f.backend.on("GET", kTenants, FakeResponse::json(status, tenantsBody));
        f.backend.on("GET", kChangeRequests, FakeResponse::json(500, R"({"detail":"down"})"));
        QVERIFY(awaitTask(f.tenants.readTenants()));
        QVERIFY(awaitTask(f.changeRequests.readRequests()));
        // Both statuses are viewed through their shared ReadStatus base, so one loop can check
        // them. Only the schools' expected kind varies by row.
        const std::pair<const ReadStatus*, int> reads[] = {
            {f.tenants.tenants(), kind}, {f.changeRequests.requests(), int(ReadFailureKind::ErrorAnswer)}};
        for (const auto& [read, failedAs] : reads) {
            QCOMPARE(read->phase(), ReadStatus::Phase::Failed);
            QCOMPARE(int(read->failure()->kind), failedAs);
            // The value is still held, yet must not pass for a current answer.
            QVERIFY(read->hasValue());
            QVERIFY(!read->isKnown());
        }
        QCOMPARE(f.tenants.tenants()->value()->size(), 2);
    }

    // Without their repositories nothing is asked and each read fails as this computer's failure,
    // never as a service without schools or without requests.
    void withoutTheRepositoriesEveryReadFails() {
        PlatformReadsFixture f(false);
        QVERIFY(awaitTask(f.tenants.readTenants()));
        QVERIFY(awaitTask(f.changeRequests.readRequests()));
        QCOMPARE(f.tenants.tenants()->failure()->kind, ReadFailureKind::Local);
        QCOMPARE(f.tenants.tenants()->failureReason(),
                 QStringLiteral("The school list is not available on this computer."));
        QCOMPARE(f.changeRequests.requests()->failureReason(),
                 QStringLiteral("The academic records service is not available on this computer."));
        QVERIFY(!f.tenants.tenants()->hasValue());
        QVERIFY(f.backend.requests().isEmpty());
    }

    // Each reader owns its reads: forgetting them all drops an answer on its way.
    void forgottenReadsDropTheirAnswers() {
        PlatformReadsFixture f;
        const int gate = f.backend.hold([](const RecordedRequest&) { return true; });
        QCoro::Task<bool> reading = f.tenants.readTenants();
        // Waits until the request is really at the gate; forgetting sooner might not test an
        // answer under way.
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        QCOMPARE(f.tenants.all().size(), 1);
        // Must come before the release. The held answer is a good one with two schools, so an idle
        // status without a value afterwards shows it was dropped.
        f.tenants.forgetAll();
        f.backend.release(gate);
        QVERIFY(!awaitTask(std::move(reading)));
        QCOMPARE(f.tenants.tenants()->phase(), ReadStatus::Phase::Idle);
        QVERIFY(!f.tenants.tenants()->hasValue());
    }
};

// Runs on a core application without a GUI; its event loop is what lets the awaited tasks finish.
// The moc include below is needed because the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(TestPlatformReads)
#include "tst_PlatformReads.moc"
