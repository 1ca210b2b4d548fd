#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <QTest>

namespace {
using Fixture = RepositoryFixture<NotificationsRemoteRepository>;
} // namespace

class TestNotificationsRemoteRepository : public QObject {
    Q_OBJECT

private slots:
    void lists_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: the read fails
        QTest::newRow("bare list") << 200 << QByteArray(R"([{"id":1},{"id":2}])") << 2;
        QTest::newRow("results") << 200 << QByteArray(R"({"results":[{"id":1}],"count":1})") << 1;
        QTest::newRow("results null") << 200 << QByteArray(R"({"results":null})") << 0;
        QTest::newRow("no results") << 200 << QByteArray(R"({"count":0})") << 0;
        QTest::newRow("results not a list") << 200 << QByteArray(R"({"results":"x"})") << -1;
        QTest::newRow("element a number") << 200 << QByteArray(R"([{"id":1},7])") << -1;
        QTest::newRow("title a number") << 200 << QByteArray(R"([{"id":1},{"title":12}])") << -1;
        QTest::newRow("text body") << 200 << QByteArray(R"("hello")") << 0;
        QTest::newRow("server error") << 500 << QByteArray(R"([{"id":1}])") << -1;
    }
    void lists() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        f.backend.on("GET", "/api/v1/notifications/", FakeResponse::json(status, body));
        f.backend.on("GET", "/api/v1/notifications/announcements/", FakeResponse::json(status, body));
        // A failed read is never an empty list.
        const auto sizeOf = [](auto task) {
            try {
                return int(awaitTask(std::move(task)).size());
            } catch (const std::exception&) {
                return -1;
            }
        };
        QTEST(sizeOf(f.repository.fetchNotifications()), "count");
        QTEST(sizeOf(f.repository.fetchAnnouncements()), "count");
        QCOMPARE(f.backend.requestsTo("GET", "/api/v1/notifications/").first().rawQuery, QString());
    }

    // The throwing twins tell a refusal or a broken answer from an empty one.
    void fetchTwinsThrowOnFailure_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("count");
        QTest::newRow("empty list") << 200 << QByteArray("[]") << false << 0;
        QTest::newRow("no results") << 200 << QByteArray(R"({"count":0})") << false << 0;
        QTest::newRow("two rows") << 200 << QByteArray(R"({"results":[{"id":1},{"id":2}]})") << false << 2;
        QTest::newRow("refused") << 403 << QByteArray("{}") << true << 0;
        QTest::newRow("server error") << 500 << QByteArray("[]") << true << 0;
        QTest::newRow("element a number") << 200 << QByteArray(R"([{"id":1},7])") << true << 0;
    }
    void fetchTwinsThrowOnFailure() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, fails);
        QFETCH(int, count);
        Fixture f;
        f.backend.on("GET", "/api/v1/notifications/", FakeResponse::json(status, body));
        f.backend.on("GET", "/api/v1/notifications/announcements/", FakeResponse::json(status, body));
        f.backend.on("POST", "/api/v1/notifications/read-all/", FakeResponse::json(status, "{}"));
        f.backend.on("POST", "/api/v1/notifications/n1/read/", FakeResponse::json(status, "{}"));
        f.backend.on("POST", "/api/v1/notifications/announcements/",
                     FakeResponse::json(status, R"({"id":1})"));
        const auto outcome = [](auto task) {
            try {
                return int(awaitTask(std::move(task)).size());
            } catch (const std::exception&) {
                return -1;
            }
        };
        QCOMPARE(outcome(f.repository.fetchNotifications()), fails ? -1 : count);
        QCOMPARE(outcome(f.repository.fetchAnnouncements()), fails ? -1 : count);
        // The writes answer the same statuses; only the transport and status failures count there.
        const bool refused = status >= 300;
        bool threw = false;
        try {
            QCOMPARE(awaitTask(f.repository.sendNotificationRead("n1")), status);
            awaitTask(f.repository.sendAllNotificationsRead());
            awaitTask(f.repository.sendAnnouncement("t", "m", "NORMAL", "ALL"));
        } catch (const std::exception&) {
            threw = true;
        }
        QCOMPARE(threw, refused);
    }

    void sendTwinsThrowWhenUnreachable() {
        Fixture f;
        f.makeServerUnreachable();
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(f.repository.fetchNotifications()));
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(f.repository.sendNotificationRead("n1")));
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(f.repository.sendAllNotificationsRead()));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 awaitTask(f.repository.sendAnnouncement("t", "m", "NORMAL", "ALL")));
    }

    void markReadAnswered204IsSuccessForTheTwin() {
        Fixture f;
        f.backend.on("POST", "/api/v1/notifications/n1/read/", FakeResponse::json(204, ""));
        QCOMPARE(awaitTask(f.repository.sendNotificationRead("n1")), 204);
        QVERIFY(!awaitTask(f.repository.markNotificationAsRead("n1")));
    }

    void createAnnouncementSendsFixedFlags() {
        Fixture f;
        f.backend.on("POST", "/api/v1/notifications/announcements/",
                     FakeResponse::json(201, R"({"id":9,"title":"Exam week","priority":"HIGH"})"));
        const auto created =
            awaitTask(f.repository.createAnnouncement("Exam week", "Bring cards", "HIGH", "STUDENTS"));
        QVERIFY(created);
        QCOMPARE(created->id, QStringLiteral("9"));
        QVERIFY(created->isPinned());
        const RecordedRequest request =
            f.backend.requestsTo("POST", "/api/v1/notifications/announcements/").first();
        QCOMPARE(request.body, QByteArray(R"({"title":"Exam week","message":"Bring cards","priority":"HIGH",)"
                                          R"("target_type":"STUDENTS","is_published":true,"is_active":true,)"
                                          R"("send_in_app":true})"));
        QVERIFY(!request.header("X-Idempotency-Key").isEmpty());
    }

    void createAnnouncementFallbacks() {
        Fixture f;
        f.backend.on("POST", "/api/v1/notifications/announcements/", FakeResponse::json(201, QByteArray()));
        QVERIFY(!awaitTask(f.repository.createAnnouncement("t", "m", "NORMAL", "ALL")));
        f.backend.on("POST", "/api/v1/notifications/announcements/",
                     FakeResponse::json(400, R"({"title":["x"]})"));
        QVERIFY(!awaitTask(f.repository.createAnnouncement("t", "m", "NORMAL", "ALL")));
        f.backend.on("POST", "/api/v1/notifications/announcements/",
                     FakeResponse::json(201, R"({"is_active":"yes"})"));
        QVERIFY(!awaitTask(f.repository.createAnnouncement("t", "m", "NORMAL", "ALL")));
    }

    void markRead_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("expected");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("204") << 204 << false;
        QTest::newRow("404") << 404 << false;
    }
    void markRead() {
        QFETCH(int, status);
        Fixture f;
        f.backend.on("POST", "/api/v1/notifications/n-1/read/", FakeResponse::json(status, QByteArray()));
        QTEST(awaitTask(f.repository.markNotificationAsRead("n-1")), "expected");
        QCOMPARE(f.backend.requestsTo("POST", "/api/v1/notifications/n-1/read/").first().body, QByteArray());
    }

    void markReadKeepsIdInOneSegment() {
        Fixture f;
        f.backend.on("POST", "/api/v1/notifications/read-all/",
                     FakeResponse::json(200, R"({"updated_count":1})"));
        QVERIFY(!awaitTask(f.repository.markNotificationAsRead("../read-all")));
        QCOMPARE(f.backend.count("POST", "/api/v1/notifications/read-all/"), 0);
        QVERIFY(!awaitTask(f.repository.markNotificationAsRead("")));
    }

    void markReadUnreachable() {
        Fixture f;
        f.makeServerUnreachable();
        QVERIFY(!awaitTask(f.repository.markNotificationAsRead("1")));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.fetchUnreadCount()));
    }

    void counts_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("updated");
        QTest::addColumn<int>("unread");
        QTest::addColumn<bool>("unreadFailed"); // the checked read throws
        QTest::newRow("empty body") << 200 << QByteArray() << 1 << 0 << false;
        QTest::newRow("object without key") << 200 << QByteArray("{}") << 1 << 0 << false;
        QTest::newRow("counts") << 200 << QByteArray(R"({"updated_count":3,"unread_count":5})") << 3 << 5
                                << false;
        QTest::newRow("real truncated")
            << 200 << QByteArray(R"({"updated_count":3.7,"unread_count":5.9})") << 3 << 5 << false;
        QTest::newRow("null") << 200 << QByteArray(R"({"updated_count":null,"unread_count":null})") << 0 << 0
                              << false;
        QTest::newRow("text count") << 200 << QByteArray(R"({"updated_count":"3","unread_count":"5"})") << 0
                                    << 0 << true;
        QTest::newRow("list body") << 200 << QByteArray("[]") << 0 << 0 << true;
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"updated_count":3,"unread_count":5})") << 0 << 0 << true;
    }
    void counts() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Fixture f;
        f.backend.on("POST", "/api/v1/notifications/read-all/", FakeResponse::json(status, body));
        f.backend.on("GET", "/api/v1/notifications/unread-count/", FakeResponse::json(status, body));
        QTEST(awaitTask(f.repository.markAllNotificationsAsRead()), "updated");

        QFETCH(bool, unreadFailed);
        bool threw = false;
        try {
            QTEST(awaitTask(f.repository.fetchUnreadCount()), "unread");
        } catch (const std::exception&) {
            threw = true;
        }
        QCOMPARE(threw, unreadFailed);
    }
};

QTEST_GUILESS_MAIN(TestNotificationsRemoteRepository)
#include "tst_NotificationsRemoteRepository.moc"
