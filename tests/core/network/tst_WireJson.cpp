#include "core/network/ApiResponse.h"
#include "core/network/WireDocument.h"

#include <QTest>

// Wire answers are parsed by one parser and copied into JSON values; those must equal what the JSON
// library's own parser builds, key order and repeated names included, and what it refuses is refused.
// A body as the client receives it: room after its last byte, which the parser reads in place.
// The room holds `filler`, so a read past the end would change the value or the verdict.
QByteArray withRoomAfter(const QByteArray& text, char filler) {
    QByteArray held = text + QByteArray(WireLimits::parseRoom, filler);
    held.chop(WireLimits::parseRoom);
    return held;
}

class tst_WireJson : public QObject {
    Q_OBJECT
private slots:
    void buildsWhatTheLibraryBuilds_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("records page") << QByteArray(
            "{\"count\": 2, \"next\": null, \"results\": [{\"id\": \"s1\", \"z\": 1, \"a\": [1, 2.5, -3],"
            " \"nested\": {\"b\": true, \"a\": false}}, {\"id\": \"s2\", \"empty\": {}, \"none\": []}]}");
        QTest::newRow("repeated name: first place, last value")
            << QByteArray("{\"a\": 1, \"b\": 2, \"a\": {\"x\": [3]}}");
        QTest::newRow("numbers") << QByteArray(
            "[0, -9223372036854775808, 18446744073709551615, 1e300, 72.5]");
        QTest::newRow("escapes and unicode")
            << QByteArray("{\"t\\u00e9\": \"line\\nbreak \\\"q\\\" \\ud83d\\ude00\"}");
        QTest::newRow("scalar at the top") << QByteArray(" \"text\" ");
        QTest::newRow("arrays of arrays") << QByteArray("[[[], [{}]], [[1]]]");
        QTest::newRow("number at the top") << QByteArray("42");
        QTest::newRow("literal at the top") << QByteArray("true");
    }
    void buildsWhatTheLibraryBuilds() {
        QFETCH(QByteArray, text);
        const QString expected =
            QString::fromStdString(nlohmann::ordered_json::parse(text.toStdString()).dump());
        QCOMPARE(QString::fromStdString(ApiResponse::parseWireJson(text).dump()), expected);
        for (const char filler : {'1', 'e', '"', ']'})
            QCOMPARE(QString::fromStdString(ApiResponse::parseWireJson(withRoomAfter(text, filler)).dump()),
                     expected);
    }

    void refusesWhatIsNotJson_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("trailing comma") << QByteArray("{\"a\": 1,}");
        QTest::newRow("text after the value") << QByteArray("{\"a\": 1} x");
        QTest::newRow("unclosed") << QByteArray("[{\"a\": [1, 2]");
        QTest::newRow("bare word") << QByteArray("nope");
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xff\"]");
        // The JSON library would read it as a real; no answer of this API carries such a number.
        QTest::newRow("integer beyond 64 bits") << QByteArray("[18446744073709551616]");
        QTest::newRow("unclosed text") << QByteArray("[\"abc");
        QTest::newRow("cut literal") << QByteArray("tru");
    }
    void refusesWhatIsNotJson() {
        QFETCH(QByteArray, text);
        QVERIFY(ApiResponse::parseWireJson(text).is_discarded());
        for (const char filler : {'1', 'e', '"', ']'})
            QVERIFY(ApiResponse::parseWireJson(withRoomAfter(text, filler)).is_discarded());
    }

    // Large answers reuse kept buffers: a document still held must never share them with the next.
    void largeDocumentsHeldTogetherStayApart() {
        const auto answer = [](char letter) { return "[\"" + QByteArray(2 * 1024 * 1024, letter) + "\"]"; };
        const auto first = [](const WireDocument& document) {
            return std::string_view(document.root().at(0)).front();
        };
        std::optional<WireDocument> a = WireDocument::parse(answer('a'));
        std::optional<WireDocument> b = WireDocument::parse(answer('b'));
        QVERIFY(a && b);
        QCOMPARE(first(*a), 'a');
        a.reset();
        const std::optional<WireDocument> c = WireDocument::parse(answer('c'));
        QVERIFY(c);
        QCOMPARE(first(*b), 'b');
        QCOMPARE(first(*c), 'c');
        QVERIFY(!WireDocument::parse(answer('d').chopped(1)));
        QCOMPARE(first(*c), 'c');
    }
};

QTEST_GUILESS_MAIN(tst_WireJson)
#include "tst_WireJson.moc"
