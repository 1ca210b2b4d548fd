/*
 * Tests StaffReads, which reads the staff directory through the repository and keeps the outcome
 * in a ReadState. The cases follow that state through a good read, a failure, a recovery, a
 * missing repository and a school switch. Readers of the state have to look at its phase: a failed
 * read still completes with true and may still hold older rows, while false marks a read that was
 * dropped.
 */
#include "features/staff/data/repositories/StaffRemoteRepository.h"
#include "features/staff/services/StaffReads.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"

#include <QTest>

namespace {
using backend_path::kStaff;

const QByteArray kStaffRows = R"([
    {"id":1,"employee_id":"EMP-1001","first_name":"Hina","last_name":"Malik","department":"Academics"},
    {"id":2,"employee_number":"EMP-1002","full_name":"Omar Qureshi","is_active":false}])";

// The staff page's reader over the fake backend.
struct Reads : RepositoryFixture<StaffRemoteRepository> {
    // The repository belongs to the base class, which is constructed before this member, so the
    // pointer already refers to a finished object.
    StaffReads reads{&repository};

    Reads() { backend.on("GET", kStaff, FakeResponse::json(200, kStaffRows)); }
};
} // namespace

class StaffReadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theDirectoryLandsAsTheServerGaveIt() {
        Reads f;
        const QList<ReadStatus*>& reads = f.reads.all();
        // Copied into a list of const pointers because staff() yields one and the two lists must
        // have the same type to be compared. The directory has to be the only entry in all().
        QCOMPARE(QList<const ReadStatus*>(reads.cbegin(), reads.cend()),
                 QList<const ReadStatus*>{f.reads.staff()});
        QVERIFY(awaitTask(f.reads.readStaff()));
        QVERIFY(f.reads.staff()->isCurrent());
        QCOMPARE(knownCount(*f.reads.staff()), std::optional<int>(2));
        QCOMPARE(f.reads.staff()->value()->at(0).employeeNumber, QStringLiteral("EMP-1001"));
        QCOMPARE(f.reads.staff()->value()->at(1).fullName, QStringLiteral("Omar Qureshi"));
        QVERIFY(!f.reads.staff()->value()->at(1).isActive);
    }

    // A failed read (the server refusing, or out of reach) keeps the rows of the good read before
    // it, no longer current nor counted; the next good read makes them current again.
    void aFailedReadKeepsTheRowsNotCurrent_data() {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("server answers 500") << false;
        QTest::newRow("server stopped") << true;
    }
    void aFailedReadKeepsTheRowsNotCurrent() {
        QFETCH(bool, stopped);
        Reads f;
        QVERIFY(awaitTask(f.reads.readStaff()));
        if (stopped)
            f.makeServerUnreachable();
        else
            f.backend.on("GET", kStaff, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        QVERIFY(awaitTask(f.reads.readStaff()));
        // The reference stays in use over the next read, so the later check sees the same state
        // object after it has been updated.
        const ReadState<StaffReads::Staff>& staff = *f.reads.staff();
        QCOMPARE(staff.phase(), ReadStatus::Phase::Failed);
        QVERIFY(!staff.failureReason().isEmpty());
        QCOMPARE(staff.value()->size(), 2);
        QCOMPARE(knownCount(staff), std::nullopt);

        // Brings the client back to the running backend; the stopped case could not recover
        // without it.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.backend.on("GET", kStaff, FakeResponse::json(200, R"([{"id":9,"employee_id":"EMP-9"}])"));
        QVERIFY(awaitTask(f.reads.readStaff()));
        // One row and not three: the good answer replaces the kept rows and does not add to them.
        QCOMPARE(knownCount(staff), std::optional<int>(1));
    }

    // Without its repository the read fails, saying so: never an empty directory.
    void aMissingRepositoryFailsTheRead() {
        StaffReads reads(nullptr);
        QVERIFY(awaitTask(reads.readStaff()));
        QCOMPARE(reads.staff()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(reads.staff()->failureReason(),
                 QStringLiteral("The staff directory is not available on this computer."));
        // No value at all is different from an empty list, which would claim that the school has
        // no staff.
        QVERIFY(!reads.staff()->hasValue());
    }

    // An answer asked for under the old school never lands once the read is forgotten, nor over
    // the new school's read.
    void anOldSchoolsAnswerIsDropped() {
        Reads f;
        // The answer depends on the order of arrival: the first request gets the two old rows and
        // later ones get EMP-9, so the rows that land show which read they came from.
        f.backend.on("GET", kStaff, [](const RecordedRequest& request) {
            return request.arrival == 0 ? FakeResponse::json(200, kStaffRows)
                                        : FakeResponse::json(200, R"([{"id":9,"employee_id":"EMP-9"}])");
        });
        // Holds the first request only. The second read has to pass while the old one is still
        // waiting.
        const int gate = f.backend.hold([](const RecordedRequest& request) { return request.arrival == 0; });
        QCoro::Task<bool> old = f.reads.readStaff();
        // Makes sure the old request is really out before it is forgotten; otherwise the new read
        // could arrive first and be the one held.
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        f.reads.forgetAll();
        QCOMPARE(f.reads.staff()->phase(), ReadStatus::Phase::Idle);
        QVERIFY(awaitTask(f.reads.readStaff()));
        // Released after the new read has landed, the order in which a late answer could overwrite
        // the newer rows.
        f.backend.release(gate);
        QVERIFY(!awaitTask(std::move(old)));
        // One row, not the two of the old answer: the late release changed nothing.
        QCOMPARE(knownCount(*f.reads.staff()), std::optional<int>(1));
        QCOMPARE(f.reads.staff()->value()->first().employeeNumber, QStringLiteral("EMP-9"));
    }
};

QTEST_MAIN(StaffReadsTest)
#include "tst_StaffReads.moc"
