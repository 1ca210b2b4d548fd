/*
 * Checks that readAnswerOffUiThread() parses a response body and runs the given reader on a worker
 * thread, then resumes the awaiting coroutine on the thread it came from. Readers return plain
 * values that carry their results back across threads. Failures in parsing or in the reader must
 * arrive at the caller with their own exception type.
 */
#include "core/network/AnswerReading.h"
#include "core/network/DioException.h"
#include "support/AwaitTask.h"

#include <QTest>
#include <QThread>
#include <stdexcept>

namespace {

// What a read saw, and where it ran.
struct Seen {
    // Only compared with the test's own thread, never dereferenced.
    QThread* thread = nullptr;
    QString text;
};

ApiResponse answer(const QByteArray& body) {
    ApiResponse response;
    response.statusCode = 200;
    response.body = body;
    return response;
}

Seen readName(simdjson::dom::element root) {
    Seen seen{QThread::currentThread(), {}};
    // Values are turned into text here because a simdjson element is just a view into its parsed
    // document. Without a "name" member the whole root is dumped, which lets the data rows see
    // roots that are null or arrays.
    if (const std::optional<simdjson::dom::element> name = WireDocument::member(root, "name"))
        seen.text = QString::fromStdString(WireDocument::toJson(*name).dump());
    else
        seen.text = QString::fromStdString(WireDocument::toJson(root).dump());
    return seen;
}

// Resumes where its caller runs, as a page's load does after the read.
QCoro::Task<QThread*> threadAfterRead(QByteArray body) {
    // The body is a by-value parameter, so it lives in the coroutine frame and survives the
    // suspension.
    auto readAnswerOffUiThreadTask = readAnswerOffUiThread(answer(body), readName);
    co_await std::move(readAnswerOffUiThreadTask);
    co_return QThread::currentThread();
}

// Stands for a reader that rejects well-formed JSON.
Seen refuse(simdjson::dom::element) {
    throw std::invalid_argument("not a record");
}

} // namespace

// Large answers are read into values on a worker thread; the caller resumes on its own thread.
class tst_AnswerReading : public QObject {
    Q_OBJECT
private slots:
    void readsOnAWorkerAndResumesOnTheCallersThread() {
        const Seen seen = awaitTask(readAnswerOffUiThread(answer(R"({"name":"Sara"})"), readName));
        QVERIFY(seen.thread);
        QVERIFY(seen.thread != QThread::currentThread());
        QCOMPARE(seen.text, QStringLiteral("\"Sara\""));
        QCOMPARE(awaitTask(threadAfterRead(R"({"name":"Sara"})")), QThread::currentThread());
    }

    void bodiesAndTheirValues_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // Two spaces count as no content: the root is null, has no "name", and is dumped as "null"
        // instead of failing as bad JSON.
        QTest::newRow("empty body reads as null") << QByteArray("  ") << "null";
        QTest::newRow("repeated name: its last value")
            << QByteArray(R"({"name":"old","id":1,"name":{"first":"new"}})") << R"({"first":"new"})";
        QTest::newRow("no such member") << QByteArray("[1,2]") << "[1,2]";
    }
    void bodiesAndTheirValues() {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QCOMPARE(awaitTask(readAnswerOffUiThread(answer(body), readName)).text, text);
    }

    void failuresReachTheCallerWithTheirType() {
        const DioException notJson =
            awaitFailure<DioException>(readAnswerOffUiThread(answer("{\"name\":"), readName));
        // The status is 200, so the badResponse type comes from the cut-off JSON alone. The "{}"
        // below parses, and there the reader's own exception must come through without being
        // wrapped.
        QCOMPARE(notJson.type(), DioExceptionType::badResponse);
        awaitFailure<std::invalid_argument>(readAnswerOffUiThread(answer("{}"), refuse));
    }
};

QTEST_GUILESS_MAIN(tst_AnswerReading)
#include "tst_AnswerReading.moc"
