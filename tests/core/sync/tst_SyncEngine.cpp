/*
 * Drives the sync engine against a fake backend and a network source the test controls, then
 * checks the statuses it published, the requests that left and the outbox rows that remain. The
 * fixture, the device service and the network source are shared by the tests and set back before
 * each one, while the tests of a pass build an engine of their own. Creating an engine while the
 * source says online starts a pass at once, so most tests set the source to offline first and
 * start the pass themselves with syncNow or by publishing a change. Answers and outbox rows that
 * the pass must see are put in place before it starts.
 */
#include "app/ServiceRegistrations.h"
#include "core/network/NetworkInfo.h"
#include "core/security/DeviceSecurityService.h"
#include "core/storage/database/PullWatermarks.h"
#include "core/storage/database/WatchedQuery.h"
#include "core/sync/SyncEngine.h"
#include "support/LateAnswer.h"
#include "support/SyncFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Readable comparisons of statuses.
char* toString(SyncStatus status) {
    // Qt Test frees the returned text with delete[], so it has to be a heap copy; the buffer
    // behind qPrintable is gone when the statement ends.
    return qstrdup(qPrintable(syncStatusToString(status)));
}

namespace {
// A network status source the test drives: it publishes what the test sets and answers the
// connection check with the flag the test chose.
class FakeNetworkInfo final : public NetworkInfo {
public:
    // Assigning this field directly changes what status() answers without a signal, which suits
    // setting the scene before an engine exists. A running engine is told through publish.
    NetworkStatus current = NetworkStatus::online;
    // Kept apart from the status on purpose: a source that says offline can still answer the
    // connection check with true, and that is how syncNow gets through in tests whose engine was
    // created offline.
    bool connected = true;

    NetworkStatus status() const override { return current; }
    QCoro::Task<bool> isConnected() override { co_return connected; }
    QCoro::Task<bool> checkServerReachability() override { co_return connected; }

    // The new value is stored before the signal goes out, so a slot that calls status() while
    // handling it reads the same value it was sent.
    void publish(NetworkStatus status) {
        current = status;
        emit statusChanged(status);
    }
};

// Unpacks the recorded signals in the order they were published, so a test can compare the whole
// sequence and catch an extra or missing status.
QList<SyncStatus> statuses(const QSignalSpy& spy) {
    QList<SyncStatus> list;
    for (const auto& arguments : spy)
        list.append(arguments.at(0).value<SyncStatus>());
    return list;
}
} // namespace

class SyncEngineTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SyncFixture> m_fixture;
    QTemporaryDir m_wipeDir; // the device wipe shreds files here, never the fixture's store
    // The exit callback writes here instead of ending the process. -1 means that no exit was asked
    // for, which keeps it distinct from the exit code 0.
    int m_exitCode = -1;
    std::unique_ptr<DeviceSecurityService> m_device;
    FakeNetworkInfo m_network;

    SyncFixture& fixture() { return *m_fixture; }
    // Call this after the network source is set, because the engine acts on the source's status at
    // creation. Each engine is new, but its workers, database and device service are the shared
    // ones.
    std::unique_ptr<SyncEngine> makeEngine() {
        return std::make_unique<SyncEngine>(m_network, m_fixture->push, m_fixture->pull, m_fixture->database,
                                            *m_device);
    }
    // Sets up a backend on which a whole pass succeeds with nothing to pull. A test that needs a
    // different answer registers it after this call and counts on the later one being used.
    void answerEverything(const QByteArray& device = R"({"status":"active"})") {
        auto& backend = m_fixture->backend;
        backend.on("GET", "/api/v1/desktop/device-status/", FakeResponse::json(200, device));
        for (const char* path : {"/api/v1/students/", "/api/v1/attendance/", "/api/v1/fees/receipts/"})
            backend.on("GET", path, FakeResponse::json(200, "[]"));
        backend.on("POST", "/api/v1/fees/receipts/", FakeResponse::json(201, R"({"id": 1})"));
        backend.on("POST", "/api/v1/exams/bulk/", FakeResponse::json(201, "{}"));
    }

private Q_SLOTS:
    void initTestCase() {
        m_fixture = std::make_unique<SyncFixture>();
        m_device = std::make_unique<DeviceSecurityService>(
            m_fixture->client, m_fixture->storage, [this](int code) { m_exitCode = code; }, m_wipeDir.path());
    }
    // Runs before each test and each data row. The tokens are saved again because a signed-out
    // pass sends nothing; "acc" is the bearer the session tests look for, and "school-9" is the
    // school of the attendance rows inserted below.
    void init() {
        m_fixture->reset();
        m_network.current = NetworkStatus::online;
        m_network.connected = true;
        m_exitCode = -1;
        awaitTask(m_fixture->storage.saveAuthTokens("acc", "ref", "school-9"));
    }
    // The device service was built on the fixture's client and storage, so it goes first.
    void cleanupTestCase() {
        m_device.reset();
        m_fixture.reset();
    }

    // The application's own table: the engine and what it is built from resolve once, and the
    // store file waits for its first statement.
    void registrationTableResolvesTheEngine() {
        TestAppDir dir;
        ServiceLocator& locator = ServiceLocator::instance();
        // The locator is one object for the whole process. It is emptied here and again at the
        // end, so no instance from this test outlives the temporary directory or reaches another
        // test.
        locator.reset();
        configureDependencies();
        // Registering builds nothing: the database first appears when the engine is resolved
        // below.
        QVERIFY(!locator.hasInstance<AppDatabase>());

        SyncEngine& engine = sl<SyncEngine>();

        QCOMPARE(&sl<SyncEngine>(), &engine);
        QVERIFY(locator.hasInstance<AppDatabase>());
        QVERIFY(locator.hasInstance<PushWorker>());
        QVERIFY(locator.hasInstance<PullWorker>());
        QVERIFY(!QFile::exists(dir.appDataPath() + QStringLiteral("/orvo_offline_encrypted.sqlite")));
        locator.reset();
    }

    void createdOnlineRunsAnOrdinaryPass() {
        SyncFixture& f = fixture();
        answerEverything();
        // Queued before the engine is made, since the source is online here and the pass begins at
        // creation.
        f.queue(QStringLiteral("FeeReceipt"), QStringLiteral("/fees/receipts/"));
        auto engine = makeEngine();
        QCOMPARE(engine->currentStatus(), SyncStatus::syncing);
        // The spy is attached when "syncing" has already been published, which is why the list
        // expected below holds "online" alone.
        QSignalSpy spy(engine.get(), &SyncEngine::syncStatusChanged);

        QTRY_VERIFY(!engine->isSyncing());
        QCOMPARE(statuses(spy), QList<SyncStatus>{SyncStatus::online});
        QCOMPARE(f.backend.count("POST", "/api/v1/fees/receipts/"), 1); // sensitive rows are sent
        QVERIFY(engine->lastSyncTime().has_value());
        const auto order = f.backend.requests();
        QCOMPARE(order.first().path, QStringLiteral("/api/v1/desktop/device-status/"));
        QCOMPARE(order.last().path, QStringLiteral("/api/v1/fees/receipts/")); // the pull after the push
        QCOMPARE(order.last().method, QStringLiteral("GET"));
    }

    // Attendance saved while offline was never attempted and goes out on the network's return; a
    // student's mark sent before whose outcome the client never read is set aside for verification.
    void networkReturnRunsAReconnectionPass() {
        SyncFixture& f = fixture();
        answerEverything();
        f.backend.on("POST", "/api/v1/attendance/bulk/", FakeResponse::json(201, "{}"));
        m_network.current = NetworkStatus::offline;
        auto engine = makeEngine();
        QCOMPARE(engine->currentStatus(), SyncStatus::offline);
        // Registers of the signed-in school; another school's would be held back.
        for (const char* id : {"att-57-2026-03-14", "att-57-2026-03-15"})
            awaitTask(f.database.insert(AttendanceTableCompanion::insert(
                QString::fromLatin1(id), QStringLiteral("school-9"), QStringLiteral("57"),
                QDateTime(QDate(2026, 3, 14), QTime(9, 0)), QStringLiteral("present"))));
        const qint64 attempted =
            f.queue(QStringLiteral("Attendance"), QStringLiteral("/attendance/"),
                    QStringLiteral(R"({"student":"57","date":"2026-03-14","status":"PRESENT"})"),
                    QStringLiteral("att-57-2026-03-14"));
        // Makes the row look like one sent before: one try counted, and a time-out as its last
        // error. The next row has neither and so counts as never attempted.
        SyncOutboxTableCompanion sentBefore;
        sentBefore.retryCount = 1;
        sentBefore.lastError =
            std::optional<QString>(QStringLiteral("The request took longer than 15000 ms"));
        awaitTask(f.database.updateOutboxRow(attempted, sentBefore));
        // The key given here must reach the server unchanged in the Idempotency-Key header, and
        // the body byte for byte, as checked after the pass.
        const qint64 savedOffline =
            f.queue(QStringLiteral("AttendanceBulk"), QStringLiteral("/attendance/bulk/"),
                    QStringLiteral(R"({"date":"2026-03-15","records":[{"student":"57"}]})"),
                    QStringLiteral("e-2"), QStringLiteral("offline-key"));
        const qint64 marks = f.queue(QStringLiteral("ExamMarksBulk"));
        QSignalSpy spy(engine.get(), &SyncEngine::syncStatusChanged);

        m_network.publish(NetworkStatus::online);
        QTRY_COMPARE(engine->currentStatus(), SyncStatus::online);

        QCOMPARE(statuses(spy), (QList<SyncStatus>{SyncStatus::syncing, SyncStatus::online}));
        const auto sent = f.backend.requestsTo("POST", "/api/v1/attendance/bulk/");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Idempotency-Key"), QStringLiteral("offline-key"));
        QCOMPARE(sent[0].body, QByteArray(R"({"date":"2026-03-15","records":[{"student":"57"}]})"));
        // A delivered row is deleted from the outbox, while one set aside stays with a new status
        // and note. Of the three rows queued, the bulk register and the marks are gone and the
        // attempted one remains, so setAside is 1.
        QVERIFY(!f.outboxRow(savedOffline));
        QCOMPARE(f.outboxRow(attempted)->status, QStringLiteral("outcome_unknown"));
        QCOMPARE(*f.outboxRow(attempted)->lastError, OutboxReplay::quarantineNote());
        QVERIFY(!f.outboxRow(marks));
        QCOMPARE(engine->lastPushResult().setAside, 1);
    }

    // What a network change does, by the engine's status before it.
    void networkTransitions_data() {
        QTest::addColumn<int>("before");  // SyncStatus
        QTest::addColumn<int>("network"); // NetworkStatus
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("passStarted");
        QTest::newRow("error, online")
            << int(SyncStatus::error) << int(NetworkStatus::online) << int(SyncStatus::online) << false;
        QTest::newRow("online, online")
            << int(SyncStatus::online) << int(NetworkStatus::online) << int(SyncStatus::online) << false;
        // The one row that starts a pass. Coming online from error, or hearing "online" again
        // while online, only leaves the status at online.
        QTest::newRow("offline, online")
            << int(SyncStatus::offline) << int(NetworkStatus::online) << int(SyncStatus::online) << true;
        QTest::newRow("online, limited") << int(SyncStatus::online) << int(NetworkStatus::connectionLimited)
                                         << int(SyncStatus::offline) << false;
        QTest::newRow("online, checking")
            << int(SyncStatus::online) << int(NetworkStatus::checking) << int(SyncStatus::offline) << false;
        QTest::newRow("error, session expired")
            << int(SyncStatus::error) << int(NetworkStatus::sessionExpired) << int(SyncStatus::offline)
            << false;
    }
    void networkTransitions() {
        QFETCH(int, before);
        QFETCH(int, network);
        QFETCH(int, after);
        QFETCH(bool, passStarted);
        SyncFixture& f = fixture();
        answerEverything();
        // An engine created offline already has the status the "offline" row needs. The other two
        // starting points are reached by a pass that succeeds or one that fails.
        m_network.current = NetworkStatus::offline;
        auto engine = makeEngine();
        if (before == int(SyncStatus::online)) {
            QVERIFY(awaitTask(engine->syncNow()));
        } else if (before == int(SyncStatus::error)) {
            f.backend.on("GET", "/api/v1/desktop/device-status/", FakeResponse::json(200, "{}"));
            f.queue(QStringLiteral("ExamMarksBulk"),
                    QStringLiteral("/exams/down/")); // unrouted: 404 stops the push
            QVERIFY(!awaitTask(engine->syncNow()));
            // Clears away what made the pass fail and sets the good answers again, while the same
            // engine keeps its error status, as the next check confirms.
            f.reset();
            answerEverything();
        }
        QCOMPARE(int(engine->currentStatus()), before);
        // Forgets the requests of the preparing pass, so the count at the end covers only what the
        // published change caused.
        f.backend.clearRequests();

        m_network.publish(NetworkStatus(network));
        QTRY_VERIFY(!engine->isSyncing());

        QCOMPARE(int(engine->currentStatus()), after);
        // A pass begins with one device check, so the number of these requests is the number of
        // passes: 1 if one was started, otherwise 0.
        QCOMPARE(f.backend.count("GET", "/api/v1/desktop/device-status/"), passStarted ? 1 : 0);
    }

    void aSecondCallWhileRunningReturnsFalseAtOnce() {
        SyncFixture& f = fixture();
        answerEverything();
        FakeResponse slow = FakeResponse::json(200, R"({"status":"active"})");
        // Holds the first pass at its device check long enough for the second call to arrive while
        // it is still running.
        slow.delay = 300ms;
        f.backend.on("GET", "/api/v1/desktop/device-status/", slow);
        m_network.current = NetworkStatus::offline;
        auto engine = makeEngine();
        QSignalSpy spy(engine.get(), &SyncEngine::syncStatusChanged);

        // The coroutine runs up to its first suspension as soon as it is called, so the engine is
        // already syncing before anyone awaits the task.
        auto first = engine->syncNow();
        QVERIFY(engine->isSyncing());
        QVERIFY(!awaitTask(engine->syncNow()));
        QCOMPARE(spy.count(), 1); // only the first pass's "syncing"
        // The refused second call must not disturb the first pass, which still ends with true and
        // publishes its "online".
        QVERIFY(awaitTask(std::move(first)));
        QCOMPARE(statuses(spy), (QList<SyncStatus>{SyncStatus::syncing, SyncStatus::online}));
    }

    // A write queued while a pass runs may come after that pass read the outbox: a sync after the
    // write waits for the running pass, then runs one of its own that carries the write.
    void aSyncAfterAWriteWaitsForTheRunningPassAndSendsTheWrite() {
        SyncFixture& f = fixture();
        answerEverything();
        FakeResponse slow = FakeResponse::json(200, R"({"status":"active"})");
        slow.delay = 200ms;
        f.backend.on("GET", "/api/v1/desktop/device-status/", slow);
        m_network.current = NetworkStatus::offline;
        auto engine = makeEngine();
        auto first = engine->syncNow();
        QVERIFY(engine->isSyncing());
        // The running pass took the outbox empty; this row is queued after its push.
        QTRY_COMPARE(f.backend.count("GET", "/api/v1/students/"), 1);
        f.queue(QStringLiteral("ExamMarksBulk"), QStringLiteral("/exams/bulk/"));

        QVERIFY(awaitTask(engine->syncAfterWrite()));
        QVERIFY(awaitTask(std::move(first)));
        // Two device checks mean two passes, and the single POST shows that the row went out in
        // just one of them, the second.
        QCOMPARE(f.backend.count("GET", "/api/v1/desktop/device-status/"), 2);
        QCOMPARE(f.backend.count("POST", "/api/v1/exams/bulk/"), 1);
        QVERIFY(!engine->isSyncing());
    }

    void passOutcomes_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("status");
        // The result tells whether the pass was completed, not whether each row was accepted:
        // refused rows and an unanswered device check still give true and online. A missing
        // connection gives false without counting as an error.
        QTest::newRow("no connection") << "offline" << false << int(SyncStatus::offline);
        QTest::newRow("time-out on the first row") << "timeout" << false << int(SyncStatus::error);
        QTest::newRow("every row refused") << "refused" << true << int(SyncStatus::online);
        QTest::newRow("device check gives no answer") << "device-unknown" << true << int(SyncStatus::online);
        QTest::newRow("store failure") << "store" << false << int(SyncStatus::error);
    }
    void passOutcomes() {
        QFETCH(QString, situation);
        QFETCH(bool, result);
        QFETCH(int, status);
        SyncFixture& f = fixture();
        answerEverything();
        m_network.current = NetworkStatus::offline;
        auto engine = makeEngine();
        f.queue(QStringLiteral("ExamMarksBulk"));
        // The source says offline in all the rows of this table, so it is this flag alone that
        // stops the pass.
        if (situation == "offline")
            m_network.connected = false;
        // The answer arrives later than the client is willing to wait, so the outcome of the row
        // is unknown and the push stops there.
        if (situation == "timeout") {
            f.client.setTimeouts(quickTimeouts());
            FakeResponse slow = FakeResponse::json(201, "{}");
            slow.delay = kPastTheQuickTimeout;
            f.backend.on("POST", "/api/v1/exams/bulk/", slow);
        }
        // A 422 is a definite answer about this one row, so unlike a time-out it does not stop the
        // pass, and the pull still follows.
        if (situation == "refused")
            f.backend.on("POST", "/api/v1/exams/bulk/", FakeResponse::json(422, R"({"detail":"no"})"));
        if (situation == "device-unknown")
            f.backend.on("GET", "/api/v1/desktop/device-status/", FakeResponse::json(503, "{}"));
        if (situation == "store") // the pull watermarks can no longer be read
            awaitTask(f.database.transaction([](DatabaseSession& s) {
                s.connection().execute(QStringLiteral("DROP TABLE \"sync_watermarks_table\""));
            }));

        QCOMPARE(awaitTask(engine->syncNow()), result);
        QCOMPARE(int(engine->currentStatus()), status);
        // A new engine has no sync time, and only a pass that returns true sets one; a failed pass
        // leaves it empty.
        QCOMPARE(engine->lastSyncTime().has_value(), result);
        if (situation == "timeout")
            QCOMPARE(f.backend.count("GET", "/api/v1/students/"), 0); // the pull does not run
        // The database is shared with the tests that follow, so the dropped table is created
        // again.
        if (situation == "store")
            awaitTask(f.database.transaction(
                [](DatabaseSession& s) { s.connection().execute(PullWatermarks::createTableStatement()); }));
    }

    void aRevokedDeviceIsWipedAndNothingMoreIsPublished() {
        SyncFixture& f = fixture();
        answerEverything(R"({"status":"REVOKED"})");
        m_network.current = NetworkStatus::offline;
        auto engine = makeEngine();
        f.queue(QStringLiteral("ExamMarksBulk"));
        QSignalSpy spy(engine.get(), &SyncEngine::syncStatusChanged);

        QVERIFY(!awaitTask(engine->syncNow()));

        // init set the code to -1, so 0 proves that the exit callback ran. The callback returns,
        // which lets the test go on and look at what was published.
        QCOMPARE(m_exitCode, 0);
        // The pass stops at the device check: no closing status follows "syncing", and the queued
        // marks are not sent.
        QCOMPARE(statuses(spy), QList<SyncStatus>{SyncStatus::syncing});
        QCOMPARE(f.backend.count("POST", "/api/v1/exams/bulk/"), 0);
    }

    void pendingCountFollowsTheOutbox() {
        SyncFixture& f = fixture();
        answerEverything();
        f.backend.on("POST", "/api/v1/exams/refused/", FakeResponse::json(422, "{}"));
        m_network.current = NetworkStatus::offline;
        auto engine = makeEngine();
        auto count = engine->pendingOutboxCountStream();
        // The fallback of -1 tells a stream that has not delivered a value yet from one that has
        // counted 0 rows.
        QTRY_COMPARE(count->value().value_or(-1), 0);
        f.queue(QStringLiteral("ExamMarksBulk"));
        QTRY_COMPARE(count->value().value_or(-1), 1);
        f.queue(QStringLiteral("ExamMarksBulk"), QStringLiteral("/exams/refused/"));
        QTRY_COMPARE(count->value().value_or(-1), 2);
        // The pass returns true although one row is refused. That row leaves the pending count
        // just as the delivered one does, taking it from 2 to 0.
        QVERIFY(awaitTask(engine->syncNow()));
        QTRY_COMPARE(count->value().value_or(-1), 0); // one delivered, one refused
    }

    // Signed out, a pass has no credentials: nothing is checked, sent or published.
    void noPassWhileSignedOut() {
        SyncFixture& f = fixture();
        answerEverything();
        const qint64 queued = f.queue(QStringLiteral("FeeReceipt"), QStringLiteral("/fees/receipts/"));
        m_network.current = NetworkStatus::offline; // no pass of its own at creation
        auto engine = makeEngine();
        // Signing out comes after the engine is created, so the engine has to notice the missing
        // session when the pass is asked for.
        awaitTask(f.storage.clearAuthTokens());
        QSignalSpy spy(engine.get(), &SyncEngine::syncStatusChanged);

        QCOMPARE(awaitTask(engine->syncNow()), false);

        QVERIFY(statuses(spy).isEmpty());
        QCOMPARE(f.backend.requests().size(), 0);
        // If the row were missing, the fallback would be an empty record and the comparison would
        // fail, rather than an empty optional being read.
        QCOMPARE(f.outboxRow(queued).value_or(SyncOutboxTableData{}).status, QStringLiteral("queued"));
    }

    // The server ends the session during a pass (its refresh refused): every request after that
    // is kept here, so none leaves without the session's bearer.
    void aSessionEndedDuringAPassSendsNothingWithoutABearer() {
        SyncFixture& f = fixture();
        answerEverything();
        // The 401 makes the client try a refresh, and the refusal of that refresh is what ends the
        // session in the middle of the pull.
        f.backend.on("GET", "/api/v1/students/", FakeResponse::json(401, R"({"detail":"expired"})"));
        f.backend.on("POST", "/api/v1/auth/refresh/",
                     FakeResponse::json(401, R"({"detail":"Token is invalid or expired"})"));
        m_network.current = NetworkStatus::offline;
        auto engine = makeEngine();

        awaitTask(engine->syncNow());

        QCOMPARE(f.backend.count("GET", "/api/v1/students/"), 1);
        QCOMPARE(f.backend.count("GET", "/api/v1/attendance/"), 0);
        QCOMPARE(f.backend.count("GET", "/api/v1/fees/receipts/"), 0);
        // The refresh request is left out of the check. The others must carry the token saved in
        // init, including those sent before the session ended.
        for (const RecordedRequest& request : f.backend.requests()) {
            if (!request.path.endsWith(QLatin1String("/auth/refresh/")))
                QVERIFY2(request.header("Authorization") == QStringLiteral("Bearer acc"),
                         qPrintable(request.path));
        }
    }

    // A pass ends with the session it began in: signed out and signed in again while a request of
    // the pass is out, nothing more of the pass goes under the new session, and the row it did not
    // reach stays queued as it was.
    void aPassEndsWithTheSessionItBeganIn_data() {
        QTest::addColumn<QString>("heldPath");
        QTest::newRow("during the push") << QStringLiteral("/api/v1/fees/receipts/");
        QTest::newRow("during the pull") << QStringLiteral("/api/v1/students/");
    }
    void aPassEndsWithTheSessionItBeganIn() {
        QFETCH(QString, heldPath);
        SyncFixture& f = fixture();
        answerEverything();
        const bool inPush = heldPath.contains(QLatin1String("fees"));
        const qint64 first = f.queue(QStringLiteral("FeeReceipt"), QStringLiteral("/fees/receipts/"),
                                     R"({"a":1})", QStringLiteral("e-1"));
        const qint64 second = f.queue(QStringLiteral("FeeReceipt"), QStringLiteral("/fees/receipts/"),
                                      R"({"a":2})", QStringLiteral("e-2"));
        // The gate matches by path and ignores the method. Receipts are both posted and fetched
        // under the same path, but the push comes first, so the request held there is the POST of
        // the first row.
        const int gate = f.backend.hold([heldPath](const RecordedRequest& r) { return r.path == heldPath; });
        m_network.current = NetworkStatus::offline;
        auto engine = makeEngine();
        QCoro::Task<bool> pass = engine->syncNow();
        // The session may change only once the request is really out; otherwise the pass could
        // stop before sending it and the counts below would differ.
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);

        awaitTask(f.storage.clearAuthTokens());
        // The school stays the same and only the tokens differ, so it is the change of session
        // that must end the pass, not a change of school.
        awaitTask(f.storage.saveAuthTokens("acc-next", "ref-next", "school-9"));
        f.backend.release(gate);

        QVERIFY(!awaitTask(std::move(pass)));
        // Held in the push, the first receipt is the only one sent, so there is 1 POST and no
        // pull. Held in the pull, both receipts have gone, so there are 2 POSTs and the one
        // students request that was waiting.
        QCOMPARE(f.backend.count("POST", "/api/v1/fees/receipts/"), inPush ? 1 : 2);
        QCOMPARE(f.backend.count("GET", "/api/v1/students/"), inPush ? 0 : 1);
        QCOMPARE(f.backend.count("GET", "/api/v1/attendance/"), 0);
        for (const RecordedRequest& request : f.backend.requests())
            QVERIFY2(request.header("Authorization") == QStringLiteral("Bearer acc"),
                     qPrintable(request.path));
        // The first row was accepted by the server, so it is removed even when its answer arrives
        // after the session has changed.
        QVERIFY(!f.outboxRow(first));
        if (inPush) {
            const SyncOutboxTableData waiting = f.outboxRow(second).value_or(SyncOutboxTableData{});
            QCOMPARE(waiting.status, QStringLiteral("queued"));
            // The row was never sent, so no try may be counted; a count above 0 would make it look
            // like one whose outcome is in doubt.
            QCOMPARE(waiting.retryCount, 0);
        }
    }
};

// Runs the tests under a QCoreApplication, without a GUI, which supplies the event loop that
// delayed answers and waiting coroutines need.
QTEST_GUILESS_MAIN(SyncEngineTest)
#include "tst_SyncEngine.moc"
