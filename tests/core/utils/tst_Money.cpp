/*
 * Checks an amount type that holds a whole number of hundredths in a qint64. Text, doubles and
 * JSON values are read into it with halves rounded away from zero, and whatever is malformed or
 * does not fit yields no value instead of a wrong amount. Formatting and arithmetic then start
 * from that integer, so the tests compare exact units and exact strings.
 */
#include "core/utils/Money.h"

#include <QTest>
#include <limits>
#include <nlohmann/json.hpp>

class MoneyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesDecimalText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("minor");
        QTest::newRow("whole") << "1500" << true << qint64(150000);
        QTest::newRow("two decimals") << "1500.75" << true << qint64(150075);
        QTest::newRow("one decimal") << "4500.4" << true << qint64(450040);
        // 0.125 is 12.5 hundredths and goes up to 13. The next row is 12.49999 hundredths and goes
        // down to 12, so the digits after the third decimal must not push it up.
        QTest::newRow("rounds half up") << "0.125" << true << qint64(13);
        QTest::newRow("rounds down") << "0.1249999" << true << qint64(12);
        // -25055.5 hundredths becomes -25056: the size is rounded and the sign put back.
        QTest::newRow("negative rounds away from zero") << "-250.555" << true << qint64(-25056);
        QTest::newRow("plus sign and blanks") << "  +12.5 " << true << qint64(1250);
        QTest::newRow("trailing point") << "7." << true << qint64(700);
        QTest::newRow("leading point") << ".5" << true << qint64(50);
        // The largest qint64 is 9223372036854775807, which is this amount in hundredths. One
        // hundredth more, in the next row, no longer fits.
        QTest::newRow("largest") << "92233720368547758.07" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("overflow") << "92233720368547758.08" << false << qint64(0);
        // The digits before rounding still fit, but the half lifts ...807.5 to ...808, so the
        // range has to be checked after rounding as well.
        QTest::newRow("overflow by rounding") << "92233720368547758.075" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        QTest::newRow("point only") << "." << false << qint64(0);
        // Grouped text, as format() can write it, is not accepted back; the comma is refused
        // rather than skipped.
        QTest::newRow("grouping") << "12,500.00" << false << qint64(0);
        QTest::newRow("exponent") << "1e3" << false << qint64(0);
        QTest::newRow("two points") << "1.2.3" << false << qint64(0);
        QTest::newRow("letters") << "PKR 5" << false << qint64(0);
        QTest::newRow("tab and line end") << "\t12.5\n" << true << qint64(1250);
        // In UTF-8 this blank is two bytes, so the byte reader has to trim it as a pair, whereas
        // the QString reader sees one character.
        QTest::newRow("no-break space") << QStringLiteral("\u00A012.5") << true << qint64(1250);
        QTest::newRow("other digits") << QStringLiteral("\u0661") << false << qint64(0);
        // Around the length up to which the common shape is read on its own.
        QTest::newRow("fifteen digits") << "999999999999999" << true << qint64(99999999999999900);
        // Fifteen characters including the point, and the next row has sixteen, so a length limit
        // between the two must not change the result.
        QTest::newRow("fifteen characters") << "123456789012.34" << true << qint64(12345678901234);
        QTest::newRow("sixteen characters") << "1234567890123.45" << true << qint64(123456789012345);
        QTest::newRow("letter after two decimals") << "12.3x" << false << qint64(0);
        QTest::newRow("letter among two decimals") << "12.x5" << false << qint64(0);
    }
    void parsesDecimalText() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, minor);
        // The UTF-8 read of a parsed answer's text reads the same.
        const std::string utf8 = text.toStdString();
        // Both overloads must agree on each row. The string_view does not own its bytes, so the
        // std::string has to stay alive through the loop.
        for (const std::optional<Money> parsed : {Money::parse(text), Money::parse(std::string_view(utf8))}) {
            QCOMPARE(parsed.has_value(), valid);
            // In refused rows the minor column is only a filler and is not compared.
            if (valid)
                QCOMPARE(parsed->minorUnits(), minor);
        }
    }

    void readsServerNumbersAsTheirDecimalText() {
        // The nearest doubles lie just below these decimals; reading them naively loses a paisa.
        QCOMPARE(Money::fromNumber(4500.4)->minorUnits(), 450040);
        // The double nearest to 1.005 is slightly below it and would round to 100. Read as its
        // shortest decimal text it is 100.5 hundredths, which gives 101.
        QCOMPARE(Money::fromNumber(1.005)->minorUnits(), 101);
        // The sum is 0.30000000000000004 as a double, and the stray tail rounds off.
        QCOMPARE(Money::fromNumber(0.1 + 0.2)->minorUnits(), 30);
        QCOMPARE(Money::fromNumber(-1200.75)->minorUnits(), -120075);
        // A number too small to matter is a valid zero, unlike NaN, infinity and 1e300 below,
        // which give no value.
        QCOMPARE(Money::fromNumber(1e-300)->minorUnits(), 0);
        QVERIFY(!Money::fromNumber(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!Money::fromNumber(std::numeric_limits<double>::infinity()));
        QVERIFY(!Money::fromNumber(1e300));
    }

    void readsJsonAmounts() {
        using json = nlohmann::ordered_json;
        QCOMPARE(Money::fromJson(json(1500))->minorUnits(), 150000);
        QCOMPARE(Money::fromJson(json(-3))->minorUnits(), -300);
        QCOMPARE(Money::fromJson(json(99.99))->minorUnits(), 9999);
        // An amount sent as a JSON string is read as decimal text, while null, booleans and other
        // words are refused.
        QCOMPARE(Money::fromJson(json("250.50"))->minorUnits(), 25050);
        QVERIFY(!Money::fromJson(json(nullptr)));
        QVERIFY(!Money::fromJson(json(true)));
        QVERIFY(!Money::fromJson(json("abc")));
        // This value does not fit a qint64 at all. The one in the next check does, but overflows
        // once multiplied by 100 to get hundredths.
        QVERIFY(!Money::fromJson(json(std::numeric_limits<quint64>::max())));
        QVERIFY(!Money::fromJson(json(std::numeric_limits<qint64>::max())));
    }

    void formats_data() {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two decimals") << qint64(1250000) << 2 << false << "12500.00";
        QTest::newRow("negative") << qint64(-5000) << 2 << false << "-50.00";
        QTest::newRow("small") << qint64(5) << 2 << false << "0.05";
        // 1200.75 is rounded to 1201, not cut to 1200.
        QTest::newRow("no decimals rounds up") << qint64(120075) << 0 << false << "1201";
        QTest::newRow("no decimals rounds down") << qint64(450040) << 0 << false << "4500";
        QTest::newRow("half rounds away from zero") << qint64(-250) << 0 << false << "-3";
        // -0.40 rounds to zero and must not print as "-0".
        QTest::newRow("negative rounding to zero") << qint64(-40) << 0 << false << "0";
        // 123.45 is a half at one decimal and goes up to 123.5.
        QTest::newRow("one decimal") << qint64(12345) << 1 << false << "123.5";
        QTest::newRow("grouped") << qint64(123456789) << 2 << true << "1,234,567.89";
        QTest::newRow("grouped negative") << qint64(-25000) << 2 << true << "-250.00";
        QTest::newRow("grouped short") << qint64(99900) << 2 << true << "999.00";
        // The lowest qint64 has no positive counterpart in its type, so plain negation before
        // printing the digits would overflow.
        QTest::newRow("most negative")
            << std::numeric_limits<qint64>::min() << 2 << false << "-92233720368547758.08";
        QTest::newRow("most negative grouped")
            << std::numeric_limits<qint64>::min() << 2 << true << "-92,233,720,368,547,758.08";
    }
    void formats() {
        QFETCH(qint64, minor);
        QFETCH(int, decimals);
        QFETCH(bool, grouped);
        QFETCH(QString, expected);
        QCOMPARE(Money::fromMinor(minor).format(decimals, grouped), expected);
    }

    void sumsAndComparesAsIntegers() {
        Money total;
        // Ten times 10 hundredths is exactly 100. Adding 0.1 ten times as doubles gives
        // 0.9999999999999999 instead.
        for (int i = 0; i < 10; ++i)
            total += *Money::parse(u"0.10");
        QCOMPARE(total, Money::fromMajor(1));
        QCOMPARE(total.toAmountString(), QStringLiteral("1.00"));
        // A default-made amount is zero, which the sum above also relies on as its start.
        QVERIFY(Money::fromMinor(1) > Money());
        QVERIFY((Money::fromMajor(5) - Money::fromMajor(7)).isNegative());
        QCOMPARE(-Money::fromMinor(5), Money::fromMinor(-5));
        QCOMPARE(Money::fromMinor(250) * 3, Money::fromMinor(750));
    }
};

QTEST_GUILESS_MAIN(MoneyTest)
#include "tst_Money.moc"
