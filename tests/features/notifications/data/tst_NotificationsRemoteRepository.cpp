/*
 * Checks what the notifications repository makes of the server's answers and what it sends. Each
 * test builds a fixture holding a repository and a fake backend, registers an answer for a method
 * and path, runs the returned coroutine to its end with awaitTask, and compares the result or the
 * recorded request. The rule running through the cases is that an answer which cannot be read, or
 * a refusal, ends in an exception and not in an empty list or a zero. Answers have to be
 * registered before the call that asks for them.
 */
#include "core/utils/JsonReader.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <QTest>

namespace {
using Fixture = RepositoryFixture<NotificationsRemoteRepository>;

// The read's row count, or -1 when it failed.
template <typename List> int rowsOf(QCoro::Task<List> task) {
    // No list has a size of -1, so a failed read cannot be mistaken for an empty one, which gives
    // 0.
    try {
        return int(awaitTask(std::move(task)).size());
    } catch (const std::exception&) {
        return -1;
    }
}
} // namespace

class TestNotificationsRemoteRepository : public QObject {
    Q_OBJECT

private slots:
    // A list or "results" list of records; anything else fails the read (-1): read as no rows, it
    // would show an empty inbox or board the server never sent.
    void lists_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");
        QTest::newRow("bare list") << 200 << QByteArray(R"([{"id":1},{"id":2}])") << 2;
        QTest::newRow("results") << 200 << QByteArray(R"({"results":[{"id":1}],"count":1})") << 1;
        QTest::newRow("empty results") << 200 << QByteArray(R"({"results":[],"count":0})") << 0;
        QTest::newRow("empty list") << 200 << QByteArray("[]") << 0;
        QTest::newRow("results null") << 200 << QByteArray(R"({"results":null})") << -1;
        QTest::newRow("no results") << 200 << QByteArray(R"({"count":0})") << -1;
        QTest::newRow("results not a list") << 200 << QByteArray(R"({"results":"x"})") << -1;
        // One bad element fails the whole read: the good record before the 7 does not come back as
        // a single row.
        QTest::newRow("element a number") << 200 << QByteArray(R"([{"id":1},7])") << -1;
        QTest::newRow("title a number") << 200 << QByteArray(R"([{"id":1},{"title":12}])") << -1;
        QTest::newRow("text body") << 200 << QByteArray(R"("hello")") << -1;
        QTest::newRow("empty body") << 200 << QByteArray() << -1;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>ok</html>") << -1;
        QTest::newRow("refused") << 403 << QByteArray("{}") << -1;
        // The body here would read as one row, so this row shows that the status is judged before
        // the body counts.
        QTest::newRow("server error") << 500 << QByteArray(R"([{"id":1}])") << -1;
    }
    void lists() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        // Both feeds get the same answer, so every row of the table holds for notifications and
        // for announcements alike.
        f.backend.on("GET", "/api/v1/notifications/", FakeResponse::json(status, body));
        f.backend.on("GET", "/api/v1/notifications/announcements/", FakeResponse::json(status, body));
        QTEST(rowsOf(f.repository.fetchNotifications()), "count");
        QTEST(rowsOf(f.repository.fetchAnnouncements()), "count");
        // The list is asked for without any query parameters. The request is recorded in the
        // failing rows too, because there it is the answer that is bad.
        QCOMPARE(f.backend.requestsTo("GET", "/api/v1/notifications/").first().rawQuery, QString());
    }

    // What the header's bell shows: the count the server gives, or a failed read, never a zero
    // made of an answer it could not read.
    void unreadCount_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("unread"); // -1: the read fails
        QTest::newRow("count") << 200 << QByteArray(R"({"unread_count":5})") << 5;
        QTest::newRow("none unread") << 200 << QByteArray(R"({"unread_count":0})") << 0;
        // The fraction is cut off, not rounded: 5.9 gives 5, where rounding would give 6.
        QTest::newRow("real truncated") << 200 << QByteArray(R"({"unread_count":5.9})") << 5;
        QTest::newRow("null") << 200 << QByteArray(R"({"unread_count":null})") << -1;
        QTest::newRow("no key") << 200 << QByteArray("{}") << -1;
        QTest::newRow("empty body") << 200 << QByteArray() << -1;
        QTest::newRow("text count") << 200 << QByteArray(R"({"unread_count":"5"})") << -1;
        // A negative number is a number but no count, so it fails like a missing key.
        QTest::newRow("below zero") << 200 << QByteArray(R"({"unread_count":-2})") << -1;
        QTest::newRow("list body") << 200 << QByteArray("[]") << -1;
        QTest::newRow("server error") << 500 << QByteArray(R"({"unread_count":5})") << -1;
    }
    void unreadCount() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        f.backend.on("GET", "/api/v1/notifications/unread-count/", FakeResponse::json(status, body));
        // A read that throws leaves this value in place, which is what the failing rows expect.
        int unread = -1;
        try {
            unread = awaitTask(f.repository.fetchUnreadCount());
        } catch (const std::exception&) {
        }
        QTEST(unread, "unread");
    }

    // The table above accepts any exception as a failure. This case pins the type, so that callers
    // can tell an unreadable answer from a refusal.
    void unreadCountOfAnUnreadableAnswerIsAFormatError() {
        Fixture f;
        f.backend.on("GET", "/api/v1/notifications/unread-count/", FakeResponse::json(200, "{}"));
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, awaitTask(f.repository.fetchUnreadCount()));
    }

    // The writes tell a refusal or an unreachable server by throwing; a success answers its status
    // or count.
    void writes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("fails");
        QTest::newRow("200") << 200 << false;
        QTest::newRow("refused") << 403 << true;
        QTest::newRow("server error") << 500 << true;
    }
    void writes() {
        QFETCH(int, status);
        QFETCH(bool, fails);
        Fixture f;
        // The id in the path, n1, has to match the one passed to sendNotificationRead below. The
        // announcement answer carries an id because a model is built from it.
        f.backend.on("POST", "/api/v1/notifications/read-all/", FakeResponse::json(status, "{}"));
        f.backend.on("POST", "/api/v1/notifications/n1/read/", FakeResponse::json(status, "{}"));
        f.backend.on("POST", "/api/v1/notifications/announcements/",
                     FakeResponse::json(status, R"({"id":1})"));
        bool threw = false;
        // The writes go one after another and the first to throw ends the block. With 200 the
        // mark-read call returns the status itself, and the flag stays false only if all three get
        // through.
        try {
            QCOMPARE(awaitTask(f.repository.sendNotificationRead("n1")), status);
            awaitTask(f.repository.sendAllNotificationsRead());
            awaitTask(f.repository.sendAnnouncement("t", "m", "NORMAL", "ALL"));
        } catch (const std::exception&) {
            threw = true;
        }
        QCOMPARE(threw, fails);
    }

    // Each call has its own assertion, so each one must throw by itself.
    void writesThrowWhenUnreachable() {
        Fixture f;
        f.makeServerUnreachable();
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(f.repository.sendNotificationRead("n1")));
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(f.repository.sendAllNotificationsRead()));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 awaitTask(f.repository.sendAnnouncement("t", "m", "NORMAL", "ALL")));
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(f.repository.fetchUnreadCount()));
    }

    // A 204 has no body, so success must not depend on parsing one. The request has no body
    // either: the id in the path says everything.
    void markReadAnswered204IsASuccess() {
        Fixture f;
        f.backend.on("POST", "/api/v1/notifications/n1/read/", FakeResponse::json(204, ""));
        QCOMPARE(awaitTask(f.repository.sendNotificationRead("n1")), 204);
        QCOMPARE(f.backend.requestsTo("POST", "/api/v1/notifications/n1/read/").first().body, QByteArray());
    }

    // The id is data and must not steer the request to another route. Here read-all would answer
    // 200, so a request that reached it would look like a success; instead the call throws and
    // read-all has counted nothing.
    void markReadKeepsIdInOneSegment() {
        Fixture f;
        f.backend.on("POST", "/api/v1/notifications/read-all/",
                     FakeResponse::json(200, R"({"updated_count":1})"));
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(f.repository.sendNotificationRead("../read-all")));
        QCOMPARE(f.backend.count("POST", "/api/v1/notifications/read-all/"), 0);
    }

    void publishSendsFixedFlags() {
        Fixture f;
        f.backend.on("POST", "/api/v1/notifications/announcements/",
                     FakeResponse::json(201, R"({"id":9,"title":"Exam week","priority":"HIGH"})"));
        const SchoolAnnouncementModel created =
            awaitTask(f.repository.sendAnnouncement("Exam week", "Bring cards", "HIGH", "STUDENTS"));
        // The returned model is built from the server's answer: the number 9 becomes the id "9",
        // and the priority HIGH makes it pinned.
        QCOMPARE(created.id, QStringLiteral("9"));
        QVERIFY(created.isPinned());
        const RecordedRequest request =
            f.backend.requestsTo("POST", "/api/v1/notifications/announcements/").first();
        // The body is compared byte for byte, so key order and the exact set of keys count, and a
        // new field has to be added here too. The caller passes only the first four values; the
        // three flags are set by the repository.
        QCOMPARE(request.body, QByteArray(R"({"title":"Exam week","message":"Bring cards","priority":"HIGH",)"
                                          R"("target_type":"STUDENTS","is_published":true,"is_active":true,)"
                                          R"("send_in_app":true})"));
        // The caller gave no key, yet the request must carry one, so that a server can recognise a
        // repeated publish.
        QVERIFY(!request.header("X-Idempotency-Key").isEmpty());
    }

    // A 200 without a count still means success and answers 1. With a count the fraction is
    // dropped, so 3.7 gives 3.
    void markAllCounts_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("updated");
        QTest::newRow("empty body") << QByteArray() << 1;
        QTest::newRow("object without key") << QByteArray("{}") << 1;
        QTest::newRow("count") << QByteArray(R"({"updated_count":3})") << 3;
        QTest::newRow("real truncated") << QByteArray(R"({"updated_count":3.7})") << 3;
    }
    void markAllCounts() {
        QFETCH(QByteArray, body);
        Fixture f;
        f.backend.on("POST", "/api/v1/notifications/read-all/", FakeResponse::json(200, body));
        QTEST(awaitTask(f.repository.sendAllNotificationsRead()), "updated");
    }
};

// A core application supplies the event loop that the coroutines need; no widget is created here.
QTEST_GUILESS_MAIN(TestNotificationsRemoteRepository)
#include "tst_NotificationsRemoteRepository.moc"
