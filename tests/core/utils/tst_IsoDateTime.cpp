/*
 * Feeds readIsoDateTime a table of accepted and refused texts and compares both the moment and the
 * time spec of the answer. Accepted texts with a "Z" or an offset come back in UTC, those without
 * one in local time. An invalid QDateTime in the table means that the reader must return no value.
 */
#include "core/utils/IsoDateTime.h"

#include <QTest>

class TestIsoDateTime : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: not a date-time
        const QDate d(2026, 3, 1);
        QTest::newRow("utc") << "2026-03-01T08:30:00Z" << QDateTime(d, QTime(8, 30), Qt::UTC);
        // Precision ends at milliseconds: .123456 comes out as 123 ms.
        QTest::newRow("microseconds")
            << "2026-03-01T08:30:00.123456Z" << QDateTime(d, QTime(8, 30, 0, 123), Qt::UTC);
        // The offset is subtracted to reach UTC: 13:30 minus 5:00 is 08:30. A negative one is
        // added, as in the next row, where 05:30 plus 3:00 is again 08:30.
        QTest::newRow("offset") << "2026-03-01T13:30:00+05:00" << QDateTime(d, QTime(8, 30), Qt::UTC);
        QTest::newRow("compact negative offset")
            << "2026-03-01T05:30:00-0300" << QDateTime(d, QTime(8, 30), Qt::UTC);
        QTest::newRow("blank separator, local")
            << "2026-03-01 08:30:00" << QDateTime(d, QTime(8, 30), Qt::LocalTime);
        QTest::newRow("date only") << "2026-03-01" << QDateTime(d, QTime(0, 0), Qt::LocalTime);
        QTest::newRow("no seconds") << "2026-03-01T08:30Z" << QDateTime(d, QTime(8, 30), Qt::UTC);
        // Fraction digits count from the point, so .5 is 500 ms, not 5 ms.
        QTest::newRow("one fraction digit")
            << "2026-03-01T08:30:00.5Z" << QDateTime(d, QTime(8, 30, 0, 500), Qt::UTC);
        QTest::newRow("comma fraction, local")
            << "2026-03-01T08:30:00,25" << QDateTime(d, QTime(8, 30, 0, 250), Qt::LocalTime);
        QTest::newRow("lower-case z") << "2026-03-01T08:30:00z" << QDateTime(d, QTime(8, 30), Qt::UTC);
        QTest::newRow("hours-only offset") << "2026-03-01T03:30:00-05" << QDateTime(d, QTime(8, 30), Qt::UTC);
        // 02:00 minus 5:30 falls on the day before at 20:30, and since 2026 is no leap year that
        // day is 28 February.
        QTest::newRow("offset crosses the day")
            << "2026-03-01T02:00:00+05:30" << QDateTime(QDate(2026, 2, 28), QTime(20, 30), Qt::UTC);
        QTest::newRow("surrounding blanks") << "  2026-03-01T08:30:00Z\n"
                                            << QDateTime(d, QTime(8, 30), Qt::UTC);
        QTest::newRow("leap day") << "2024-02-29"
                                  << QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::LocalTime);
        QTest::newRow("words") << "yesterday" << QDateTime();
        QTest::newRow("bad month") << "2026-13-01T00:00:00" << QDateTime();
        QTest::newRow("no leap day") << "2026-02-29" << QDateTime();
        // Hour 24 is refused rather than rolled over to midnight of the next day.
        QTest::newRow("hour 24") << "2026-03-01T24:00:00Z" << QDateTime();
        QTest::newRow("leap second") << "2026-03-01T23:59:60Z" << QDateTime();
        QTest::newRow("short year") << "26-03-01" << QDateTime();
        QTest::newRow("one-digit month") << "2026-3-01" << QDateTime();
        QTest::newRow("hour without minutes") << "2026-03-01T08" << QDateTime();
        QTest::newRow("empty fraction") << "2026-03-01T08:30:00.Z" << QDateTime();
        QTest::newRow("offset hours 24") << "2026-03-01T08:30:00+24:00" << QDateTime();
        QTest::newRow("offset minutes 60") << "2026-03-01T08:30:00+05:60" << QDateTime();
        QTest::newRow("colon without minutes") << "2026-03-01T08:30:00+05:" << QDateTime();
        QTest::newRow("trailing text") << "2026-03-01T08:30:00Z tomorrow" << QDateTime();
        // These are Arabic-Indic digits spelling 2026. Unicode classes them as digits, so a check
        // with QChar::isDigit would let them through; only 0 to 9 may count.
        QTest::newRow("other digits") << QString::fromUtf8("\u0662\u0660\u0662\u0666-03-01") << QDateTime();
        QTest::newRow("slashes") << "2026/03/01" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = readIsoDateTime(text);
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed) {
            QCOMPARE(*parsed, expected);
            // QDateTime's == compares moments, not specs. On a machine running in UTC a local
            // result would equal a UTC one, so the spec needs its own check.
            QCOMPARE(parsed->timeSpec(), expected.timeSpec());
        }
    }
};

QTEST_GUILESS_MAIN(TestIsoDateTime)
#include "tst_IsoDateTime.moc"
