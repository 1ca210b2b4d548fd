/*
 * Runs answer bodies through the list readers and checks that a body gives either the expected
 * number of records or a MalformedListAnswer. The first table sends one body through both parsed
 * forms, WireDocument and nlohmann JSON, so the two stay in agreement; the second pairs a status
 * with a body for recordsOf, which takes the whole ApiResponse. Qt Test joins a table to its test
 * by the _data suffix and runs the test once for each row.
 */
#include "core/network/ApiResponse.h"
#include "core/network/ListAnswer.h"
#include "core/network/WireDocument.h"

#include <QTest>

// One reading of a list answer for every list the client reads: the records, or a malformed answer.
class ListAnswerTest : public QObject {
    Q_OBJECT

private slots:
    void recordsOrMalformed_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: malformed
        QTest::newRow("bare array") << QByteArray(R"([{"id":1},{"id":2}])") << 2;
        QTest::newRow("empty array") << QByteArray("[]") << 0;
        QTest::newRow("results") << QByteArray(R"({"results":[{"id":1}],"next":null})") << 1;
        QTest::newRow("empty results") << QByteArray(R"({"count":0,"results":[]})") << 0;
        QTest::newRow("data") << QByteArray(R"({"data":[{"id":1},{"id":2},{"id":3}]})") << 3;
        // A named key whose value is no list is passed over rather than ending the search:
        // "results" holds an object here, so the one record under "data" is counted.
        QTest::newRow("results not a list, data a list")
            << QByteArray(R"({"results":{"id":1},"data":[{"id":1}]})") << 1;
        QTest::newRow("detail only") << QByteArray(R"({"detail":"Try again later."})") << -1;
        QTest::newRow("results null") << QByteArray(R"({"results":null})") << -1;
        QTest::newRow("results an object") << QByteArray(R"({"results":{"id":1}})") << -1;
        QTest::newRow("count without results") << QByteArray(R"({"count":0})") << -1;
        QTest::newRow("another key") << QByteArray(R"({"items":[{"id":1}]})") << -1;
        QTest::newRow("text") << QByteArray(R"("none")") << -1;
        QTest::newRow("number") << QByteArray("42") << -1;
        QTest::newRow("null") << QByteArray("null") << -1;
    }
    void recordsOrMalformed() {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        const listanswer::Keys keys = {"results", "data"};
        const std::optional<WireDocument> parsed = WireDocument::parse(body);
        // Malformed rows must still be valid JSON. A body that fails to parse stops here, before
        // the list reading is tried.
        QVERIFY(parsed);
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(body.toStdString());
        if (count < 0) {
            QVERIFY_THROWS_EXCEPTION(MalformedListAnswer, listanswer::records(parsed->root(), keys));
            QVERIFY_THROWS_EXCEPTION(MalformedListAnswer, listanswer::records(json, keys));
            QVERIFY_THROWS_EXCEPTION(MalformedListAnswer, listanswer::takeRecords(json, keys));
            return;
        }
        QCOMPARE(int(listanswer::records(parsed->root(), keys).size()), count);
        QCOMPARE(int(listanswer::records(json, keys).size()), count);
        QCOMPARE(int(listanswer::takeRecords(json, keys).size()), count);
        // This reading gets the raw body and the status, so it covers parsing and the status check
        // together.
        QCOMPARE(int(listanswer::recordsOf(ApiResponse{200, {}, {}, body}, keys).size()), count);
    }

    // A success other than 200 holds no list, however much its body looks like one.
    void onlyA200HoldsTheList_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("203 with results") << 203 << QByteArray(R"({"results":[{"id":1}]})");
        QTest::newRow("203 with an array") << 203 << QByteArray(R"([{"id":1}])");
        QTest::newRow("204 empty") << 204 << QByteArray();
        // A 200 alone is not enough: an empty body has no list to give and throws as well.
        QTest::newRow("200 empty") << 200 << QByteArray();
    }
    void onlyA200HoldsTheList() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QVERIFY_THROWS_EXCEPTION(MalformedListAnswer,
                                 listanswer::recordsOf(ApiResponse{status, {}, {}, body}));
    }

    // Only the keys a reader names hold its list.
    void onlyTheNamedKeys() {
        const nlohmann::ordered_json students = nlohmann::ordered_json::parse(R"({"students":[{"id":1}]})");
        QCOMPARE(listanswer::records(students, {"results", "students"}).size(), 1u);
        // With no keys passed the defaults apply, and "students" is not among them, so the
        // document that just gave one record now throws.
        QVERIFY_THROWS_EXCEPTION(MalformedListAnswer, listanswer::records(students));
    }
};

QTEST_GUILESS_MAIN(ListAnswerTest)
#include "tst_ListAnswer.moc"
