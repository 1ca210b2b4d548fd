/*
 * Checks ReportReads, which runs the three platform reads (overview, applications, audit logs) and
 * stores the outcome of each in a state of its own. The fixture serves a full set of good answers,
 * and a test then replaces one of them or leaves the repository out. The tests look at phase,
 * value, failure kind and known count, because the awaited result does not tell success from
 * failure.
 */
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/reports/services/ReportReads.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/PlatformAnswers.h"

#include <QTest>

namespace {
using namespace platformanswers;

// The platform reads over the fake backend, given the reports repository or built without it.
struct ReportReadsFixture : BackendClient {
    // Has to stay above reads: members are initialized in the order of declaration, and reads
    // takes this object's address in the constructor.
    ReportsRemoteRepository repository{client};
    ReportReads reads;

    explicit ReportReadsFixture(bool withRepository = true)
        : reads(withRepository ? &repository : nullptr) {
        platformanswers::serve(backend);
    }

    // True means that the read ran to its end and wrote its state, not that it succeeded. That is
    // why withoutTheRepositoryEveryReadFails can call this as well.
    void readAll(int limit) {
        QVERIFY(awaitTask(reads.readOverview()));
        QVERIFY(awaitTask(reads.readApplications(limit)));
        QVERIFY(awaitTask(reads.readAuditLogs(limit)));
    }
};
} // namespace

class TestReportReads : public QObject {
    Q_OBJECT

private slots:
    void eachReadLandsInItsOwnState() {
        ReportReadsFixture f;
        f.readAll(50);
        QCOMPARE(f.reads.overview()->value()->counters.totalSchools, qint64(12));
        QCOMPARE(knownCount(*f.reads.applications()), std::optional<int>(1));
        QCOMPARE(f.reads.applications()->value()->first().schoolName, QStringLiteral("Cedar Grammar"));
        QCOMPARE(knownCount(*f.reads.auditLogs()), std::optional<int>(2));
        // The limit passed to readAll has to reach the server's query.
        QVERIFY(f.backend.requestsTo("GET", kAudit).last().rawQuery.contains(QStringLiteral("50")));
        QCOMPARE(f.reads.all().size(), 3);
    }

    // A refused read marks its own state only and keeps its last good rows, not current.
    void aRefusedReadFailsAlone() {
        ReportReadsFixture f;
        f.readAll(50);
        f.backend.on("GET", kRegistrations, FakeResponse::json(403, R"({"detail":"Super admin only"})"));
        QVERIFY(awaitTask(f.reads.readApplications(50)));
        QCOMPARE(f.reads.applications()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(f.reads.applications()->failure()->kind, ReadFailureKind::ErrorAnswer);
        QCOMPARE(f.reads.applications()->value()->size(), 1);
        // The old row is still there, as the size of 1 shows, but its number no longer counts as
        // known.
        QCOMPARE(knownCount(*f.reads.applications()), std::nullopt);
        QVERIFY(f.reads.overview()->isCurrent());
        QVERIFY(f.reads.auditLogs()->isCurrent());
    }

    // Without the reports service nothing is asked and every read fails as this computer's failure.
    void withoutTheRepositoryEveryReadFails() {
        ReportReadsFixture f(false);
        f.readAll(50);
        // Goes through the list of states, so a read added to all() is held to the same rule.
        for (const ReadStatus* read : f.reads.all()) {
            QCOMPARE(read->phase(), ReadStatus::Phase::Failed);
            QCOMPARE(read->failure()->kind, ReadFailureKind::Local);
            QCOMPARE(read->failureReason(),
                     QStringLiteral("The reports service is not available on this computer."));
        }
        QVERIFY(f.backend.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReportReads)
#include "tst_ReportReads.moc"
