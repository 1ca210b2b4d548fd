/*
 * Runs NotificationReads against a fake backend and checks what its status objects hold after each
 * read. A test builds its own Feeds, may replace the canned answers, awaits read() for the two
 * feeds or readUnreadCount() for the count, then looks at phase, value and failure. A status keeps
 * its last value apart from whether that value still holds, so several tests read twice: once to
 * succeed and once to fail.
 */
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/notifications/services/NotificationReads.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"

#include <QTest>

namespace {
using backend_path::kNotifications;
const QString& kAnnouncements = backend_path::kNotificationsAnnouncements;
const QString& kUnreadCount = backend_path::kNotificationsUnreadCount;

// The ids are JSON numbers, yet the parsed item is expected to carry text, "101". One row tells
// its read state through status and the other through is_read, so both spellings pass through the
// parser.
const QByteArray kInbox = R"({"count":2,"results":[
    {"id":101,"title":"Fee due","message":"Pay by Friday","status":"UNREAD","created_at":"2026-03-05T08:07:00Z"},
    {"id":102,"title":"Exam","message":"Room 4","is_read":true}]})";
const QByteArray kBoard = R"({"count":1,"results":[
    {"id":31,"title":"Closed Monday","message":"Holiday","priority":"HIGH","is_published":true}]})";

// The reader over the fake backend, given the repository (or none).
struct Feeds : BackendClient {
    // Must stay declared before feeds: members are built in declaration order, and feeds is handed
    // this object's address. Destruction runs the other way, so the reader goes first.
    NotificationsRemoteRepository repository{client};
    NotificationReads feeds;

    // With false the reader gets a null repository while the answers below are still set up, so a
    // request sent by mistake would find a server ready to answer it.
    explicit Feeds(bool withRepository = true)
        : feeds(withRepository ? &repository : nullptr) {
        // These are defaults. Tests call on() again for the same method and path, and count on the
        // newer answer taking over.
        backend.on("GET", kNotifications, FakeResponse::json(200, kInbox));
        backend.on("GET", kAnnouncements, FakeResponse::json(200, kBoard));
        backend.on("GET", kUnreadCount, FakeResponse::json(200, R"({"unread_count":5})"));
    }
};
} // namespace

class TestNotificationReads : public QObject {
    Q_OBJECT

private slots:
    void bothFeedsAreRead() {
        Feeds f;
        QVERIFY(awaitTask(f.feeds.read()));
        QCOMPARE(knownCount(*f.feeds.notifications()), std::optional<int>(2));
        QCOMPARE(knownCount(*f.feeds.announcements()), std::optional<int>(1));
        QCOMPARE(f.feeds.notifications()->value()->first().id, QStringLiteral("101"));
    }

    // A failed feed is named for what happened: a server that answered 500 was reached.
    void failuresAreNamedForWhatHappened_data() {
        // Consumed only by the branches of the test body; the expected kind travels as a plain int
        // and is compared after a cast.
        QTest::addColumn<int>("how"); // 0: server stopped, 1: 500, 2: unreadable
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("server stopped")
            << 0 << int(ReadFailureKind::NotReached)
            << "Unable to connect to live notifications service. Please verify network connection.";
        // Ends in a colon and a space because more text may follow, which is why the test compares
        // with startsWith and not for equality.
        QTest::newRow("500") << 1 << int(ReadFailureKind::ErrorAnswer)
                             << "The live notifications service answered with an error: ";
        QTest::newRow("unreadable") << 2 << int(ReadFailureKind::Unreadable)
                                    << "The live notifications service's answer could not be read.";
    }
    void failuresAreNamedForWhatHappened() {
        QFETCH(int, how);
        QFETCH(int, kind);
        QFETCH(QString, said);
        Feeds f;
        // This first read succeeds on purpose. It leaves a value behind, so the checks after the
        // second read can tell a kept value from a current one.
        QVERIFY(awaitTask(f.feeds.read()));
        if (how == 0) {
            f.makeServerUnreachable();
        } else {
            // The second answer has status 200 but null where the list belongs, so the server was
            // reached and raised no error, and the failure lies in the content alone.
            const FakeResponse answer = how == 1 ? FakeResponse::json(500, R"({"detail":"Server error"})")
                                                 : FakeResponse::json(200, R"({"results":null})");
            f.backend.on("GET", kNotifications, answer);
            f.backend.on("GET", kAnnouncements, answer);
        }
        // True although both feeds fail: the result tells that the read landed, not that it
        // succeeded. Only the overtaken read in the last test gives false.
        QVERIFY(awaitTask(f.feeds.read()));
        for (const ReadStatus* feed :
             QList<const ReadStatus*>{f.feeds.notifications(), f.feeds.announcements()}) {
            QCOMPARE(feed->phase(), ReadStatus::Phase::Failed);
            QCOMPARE(int(feed->failure()->kind), kind);
            QVERIFY2(feed->failureReason().startsWith(said), qPrintable(feed->failureReason()));
            // The rows of the first read are still there after the failure, but they no longer
            // count as known. That is why knownCount gives nullopt below and not the old 2.
            QVERIFY(feed->hasValue());
            QVERIFY(!feed->isKnown());
        }
        if (how != 0)
            QVERIFY(!f.feeds.notifications()->failureReason().contains("Unable to connect"));
        QCOMPARE(knownCount(*f.feeds.notifications()), std::nullopt);
    }

    // Each feed stands alone: one that fails leaves the other's answer current.
    void oneFeedFailingLeavesTheOther() {
        Feeds f;
        // The second entry is a number, not an object. One bad entry fails the whole feed, and the
        // good row with id 1 is not kept either.
        f.backend.on("GET", kNotifications, FakeResponse::json(200, R"([{"id":1},7])"));
        QVERIFY(awaitTask(f.feeds.read()));
        QCOMPARE(f.feeds.notifications()->phase(), ReadStatus::Phase::Failed);
        // Unlike the test above, no earlier read succeeded here, so there is no older value to
        // keep.
        QVERIFY(!f.feeds.notifications()->hasValue());
        QVERIFY(f.feeds.announcements()->isCurrent());
    }

    // The bell's count is a read of its own: a failed count leaves the feeds alone.
    void theUnreadCountIsReadAlone() {
        Feeds f;
        QVERIFY(awaitTask(f.feeds.readUnreadCount()));
        QCOMPARE(*f.feeds.unreadCount()->value(), 5);
        // Idle shows that reading the count did not start the feeds' read as a side effect.
        QCOMPARE(f.feeds.notifications()->phase(), ReadStatus::Phase::Idle);
        f.backend.on("GET", kUnreadCount, FakeResponse::json(500, R"({"detail":"down"})"));
        QVERIFY(awaitTask(f.feeds.readUnreadCount()));
        QCOMPARE(f.feeds.unreadCount()->failure()->kind, ReadFailureKind::ErrorAnswer);
        QVERIFY(!f.feeds.unreadCount()->isKnown());
    }

    // Without the service nothing is asked and every read fails as this computer's failure: a
    // missing service never reads as empty feeds or nothing unread.
    void withoutTheServiceEveryReadFails() {
        Feeds f(false);
        QVERIFY(awaitTask(f.feeds.read()));
        // Both calls are needed before the loop, since all() is expected to hold only failed
        // statuses and readUnreadCount() is a read apart from read().
        QVERIFY(awaitTask(f.feeds.readUnreadCount()));
        for (ReadStatus* feed : f.feeds.all()) {
            QCOMPARE(feed->phase(), ReadStatus::Phase::Failed);
            QCOMPARE(feed->failure()->kind, ReadFailureKind::Local);
            QCOMPARE(feed->failureReason(),
                     QStringLiteral("The live notifications service is not available on this computer."));
        }
        QCOMPARE(knownCount(*f.feeds.notifications()), std::nullopt);
        // Proves that the failures came from the reader itself and not from a request that went
        // wrong.
        QCOMPARE(f.backend.requests().size(), 0);
    }

    // A read overtaken by a newer one, or forgotten at a school switch, does not land.
    void anOvertakenReadDoesNotLand() {
        Feeds f;
        // The predicate accepts every request, so each answer waits at the gate until release() is
        // called.
        const int gate = f.backend.hold([](const RecordedRequest&) { return true; });
        QCoro::Task<bool> older = f.feeds.read();
        // Waits until both feed requests, one each, are held. Forgetting earlier could come before
        // the requests were under way, and the test would no longer cover an answer that arrives
        // late.
        QTRY_COMPARE(f.backend.waitingAt(gate), 2);
        f.feeds.forgetAll();
        f.backend.release(gate);
        // The task can only be moved, not copied. It still finishes once the answers are let
        // through, but reports false, and the statuses stay as forgetAll() left them.
        QVERIFY(!awaitTask(std::move(older)));
        QCOMPARE(f.feeds.notifications()->phase(), ReadStatus::Phase::Idle);
        QVERIFY(!f.feeds.notifications()->hasValue());
    }
};

QTEST_GUILESS_MAIN(TestNotificationReads)
#include "tst_NotificationReads.moc"
