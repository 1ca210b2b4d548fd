/*
 * Pins down the exact texts the display functions produce for money, dates, counts, record ids and
 * status codes. Most tests are table-driven: a _data function fills rows and the test of the same
 * name runs once per row, comparing whole strings, so a changed blank, sign or separator fails.
 * Expected texts for UTC moments hold only in the time zone that initTestCase sets before the
 * other tests run.
 */
#include "core/utils/DisplayText.h"

#include <QTest>
#include <QTimeZone>

class TestDisplayText : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test and its data function, so the zone is in place
    // before a local time is worked out. Karachi is UTC+5.
    void initTestCase() {
        // Day texts of server moments depend on the local zone; this one has no summer time.
        qputenv("TZ", "Asia/Karachi");
    }

    void moneyHasOneForm_data() {
        // Amounts are in hundredths: 500000 is 5,000.00. The two text columns show the same amount
        // with its decimals and rounded to whole units.
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<QString>("twoDecimals");
        QTest::addColumn<QString>("whole");
        QTest::newRow("thousands") << qint64(500000) << "PKR 5,000.00"
                                   << "PKR 5,000";
        QTest::newRow("millions") << qint64(123456789012) << "PKR 1,234,567,890.12"
                                  << "PKR 1,234,567,890";
        // 1234550 is 12,345.50, exactly half, and goes up to 12,346; the next row, one hundredth
        // less, stays at 12,345.
        QTest::newRow("half rounds away from zero") << qint64(1234550) << "PKR 12,345.50"
                                                    << "PKR 12,346";
        QTest::newRow("below half") << qint64(1234549) << "PKR 12,345.49"
                                    << "PKR 12,345";
        // The sign stands before the currency code, not before the digits. Rounding goes away from
        // zero here as well: -250.50 becomes -251.
        QTest::newRow("negative") << qint64(-25050) << "-PKR 250.50"
                                  << "-PKR 251";
        // -0.40 rounds to zero, and the whole form then drops the sign so that no "-PKR 0"
        // appears. The two-decimal form still has digits to show and keeps it.
        QTest::newRow("negative that rounds to nothing") << qint64(-40) << "-PKR 0.40"
                                                         << "PKR 0";
        QTest::newRow("zero") << qint64(0) << "PKR 0.00"
                              << "PKR 0";
    }
    void moneyHasOneForm() {
        QFETCH(qint64, minor);
        QFETCH(QString, twoDecimals);
        QFETCH(QString, whole);
        QCOMPARE(display::money(Money::fromMinor(minor)), twoDecimals);
        QCOMPARE(display::wholeMoney(Money::fromMinor(minor)), whole);
    }

    void unknownMoneyIsADash() {
        // An amount that is not known must stay distinct from a real zero, which reads "PKR 0.00".
        QCOMPARE(display::money(std::optional<Money>()), QStringLiteral("\u2014"));
        QCOMPARE(display::wholeMoney(std::optional<Money>()), QStringLiteral("\u2014"));
        QCOMPARE(display::money(std::optional(Money::fromMajor(7))), QStringLiteral("PKR 7.00"));
    }

    void datesHaveOneFormPerKind_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("timestamp");
        // A bare day counts as local midnight, so its timestamp form shows 00:00 and the date does
        // not shift with the zone.
        QTest::newRow("a day") << "2026-12-16"
                               << "16-Dec-2026"
                               << "16-Dec-2026 00:00";
        QTest::newRow("a local time") << "2026-03-05T08:05:00"
                                      << "05-Mar-2026"
                                      << "05-Mar-2026 08:05";
        // 20:00 UTC is 01:00 the next day in Karachi: the office reads its own day.
        QTest::newRow("a UTC moment") << "2026-12-16T20:00:00Z"
                                      << "17-Dec-2026"
                                      << "17-Dec-2026 01:00";
        // Text that cannot be read as a date comes back unchanged from both functions, so the user
        // still sees what the server sent.
        QTest::newRow("not a date") << "soon"
                                    << "soon"
                                    << "soon";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void datesHaveOneFormPerKind() {
        QFETCH(QString, server);
        QFETCH(QString, day);
        QFETCH(QString, timestamp);
        QCOMPARE(display::day(server), day);
        QCOMPARE(display::timestamp(server), timestamp);
    }

    // A clock time is the local hour and minute, two digits each.
    void timeIsTheLocalClock() {
        // A QDateTime built without a time spec is local, so 9:05 passes through unshifted and
        // only gains its leading zero.
        QCOMPARE(display::time(QDateTime(QDate(2026, 3, 4), QTime(9, 5))), QStringLiteral("09:05"));
        // 20:00 UTC plus five hours passes midnight and reads 01:00.
        QCOMPARE(display::time(QDateTime(QDate(2026, 12, 16), QTime(20, 0), Qt::UTC)),
                 QStringLiteral("01:00"));
    }

    void dayWithWeekdayNamesTheDay() {
        QCOMPARE(display::dayWithWeekday(QDate(2026, 12, 16)), QStringLiteral("Wed, 16-Dec-2026"));
        QCOMPARE(display::dayWithWeekday(QDate(2026, 3, 15)), QStringLiteral("Sun, 15-Mar-2026"));
        QCOMPARE(display::month(QDate(2026, 12, 16)), QStringLiteral("December 2026"));
        QCOMPARE(display::day(QDate(2025, 3, 5)), QStringLiteral("05-Mar-2025"));
        // An invalid date gives an empty text rather than a placeholder.
        QCOMPARE(display::day(QDate()), QString());
    }

    void pluralsAgreeWithTheirNumbers_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("singular");
        QTest::addColumn<QString>("plural");
        QTest::addColumn<QString>("expected");
        // An empty plural column asks for the regular form, the singular with an "s" added: 2
        // gives "2 days", while 1 leaves the word as it is.
        QTest::newRow("one day") << qint64(1) << "day"
                                 << ""
                                 << "1 day";
        QTest::newRow("two days") << qint64(2) << "day"
                                  << ""
                                  << "2 days";
        // Zero takes the plural; only 1 is singular.
        QTest::newRow("no days") << qint64(0) << "day"
                                 << ""
                                 << "0 days";
        QTest::newRow("one transaction") << qint64(1) << "transaction"
                                         << ""
                                         << "1 transaction";
        // Adding an "s" would give "Branchs", so an irregular plural is passed in full and used as
        // it stands.
        QTest::newRow("one Branch") << qint64(1) << "Branch"
                                    << "Branches"
                                    << "1 Branch";
        // The number is grouped by thousands like the money texts.
        QTest::newRow("many Branches") << qint64(12040) << "Branch"
                                       << "Branches"
                                       << "12,040 Branches";
    }
    void pluralsAgreeWithTheirNumbers() {
        QFETCH(qint64, value);
        QFETCH(QString, singular);
        QFETCH(QString, plural);
        QFETCH(QString, expected);
        QCOMPARE(display::counted(value, singular, plural), expected);
    }

    void prefixesNeverDouble_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare number") << "Fine #"
                                     << "17"
                                     << "Fine #17";
        // An id that already carries a letter code makes the word in the prefix redundant: "Fine
        // #" shrinks to "#", giving "#FIN-0004" instead of "Fine #FIN-0004".
        QTest::newRow("id names its kind") << "Fine #"
                                           << "FIN-0004"
                                           << "#FIN-0004";
        QTest::newRow("payment id") << "Payment #"
                                    << "PAY-2026-0012"
                                    << "#PAY-2026-0012";
        QTest::newRow("already marked") << "#"
                                        << "#FIN-0004"
                                        << "#FIN-0004";
        // The id brings its own mark, so neither the word nor a second "#" is added.
        QTest::newRow("marked, with a word") << "Fine #"
                                             << "#FIN-0004"
                                             << "#FIN-0004";
        // The prefix is recognised whatever its case, and the id keeps its own spelling: "inv-7"
        // does not become "INV-inv-7" or "INV-7".
        QTest::newRow("code prefix present") << "INV-"
                                             << "inv-7"
                                             << "inv-7";
        QTest::newRow("code prefix added") << "INV-"
                                           << "7"
                                           << "INV-7";
        QTest::newRow("hash before a code") << "#"
                                            << "FIN-0004"
                                            << "#FIN-0004";
        // An id of blanks counts as missing and yields an empty text, so no bare "Fine #" is left
        // on screen.
        QTest::newRow("blank id") << "Fine #"
                                  << "  "
                                  << "";
    }
    void prefixesNeverDouble() {
        QFETCH(QString, prefix);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(display::recordId(prefix, id), expected);
    }

    void statusCodesReadAsWords() {
        // Underscores turn into blanks and only the first letter of the whole text is a capital,
        // so the second word is lowered: "UNDER_REVIEW" gives "Under review".
        QCOMPARE(display::statusWords(u"UNDER_REVIEW"), QStringLiteral("Under review"));
        QCOMPARE(display::statusWords(u"NEEDS_INFORMATION"), QStringLiteral("Needs information"));
        QCOMPARE(display::statusWords(u"approved"), QStringLiteral("Approved"));
        QCOMPARE(display::statusWords(u""), QString());
    }
};

QTEST_GUILESS_MAIN(TestDisplayText)
#include "tst_DisplayText.moc"
