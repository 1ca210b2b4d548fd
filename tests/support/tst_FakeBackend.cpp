/*
 * Checks the fake HTTP server that other tests talk to, by sending it real requests through
 * QNetworkAccessManager. Each test sets up its own backend with routes or a gate, sends requests,
 * and compares both what the client got back and what the server recorded. The send() coroutine
 * carries the plain round trips; the tests about held answers keep the raw reply instead, because
 * they must look at it while it is still unfinished.
 */
#include "support/AwaitTask.h"
#include "support/FakeBackend.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

namespace {
// The parts of an answer the tests compare, copied out so that they outlive the network reply. The
// status stays 0 when no HTTP answer came.
struct Reply {
    int status = 0;
    QByteArray body;
    QByteArray contentEncoding;
};

// Request, verb and body are taken by value, so the coroutine keeps its own copies while it is
// suspended; the manager is only pointed to and must outlive the task.
QCoro::Task<Reply> send(QNetworkAccessManager* nam, QNetworkRequest request, QByteArray verb,
                        QByteArray body) {
    std::unique_ptr<QNetworkReply> reply(nam->sendCustomRequest(request, verb, body));
    co_await reply.get();
    co_return Reply{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                    reply->rawHeader("Content-Encoding")};
}
} // namespace

class FakeBackendTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordsWhatArrives() {
        FakeBackend backend;
        backend.on("POST", "/api/v1/students/", FakeResponse::json(201, R"({"id":7})"));
        QNetworkAccessManager nam;
        // The route was registered without a query, so this also checks that matching and counting
        // go by the path alone.
        QNetworkRequest request(QUrl(backend.url("/api/v1/students/?search=C%2B%2B&page=2")));
        request.setRawHeader("X-Tenant-ID", "school-1");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");

        const Reply reply = awaitTask(send(&nam, request, "POST", R"({"name":"A"})"));

        QCOMPARE(reply.status, 201);
        QCOMPARE(reply.body, QByteArray(R"({"id":7})"));
        QCOMPARE(backend.count("POST", "/api/v1/students/"), 1);
        const RecordedRequest recorded = backend.requests().first();
        // The raw query keeps its escapes while queryValue() decodes them: "C%2B%2B" comes back as
        // "C++".
        QCOMPARE(recorded.rawQuery, QStringLiteral("search=C%2B%2B&page=2"));
        QCOMPARE(recorded.queryValue("search"), QStringLiteral("C++"));
        QCOMPARE(recorded.queryValue("page"), QStringLiteral("2"));
        // Sent as "X-Tenant-ID" and looked up in lower case: header names are matched without
        // regard to case.
        QCOMPARE(recorded.header("x-tenant-id"), QStringLiteral("school-1"));
        QCOMPARE(recorded.body, QByteArray(R"({"name":"A"})"));
    }

    void unknownRouteAnswers404AndLaterRoutesWin() {
        FakeBackend backend;
        backend.on("GET", "/health/", FakeResponse::json(503, "{}"));
        backend.on("GET", "/health/", FakeResponse::json(200, "{}"));
        QNetworkAccessManager nam;
        QCOMPARE(awaitTask(send(&nam, QNetworkRequest(QUrl(backend.url("/health/"))), "GET", {})).status,
                 200);
        QCOMPARE(awaitTask(send(&nam, QNetworkRequest(QUrl(backend.url("/nowhere/"))), "GET", {})).status,
                 404);
        // The request that no route answered is recorded too, hence two.
        QCOMPARE(backend.requests().size(), 2);
    }

    // Tests and benchmarks time the client, not the test server's compressor.
    void aHeldAnswerWaitsForItsReleaseAndOthersPass() {
        FakeBackend backend;
        backend.on("GET", "/a/", FakeResponse::json(200, R"({"a":1})"));
        backend.on("GET", "/b/", FakeResponse::json(200, R"({"b":1})"));
        const int gate = backend.hold([](const RecordedRequest& r) { return r.path == "/a/"; });
        QNetworkAccessManager nam;
        QNetworkReply* held = nam.get(QNetworkRequest(QUrl(backend.url("/a/"))));
        // Wait until the request has reached the gate; before that, an unfinished reply would
        // prove nothing about holding.
        QTRY_COMPARE(backend.waitingAt(gate), 1);

        QCOMPARE(awaitTask(send(&nam, QNetworkRequest(QUrl(backend.url("/b/"))), "GET", {})).status, 200);
        QVERIFY(!held->isFinished());

        backend.release(gate);
        QTRY_VERIFY(held->isFinished());
        QCOMPARE(held->readAll(), QByteArray(R"({"a":1})"));
        QCOMPARE(backend.waitingAt(gate), 0);
        // The reply came straight from the manager, not through send(), so it is deleted by hand.
        delete held;
    }

    void aBackendStopsWithAnswersStillHeld() {
        // Kept on the heap so that the test can destroy the server while the client's reply is
        // still alive and waiting.
        auto backend = std::make_unique<FakeBackend>();
        // The gate takes every request, and "/x/" has no route: a request is held before it
        // matters whether one exists.
        const int gate = backend->hold([](const RecordedRequest&) { return true; });
        QNetworkAccessManager nam;
        std::unique_ptr<QNetworkReply> held(nam.get(QNetworkRequest(QUrl(backend->url("/x/")))));
        QTRY_COMPARE(backend->waitingAt(gate), 1);
        // There is nothing to compare afterwards; the test passes if the destructor returns with
        // an answer still held.
        backend.reset();
    }

    void answersGoUncompressedWhateverTheClientOffers() {
        FakeBackend backend;
        // Four thousand spaces are valid JSON padding and shrink to almost nothing, so a
        // compressing server would have every reason to compress this body.
        const QByteArray body = R"({"results":[)" + QByteArray(4000, ' ') + "]}";
        backend.on("GET", "/api/v1/notifications/", FakeResponse::json(200, body));
        QNetworkAccessManager nam;
        QNetworkRequest request(QUrl(backend.url("/api/v1/notifications/")));
        // Set by hand, so Qt hands over the body as it arrived instead of decoding it.
        request.setRawHeader("Accept-Encoding", "br, gzip, deflate");

        const Reply reply = awaitTask(send(&nam, request, "GET", {}));

        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentEncoding, QByteArray());
        QCOMPARE(reply.body, body);
        // Shows that the offer really reached the server, so the plain body is not just the result
        // of a client that offered nothing.
        QCOMPARE(backend.requests().first().header("accept-encoding"), QStringLiteral("br, gzip, deflate"));
    }
};

// The tests need an event loop for the network but no window, so they run without a GUI
// application.
QTEST_GUILESS_MAIN(FakeBackendTest)
#include "tst_FakeBackend.moc"
