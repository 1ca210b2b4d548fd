#include "core/network/DioClient.h"
#include "core/network/IntentKey.h"
#include "core/network/SchoolMismatch.h"
#include "core/network/WriteOutcome.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/RecordLedger.h"

#include <QTest>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(RecordLedger::Fault)
Q_DECLARE_METATYPE(WriteResult)

char* toString(WriteResult result) {
    switch (result) {
    case WriteResult::recorded:
        return qstrdup("recorded");
    case WriteResult::refused:
        return qstrdup("refused");
    case WriteResult::notSent:
        return qstrdup("notSent");
    case WriteResult::inDoubt:
        break;
    }
    return qstrdup("inDoubt");
}

namespace {

const QString kPath = QStringLiteral("/api/v1/things/");

struct Sent {
    WriteResult result = WriteResult::inDoubt;
    bool replayed = false;
    QString message;
};

// A create as every page sends one: under its intent's key, the record read by the rule.
QCoro::Task<Sent> create(DioClient* client, QString name, QString key) {
    Sent sent;
    try {
        const nlohmann::ordered_json body{{"name", name.toStdString()}};
        auto postTask = client->post(QStringLiteral("/things/"), body, {}, idempotencyKeyHeader(key));
        const ApiResponse response = co_await std::move(postTask);
        recordOfWriteAnswer(response, [](const nlohmann::ordered_json& r) { return hasText(r, "name"); });
        sent.result = WriteResult::recorded;
        sent.replayed = isReplayedAnswer(response);
    } catch (...) {
        const WriteFailure failure = writeFailureOf(std::current_exception());
        sent.result = failure.result;
        sent.message = failure.failure.message;
    }
    co_return sent;
}

// Generous, so that a loaded machine is never mistaken for a server that did not answer; the row
// that holds its answer back shortens the receive time-out for its own send.
const HttpTimeouts kPatient{5000ms, 5000ms, 5000ms, 5000ms};

struct Fixture : BackendClient {
    RecordLedger ledger{backend, kPath};
    IntentKey intent;

    Fixture() { client.setTimeouts(kPatient); }

    Sent send(const QString& name) {
        const QString key = intent.keyFor({name});
        const Sent sent = awaitTask(create(&client, name, key));
        intent.settle(sent.result);
        return sent;
    }
};

} // namespace

class WriteOutcomeTest : public QObject {
    Q_OBJECT

private slots:
    void init() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    void outcomeOfEachAnswer_data() {
        QTest::addColumn<RecordLedger::Fault>("fault");
        QTest::addColumn<WriteResult>("first");
        QTest::addColumn<QString>("saying");

        using Fault = RecordLedger::Fault;
        QTest::newRow("201 with the record") << Fault{} << WriteResult::recorded << QString();
        QTest::newRow("500 after apply") << Fault{true, 500} << WriteResult::inDoubt << "HTTP 500";
        QTest::newRow("503 after apply") << Fault{true, 503} << WriteResult::inDoubt << "HTTP 503";
        QTest::newRow("504 after apply") << Fault{true, 504} << WriteResult::inDoubt << "HTTP 504";
        QTest::newRow("dropped after apply")
            << Fault{true, 201, 0ms, {}, {}, true} << WriteResult::inDoubt << "Connection was dropped";
        QTest::newRow("time-out after apply")
            << Fault{true, 201, 900ms} << WriteResult::inDoubt << "outcome could not be confirmed in time";
        QTest::newRow("200 not JSON") << Fault{true, 200, 0ms, QByteArray("<html>ok</html>")}
                                      << WriteResult::inDoubt << "could not be read";
        QTest::newRow("200 invalid UTF-8")
            << Fault{true, 200, 0ms, QByteArray("{\"id\":501,\"name\":\"\xff\xfe\"}")} << WriteResult::inDoubt
            << "could not be read";
        QTest::newRow("200 too deep") << Fault{true, 200, 0ms, QByteArray(300, '[') + QByteArray(300, ']')}
                                      << WriteResult::inDoubt << "could not be read";
        QTest::newRow("200 undecodable gzip")
            << Fault{true, 200, 0ms, QByteArray("not gzip at all"), {{"Content-Encoding", "gzip"}}}
            << WriteResult::inDoubt << "could not be read";
        QTest::newRow("201 {}") << Fault{true, 201, 0ms, QByteArray("{}")} << WriteResult::inDoubt
                                << "could not be read";
        QTest::newRow("201 without the shown field")
            << Fault{true, 201, 0ms, QByteArray(R"({"id":501,"name":7})")} << WriteResult::inDoubt
            << "could not be read";
        // An id is a text or an integer; a real is no id the client can name the record by.
        QTest::newRow("201 id a real") << Fault{true, 201, 0ms, QByteArray(R"({"id":501.0,"name":"Lab"})")}
                                       << WriteResult::inDoubt << "could not be read";
        QTest::newRow("201 id an empty text")
            << Fault{true, 201, 0ms, QByteArray(R"({"id":"","name":"Lab"})")} << WriteResult::inDoubt
            << "could not be read";
        QTest::newRow("400 refusal") << Fault{false, 400, 0ms, QByteArray(R"({"detail":"Name taken."})")}
                                     << WriteResult::refused << "Name taken.";
    }

    // Each answer's outcome; then the same entry sent again: after an outcome in doubt it goes under
    // the same key and the server's replay says so, otherwise it is a new intent.
    void outcomeOfEachAnswer() {
        QFETCH(RecordLedger::Fault, fault);
        QFETCH(WriteResult, first);
        QFETCH(QString, saying);
        Fixture f;
        // A read first, so the write goes on a kept-alive connection.
        awaitTask(f.client.get(QStringLiteral("/things/")));
        if (fault.delay > 0ms)
            f.client.setTimeouts({5000ms, 5000ms, fault.delay / 2, 5000ms});
        f.ledger.failNext(fault);

        const Sent sent = f.send(QStringLiteral("Alpha"));
        f.client.setTimeouts(kPatient);
        QCOMPARE(sent.result, first);
        QVERIFY2(sent.message.contains(saying), qPrintable(sent.message));
        // Nothing sends a write twice on its own.
        QCOMPARE(f.backend.count("POST", kPath), 1);
        const QString firstKey = f.backend.requestsTo("POST", kPath).first().header("X-Idempotency-Key");
        QVERIFY(!firstKey.isEmpty());

        const Sent again = f.send(QStringLiteral("Alpha"));
        QCOMPARE(again.result, WriteResult::recorded);
        // One record per intent: a recorded write's equal successor is an intent of its own.
        QCOMPARE(f.ledger.rows(), first == WriteResult::recorded ? 2 : 1);
        const QString secondKey = f.backend.requestsTo("POST", kPath).last().header("X-Idempotency-Key");
        // In doubt: the same key, and the server's replay is marked as one. Otherwise a new intent.
        QCOMPARE(secondKey == firstKey, first == WriteResult::inDoubt);
        QCOMPARE(again.replayed, first == WriteResult::inDoubt);
    }

    // A write that never left is told so, never as one that may have been recorded: to an address
    // where nothing listens, or held back by the school check before its request left.
    void aWriteThatNeverLeftIsToldSo() {
        Fixture f;
        f.makeServerUnreachable();
        const Sent sent = f.send(QStringLiteral("Alpha"));
        QCOMPARE(sent.result, WriteResult::notSent);
        QVERIFY2(sent.message.contains("nothing was sent"), qPrintable(sent.message));
        QVERIFY2(!sent.message.contains("may have been"), qPrintable(sent.message));

        const WriteFailure held = writeFailureOf(std::make_exception_ptr(SchoolMismatch(RequestOptions{})));
        QCOMPARE(held.result, WriteResult::notSent);
        QVERIFY2(held.failure.message.contains("active school changed"), qPrintable(held.failure.message));

        // Nothing left, so the intent stands: sent again once reachable, it keeps its key.
        const QString firstKey = f.intent.keyFor({QStringLiteral("Alpha")});
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        QCOMPARE(f.send(QStringLiteral("Alpha")).result, WriteResult::recorded);
        QCOMPARE(f.backend.requestsTo("POST", kPath).last().header("X-Idempotency-Key"), firstKey);
    }

    // A refused entry corrected in the same form is a new intent with a new key, and is created.
    void correctedEntryAfterRefusalGetsNewKey() {
        Fixture f;
        QCOMPARE(f.send(QString()).result, WriteResult::refused);
        QCOMPARE(f.send(QStringLiteral("Bravo")).result, WriteResult::recorded);
        const QList<RecordedRequest> posts = f.backend.requestsTo("POST", kPath);
        QCOMPARE(posts.size(), 2);
        QVERIFY(posts[0].header("X-Idempotency-Key") != posts[1].header("X-Idempotency-Key"));
        QCOMPARE(f.ledger.rows(), 1);
    }

    // A changed body after an outcome in doubt is another intent.
    void changedBodyAfterDoubtGetsNewKey() {
        Fixture f;
        f.ledger.failNext({true, 504});
        QCOMPARE(f.send(QStringLiteral("Alpha")).result, WriteResult::inDoubt);
        QCOMPARE(f.send(QStringLiteral("Alpha 2")).result, WriteResult::recorded);
        const QList<RecordedRequest> posts = f.backend.requestsTo("POST", kPath);
        QVERIFY(posts[0].header("X-Idempotency-Key") != posts[1].header("X-Idempotency-Key"));
        QCOMPARE(f.ledger.rows(), 2);
    }
};

QTEST_GUILESS_MAIN(WriteOutcomeTest)
#include "tst_WriteOutcome.moc"
