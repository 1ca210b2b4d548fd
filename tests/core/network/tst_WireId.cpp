/*
 * Puts each record of one table through both forms of wireId, the one on a JSON tree and the one
 * on an object read in place, and expects the same result from both. Non-empty texts and integers
 * give an id as text; the other kinds in the table give none.
 */
#include "core/network/ApiResponse.h"
#include "core/network/WireDocument.h"
#include "core/network/WireId.h"
#include "core/network/WireText.h"

#include <QTest>

// Ids as servers write them, read alike from a JSON tree and in place from a parsed answer.
class tst_WireId : public QObject {
    Q_OBJECT
private slots:
    void readsTextsAndIntegers_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("id"); // null: no id
        QTest::newRow("integer") << QByteArray(R"({"id": 9037})") << QStringLiteral("9037");
        QTest::newRow("text") << QByteArray(R"({"id": "pay-1"})") << QStringLiteral("pay-1");
        QTest::newRow("digits as text") << QByteArray(R"({"id": "9037"})") << QStringLiteral("9037");
        // This is the largest unsigned 64-bit number: a signed integer or a double on the way
        // would change its digits.
        QTest::newRow("beyond 63 bits")
            << QByteArray(R"({"id": 18446744073709551615})") << QStringLiteral("18446744073709551615");
        QTest::newRow("negative") << QByteArray(R"({"id": -4})") << QStringLiteral("-4");
        QTest::newRow("repeated name: the last")
            << QByteArray(R"({"id": 1, "id": 2})") << QStringLiteral("2");
        QTest::newRow("absent") << QByteArray(R"({"uuid": "x"})") << QString();
        QTest::newRow("null") << QByteArray(R"({"id": null})") << QString();
        QTest::newRow("empty text") << QByteArray(R"({"id": ""})") << QString();
        // The written kind decides, not the amount: 9037.0 is whole but still no id.
        QTest::newRow("real") << QByteArray(R"({"id": 9037.0})") << QString();
        QTest::newRow("truth value") << QByteArray(R"({"id": true})") << QString();
        QTest::newRow("object") << QByteArray(R"({"id": {"id": 1}})") << QString();
        QTest::newRow("not an object") << QByteArray(R"([9037])") << QString();
    }
    void readsTextsAndIntegers() {
        QFETCH(QByteArray, record);
        QFETCH(QString, id);
        // A null QString in the table becomes an empty optional, so "no id" is compared as such
        // and not as an empty text.
        const std::optional<QString> expected = id.isNull() ? std::nullopt : std::optional(id);
        QCOMPARE(wireId(ApiResponse::parseWireJson(record), "id"), expected);
        const std::optional<WireDocument> document = WireDocument::parse(record);
        // Stops the test before an empty optional is dereferenced below.
        QVERIFY(document);
        QCOMPARE(wireId(wiretext::WireObject(document->root()), "id"), expected);
    }
};

QTEST_MAIN(tst_WireId)
#include "tst_WireId.moc"
