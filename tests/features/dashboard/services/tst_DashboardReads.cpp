/*
 * Runs DashboardReads against a fake backend and checks, after its load has been awaited, the
 * phase, value and failure of its reads. A ReadsFixture signs a user in, registers good answers
 * for the endpoints and fixes the clock. A test then changes the answers, the role or the
 * repository before it loads. Answers registered later for the same path replace the earlier ones,
 * so a test can alter the backend between two loads. The last tests cover reads that share one
 * ReportReads object and two loads that overlap.
 */
#include "features/dashboard/services/DashboardReads.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendPaths.h"
#include "support/PlatformAnswers.h"
#include "support/SessionFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
using namespace platformanswers;
// Bound as references to the shared path constants, so the fake backend is keyed by the same
// strings and no second copy can drift from them.
const QString& kOverviewFallback = backend_path::kReportsDashboard;
const QString& kStudents = backend_path::kReportsStudents;
const QString& kAttendance = backend_path::kReportsAttendance;
const QString& kFees = backend_path::kReportsFees;

// A fixed instant lets a test compare readAt exactly instead of allowing for the time a load
// takes.
const QDateTime kNineOFive(QDate(2026, 3, 4), QTime(9, 5, 30));

// The member order matters: reads is given the address of repository, so repository is declared
// first, which builds it earlier and destroys it later. Passing false for withRepository hands
// reads a null pointer while the repository itself still exists.
struct ReadsFixture : SessionFixture {
    explicit ReadsFixture(const QString& role = QStringLiteral("super_admin"), bool withRepository = true)
        : SessionFixture(sessionAt(QStringLiteral("7"), QStringLiteral("Aspen School"), role))
        , reads(withRepository ? &repository : nullptr) {
        platformanswers::serve(backend);
        backend.on("GET", kStudents,
                   FakeResponse::json(
                       200, R"({"total_students":10040,"active_students":9876,"classes_count":312})"));
        backend.on("GET", kAttendance,
                   FakeResponse::json(200, R"({"attendance_rate":93.5,"present_count":9388})"));
        backend.on("GET", kFees,
                   FakeResponse::json(200, R"({"total_collected":4500000.4,"collection_rate":71.2})"));
        // The lambda needs no capture because kNineOFive has namespace scope. A test may call
        // setClock() again to move time between two loads.
        reads.setClock([] { return kNineOFive; });
    }

    void loadOnce() { awaitTask(reads.load()); }

    ReportsRemoteRepository repository{client};
    DashboardReads reads;
};
} // namespace

// The dashboard's reads without a widget: what lands where, what a failure is named, and which
// answers are dropped.
class TestDashboardReads : public QObject {
    Q_OBJECT

private slots:
    void oneLoadLandsEveryRead() {
        ReadsFixture f;
        // The spy is attached before the load starts, so an end signalled early would still be
        // counted.
        QSignalSpy finished(&f.reads, &DashboardReads::loadFinished);
        f.loadOnce();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!f.reads.isLoading());
        for (const ReadStatus* read : f.reads.all())
            QVERIFY(read->isCurrent());
        QCOMPARE(f.reads.knownOverview()->totalSchools, 12);
        QCOMPARE(f.reads.overview().value()->readAt, kNineOFive);
        QCOMPARE(f.reads.heldApplications().first().applicationNumber, QStringLiteral("APP-2026-100301"));
        QCOMPARE(f.reads.heldAuditLogs().size(), 2);
        QCOMPARE(f.reads.studentReport().value()->totalStudents, 10040);
        // The backend sends 4500000.4 in major units. Money counts hundredths here, so the
        // expected amount is 4500000.4 x 100 = 450000040 minor units.
        QCOMPARE(f.reads.feeReport().value()->totalCollected, Money::fromMinor(450000040));
        QCOMPARE(f.backend.requestsTo("GET", kRegistrations).size(), 1);
        // The limit is what the dashboard asks for, not what it gets: the answer holds two rows,
        // and both are kept.
        QCOMPARE(f.backend.requestsTo("GET", kAudit).first().queryValue("limit"), QStringLiteral("6"));
    }

    // The platform endpoints refuse a school user: they are not asked, and those reads stay idle
    // rather than failed or empty.
    void aSchoolUserLeavesThePlatformReadsIdle() {
        ReadsFixture f(QStringLiteral("school_admin"));
        f.loadOnce();
        // The fallback path is checked as well, since a read that was tried and failed over would
        // show up there even with the first endpoint untouched.
        for (const QString& path : {kOverview, kOverviewFallback, kRegistrations, kAudit})
            QCOMPARE(f.backend.count("GET", path), 0);
        QCOMPARE(f.reads.overview().phase(), ReadStatus::Phase::Idle);
        QCOMPARE(f.reads.applications().phase(), ReadStatus::Phase::Idle);
        QVERIFY(!f.reads.knownOverview());
        // The role closes the platform reads but not the school's own reports, so the same load
        // still brings the student figures.
        QVERIFY(f.reads.studentReport().isCurrent());
    }

    // Each read fails on its own and is named for what happened; the others land.
    void eachFailureIsItsOwn_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        // The four columns are the path to break, its status and body, and the expected failure
        // kind. The kind travels as an int, so the enum needs no metatype of its own.
        QTest::newRow("students refused")
            << kStudents << 403 << QByteArray(R"({"detail":"Not for this role."})")
            << int(ReadFailureKind::ErrorAnswer);
        QTest::newRow("attendance server error")
            << kAttendance << 500 << QByteArray("{}") << int(ReadFailureKind::ErrorAnswer);
        // A 200 with no body is a successful exchange without figures. It has to be Unreadable,
        // not a report full of zeros.
        QTest::newRow("fees empty") << kFees << 200 << QByteArray() << int(ReadFailureKind::Unreadable);
        // The quoted "40" is text where a number is expected, and it is not converted: the read
        // fails instead of showing 40.
        QTest::newRow("students wrong type") << kStudents << 200 << QByteArray(R"({"total_students":"40"})")
                                             << int(ReadFailureKind::Unreadable);
        // A null list is not an empty one. Taking it for no applications would tell the user that
        // nothing is waiting.
        QTest::newRow("applications without their list")
            << kRegistrations << 200 << QByteArray(R"({"results":null})") << int(ReadFailureKind::Unreadable);
        QTest::newRow("audit refused") << kAudit << 502 << QByteArray() << int(ReadFailureKind::ErrorAnswer);
        QTest::newRow("overview on neither endpoint")
            << kOverview << 500 << QByteArray("{}") << int(ReadFailureKind::ErrorAnswer);
    }
    void eachFailureIsItsOwn() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        ReadsFixture f;
        f.backend.on("GET", path, FakeResponse::json(status, body));
        // The overview has a second endpoint. Both must fail, or the fallback's good answer would
        // land the read.
        if (path == kOverview)
            f.backend.on("GET", kOverviewFallback, FakeResponse::json(status, body));
        f.loadOnce();
        // Keyed by the path that feeds each read, so the row's path picks the one read that must
        // fail. The fallback has no entry because it feeds the same read as kOverview.
        const QMap<QString, const ReadStatus*> reads{{kOverview, &f.reads.overview()},
                                                     {kRegistrations, &f.reads.applications()},
                                                     {kAudit, &f.reads.auditLogs()},
                                                     {kStudents, &f.reads.studentReport()},
                                                     {kAttendance, &f.reads.attendanceReport()},
                                                     {kFees, &f.reads.feeReport()}};
        for (auto it = reads.begin(); it != reads.end(); ++it) {
            const bool failed = it.key() == path;
            QCOMPARE(it.value()->phase(), failed ? ReadStatus::Phase::Failed : ReadStatus::Phase::Read);
            if (failed) {
                QCOMPARE(int(it.value()->failure()->kind), kind);
                QVERIFY(!it.value()->failureReason().isEmpty());
                // This is the first load, so there is no earlier value to hold. After a good load
                // a failure keeps the old one, as the reload test shows.
                QVERIFY(!it.value()->hasValue());
            }
        }
        QCOMPARE(f.reads.knownOverview().has_value(), path != kOverview);
    }

    // A failed reload keeps the last good rows for the lists, but no figure of them counts as known,
    // and the overview's time stays that of its good read.
    void aFailedReloadKeepsRowsButNoFigures() {
        ReadsFixture f;
        f.loadOnce();
        // Time moves on to 10:05:30 before the second load. An overview still stamped 9:05:30
        // proves that a failed read does not touch readAt.
        f.reads.setClock([] { return kNineOFive.addSecs(3600); });
        for (const QString& path : {kOverview, kOverviewFallback, kRegistrations, kAudit})
            f.backend.on("GET", path, FakeResponse::json(500, "{}"));
        f.loadOnce();
        QVERIFY(!f.reads.knownOverview());
        QCOMPARE(f.reads.overview().value()->readAt, kNineOFive);
        // The held rows come from the first load, while isKnown() below is already false: a list
        // may show old rows, but a count must not be taken from them.
        QCOMPARE(f.reads.heldApplications().size(), 1);
        QVERIFY(!f.reads.applications().isKnown());
        QCOMPARE(f.reads.auditLogs().phase(), ReadStatus::Phase::Failed);
    }

    // Without the reports service nothing is read and nothing is made up: every read fails as this
    // computer's.
    void withoutTheServiceEveryReadFailsLocally() {
        // The user is a super admin, so the role closes none of the reads and the missing
        // repository alone explains each failure.
        ReadsFixture f(QStringLiteral("super_admin"), false);
        f.loadOnce();
        for (const ReadStatus* read : f.reads.all()) {
            QCOMPARE(read->failure()->kind, ReadFailureKind::Local);
            QCOMPARE(read->failureReason(),
                     QStringLiteral("The reports service is not available on this computer."));
        }
        QVERIFY(f.backend.requests().isEmpty());
    }

    // The platform figures are the application's one reader, which the shell's sidebars follow too:
    // the dashboard's load lands there, and a later read of the counters by the sidebar is what the
    // dashboard shows.
    void thePlatformFiguresAreSharedWithTheShell() {
        ReadsFixture f;
        // A separate pair of objects is used here, and f.reads is never loaded. platform is
        // declared first so that it outlives the reads that point to it.
        ReportReads platform(&f.repository);
        DashboardReads reads(&f.repository, &platform);
        awaitTask(reads.load());
        // Addresses are compared, not values: both sides must be the same read object, since equal
        // copies would drift apart at the next read.
        QCOMPARE(&reads.overview(), platform.overview());
        QCOMPARE(&reads.applications(), platform.applications());
        QCOMPARE(&reads.auditLogs(), platform.auditLogs());
        QVERIFY(platform.applications()->isCurrent());
        QCOMPARE(reads.knownOverview()->totalSchools, 12);

        f.backend.on("GET", kOverview, FakeResponse::json(200, R"({"summary":{"schools":{"total":13}}})"));
        // Created after the first load, so what it records comes from the read that platform makes
        // on its own.
        QSignalSpy changes(&reads, &DashboardReads::changed);
        QVERIFY(awaitTask(platform.readOverview()));
        QVERIFY(!changes.isEmpty());
        QCOMPARE(reads.knownOverview()->totalSchools, 13);
        // One request came from the load and one from readOverview(). The dashboard took up the 13
        // without asking again.
        QCOMPARE(f.backend.count("GET", kOverview), 2);
    }

    // A newer load overtakes an older one: the older answers never land last, and only the newer
    // load's end is told.
    void aNewerLoadOvertakesAnOlderOne() {
        ReadsFixture f(QStringLiteral("school_admin"));
        FakeResponse late = FakeResponse::json(200, R"({"total_students":7341})");
        // The delay keeps the first load's answer on its way while the second load starts and
        // ends.
        late.delay = 400ms;
        f.backend.on("GET", kStudents, late);
        QSignalSpy finished(&f.reads, &DashboardReads::loadFinished);
        QCoro::Task<> first = f.reads.load();
        // Waits until the first request has reached the backend. If the answer were swapped
        // earlier, the first load could receive 8462 too and the test would prove nothing.
        QTRY_COMPARE(f.backend.count("GET", kStudents), 1);
        f.backend.on("GET", kStudents, FakeResponse::json(200, R"({"total_students":8462})"));
        f.loadOnce();
        QCOMPARE(f.reads.studentReport().value()->totalStudents, 8462);
        // The older load is run to its end so that its late 7341 has had its chance to land. The
        // figure and the signal count are checked again only after that.
        awaitTask(std::move(first));
        QCOMPARE(f.reads.studentReport().value()->totalStudents, 8462);
        QCOMPARE(finished.size(), 1);
    }
};

// Runs on a QCoreApplication: the coroutines and signals get their event loop, and no display is
// needed.
QTEST_GUILESS_MAIN(TestDashboardReads)
#include "tst_DashboardReads.moc"
