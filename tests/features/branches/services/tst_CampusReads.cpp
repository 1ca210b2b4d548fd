#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/branches/services/CampusReads.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"

#include <QTest>

namespace {
const QString& kBranches = backend_path::kTenantsBranches;

// The campus reader over the fake backend, which lists one campus named after the school asked for.
struct CampusReadsFixture : BackendClient {
    BranchRemoteRepository repository{client};
    CampusReads reads{&repository};

    CampusReadsFixture() {
        backend.on("GET", kBranches, [](const RecordedRequest& request) {
            const std::string school = request.header(QStringLiteral("X-School-ID")).toStdString();
            return FakeResponse::json(
                200, QByteArray::fromStdString(R"([{"id":7,"name":"Harbor )" + school + R"("}])"));
        });
    }

    // Holds the campus reads of `school` until released.
    int holdSchool(const QString& school) {
        return backend.hold([school](const RecordedRequest& request) {
            return request.path == kBranches && request.header(QStringLiteral("X-School-ID")) == school;
        });
    }

    QString firstCampus() const { return reads.campuses()->value()->constFirst().name; }
};
} // namespace

class CampusReadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The campuses are read under the school named, whatever school the session holds.
    void aSchoolsCampusesAreReadUnderIt() {
        CampusReadsFixture f;
        QVERIFY(awaitTask(f.reads.readCampuses(QStringLiteral("SCH-2"))));
        QVERIFY(f.reads.campuses()->isCurrent());
        QCOMPARE(f.firstCampus(), QStringLiteral("Harbor SCH-2"));
        QCOMPARE(f.backend.requestsTo("GET", kBranches).constLast().header(QStringLiteral("X-School-ID")),
                 QStringLiteral("SCH-2"));
    }

    // An older school's answer never lands: not over a newer school's read, nor once the campuses
    // were forgotten at a switch.
    void anOlderSchoolsAnswerNeverLands() {
        CampusReadsFixture f;
        const int heldA = f.holdSchool(QStringLiteral("A"));
        QCoro::Task<bool> older = f.reads.readCampuses(QStringLiteral("A"));
        QTRY_COMPARE(f.backend.waitingAt(heldA), 1);
        QVERIFY(awaitTask(f.reads.readCampuses(QStringLiteral("B"))));
        f.backend.release(heldA);
        QVERIFY(!awaitTask(std::move(older)));
        QCOMPARE(f.firstCampus(), QStringLiteral("Harbor B"));

        const int heldC = f.holdSchool(QStringLiteral("C"));
        QCoro::Task<bool> forgotten = f.reads.readCampuses(QStringLiteral("C"));
        QTRY_COMPARE(f.backend.waitingAt(heldC), 1);
        f.reads.forgetCampuses();
        QCOMPARE(f.reads.campuses()->phase(), ReadStatus::Phase::Idle);
        f.backend.release(heldC);
        QVERIFY(!awaitTask(std::move(forgotten)));
        QCOMPARE(f.reads.campuses()->phase(), ReadStatus::Phase::Idle);
        QVERIFY(!f.reads.campuses()->hasValue());
    }

    // Without the branches repository the read fails as this computer's failure, asking nothing.
    void withoutTheRepositoryTheReadFails() {
        CampusReadsFixture f;
        CampusReads reads(nullptr);
        QVERIFY(awaitTask(reads.readCampuses(QStringLiteral("SCH-2"))));
        QCOMPARE(reads.campuses()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(reads.campuses()->failure()->kind, ReadFailureKind::Local);
        QCOMPARE(reads.campuses()->failureReason(),
                 QStringLiteral("The campus service is not available on this computer."));
        QVERIFY(f.backend.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(CampusReadsTest)
#include "tst_CampusReads.moc"
