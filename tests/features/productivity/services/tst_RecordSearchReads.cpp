/*
 * Checks how the record search's reader holds the hits of one search at a time over students,
 * staff and invoices. The fixture joins a fake backend, a temporary database and the coordinator
 * that the reader searches through. Tests start a search, sometimes inspect the hits before it
 * ends, then await it and inspect them again. As the awaited bool only says whether the outcome
 * landed, failures are read from the status and an overtaken search returns false.
 */
#include "features/productivity/services/GlobalSearchCoordinator.h"
#include "features/productivity/services/RecordSearchReads.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"
#include "support/TestStore.h"

#include <QTest>

namespace {
using backend_path::kStaff;
using backend_path::kStudents;
const QString& kInvoices = backend_path::kFeesInvoices;

// A bare array, while the fixture's staff and invoice answers wrap theirs in results. The
// full_name becomes the hit's title.
const QByteArray kAda = R"([{"id":41,"full_name":"Ada Lovelace","admission_number":"ADM-41"}])";
const QByteArray kDown = R"({"detail":"down"})";

// The record search's reader over the fake backend and a fresh store, given the coordinator or
// built without it.
struct RecordSearchFixture : BackendClient {
    // Order matters here: the database is made with the keys, the coordinator refers to the
    // database, and the reader gets the coordinator's address. Destruction runs in reverse, so
    // each outlives what uses it.
    TestKeyStore keys;
    std::unique_ptr<AppDatabase> database = makeTestDatabase(keys, dir.path());
    GlobalSearchCoordinator coordinator{*database, client};
    RecordSearchReads reads;

    explicit RecordSearchFixture(bool withCoordinator = true)
        : reads(withCoordinator ? &coordinator : nullptr) {
        backend.on("GET", kStudents, FakeResponse::json(200, kAda));
        backend.on("GET", kStaff, FakeResponse::json(200, R"({"results":[]})"));
        backend.on("GET", kInvoices, FakeResponse::json(200, R"({"results":[]})"));
    }

    // Gives an empty list both when no hits are held and when a search found none, so tests that
    // must tell these apart ask hasValue() instead.
    QStringList titles() const {
        QStringList list;
        if (const QList<GlobalSearchResult>* hits = reads.hits()->value())
            for (const GlobalSearchResult& hit : *hits)
                list << hit.title;
        return list;
    }
    // Fails all three routes, so a search errors whichever category it filters on.
    void failEverySearch() {
        for (const QString& path : {kStudents, kStaff, kInvoices})
            backend.on("GET", path, FakeResponse::json(500, kDown));
    }
};
} // namespace

class TestRecordSearchReads : public QObject {
    Q_OBJECT

private slots:
    void theHitsOfASearchLand() {
        RecordSearchFixture f;
        QVERIFY(awaitTask(f.reads.search(SearchCategory::student, QStringLiteral("lov"))));
        QVERIFY(f.reads.hits()->isCurrent());
        QCOMPARE(f.titles(), QStringList{"Ada Lovelace"});
        f.reads.clear();
        QCOMPARE(f.reads.hits()->phase(), ReadStatus::Phase::Idle);
        QVERIFY(!f.reads.hits()->hasValue());
    }

    // The same search run again keeps its hits while it runs and, as not current, when it fails; a
    // new text or filter drops them at once, so a failed search of it shows no old hits.
    void onlyTheSameSearchKeepsItsHits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("otherFilter");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same search") << "lov" << false << true;
        // " lov " counts as the same search as "lov", so spaces round the text must not drop the
        // hits.
        QTest::newRow("same text, spaces round it") << " lov " << false << true;
        QTest::newRow("new text") << "zq" << false << false;
        QTest::newRow("new filter") << "lov" << true << false;
    }
    void onlyTheSameSearchKeepsItsHits() {
        QFETCH(QString, text);
        QFETCH(bool, otherFilter);
        QFETCH(bool, kept);
        RecordSearchFixture f;
        QVERIFY(awaitTask(f.reads.search(SearchCategory::student, QStringLiteral("lov"))));
        // Comes after the first search has landed, so there are hits to keep or drop when the next
        // one fails.
        f.failEverySearch();
        const std::optional<SearchCategory> category =
            otherFilter ? std::optional(SearchCategory::staff) : std::optional(SearchCategory::student);
        // Started but not yet awaited: a QCoro task runs at once up to its first suspension. The
        // check below therefore sees the hits while the search is still running, and the later one
        // sees them after it failed.
        QCoro::Task<bool> searching = f.reads.search(category, text);
        QCOMPARE(f.reads.hits()->hasValue(), kept);
        QVERIFY(awaitTask(std::move(searching)));
        QCOMPARE(f.reads.hits()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(f.reads.hits()->failure()->kind, ReadFailureKind::ErrorAnswer);
        QCOMPARE(f.reads.hits()->hasValue(), kept);
        // Holds in every row: kept hits are out of date, and dropped ones leave nothing to know.
        QVERIFY(!f.reads.hits()->isKnown());
    }

    // An older search's answer never lands over a newer one's.
    void anOvertakenSearchDoesNotLand() {
        RecordSearchFixture f;
        const int gate = f.backend.hold([](const RecordedRequest&) { return true; });
        QCoro::Task<bool> older = f.reads.search(SearchCategory::student, QStringLiteral("lo"));
        // The older request must have reached the gate before it is released, so that its search
        // is truly under way when the newer one begins.
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        f.backend.release(gate);
        // Started without awaiting the older search, which is thus still unfinished when
        // overtaken. Both get the same student answer, so the title can't show which one landed;
        // the false and true below do.
        QCoro::Task<bool> newer = f.reads.search(SearchCategory::student, QStringLiteral("lov"));
        QVERIFY(!awaitTask(std::move(older)));
        QVERIFY(awaitTask(std::move(newer)));
        QCOMPARE(f.titles(), QStringList{"Ada Lovelace"});
    }

    void withoutTheCoordinatorASearchFails() {
        RecordSearchFixture f(false);
        // No category means no filter. The routes are set as usual, so the empty request log at
        // the end proves the reader failed by itself, before asking the backend.
        QVERIFY(awaitTask(f.reads.search(std::nullopt, QStringLiteral("lov"))));
        QCOMPARE(f.reads.hits()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(f.reads.hits()->failure()->kind, ReadFailureKind::Local);
        QCOMPARE(f.reads.hits()->failureReason(),
                 QStringLiteral("The record search is not available on this computer."));
        QVERIFY(f.backend.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRecordSearchReads)
#include "tst_RecordSearchReads.moc"
