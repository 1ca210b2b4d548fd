#include "core/utils/IsoDateTime.h"

#include <QtTest>

class TestIsoDateTime : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: not a date-time
        const QDate d(2026, 3, 1);
        QTest::newRow("utc") << "2026-03-01T08:30:00Z" << QDateTime(d, QTime(8, 30), Qt::UTC);
        QTest::newRow("microseconds")
            << "2026-03-01T08:30:00.123456Z" << QDateTime(d, QTime(8, 30, 0, 123), Qt::UTC);
        QTest::newRow("offset") << "2026-03-01T13:30:00+05:00" << QDateTime(d, QTime(8, 30), Qt::UTC);
        QTest::newRow("compact negative offset")
            << "2026-03-01T05:30:00-0300" << QDateTime(d, QTime(8, 30), Qt::UTC);
        QTest::newRow("blank separator, local")
            << "2026-03-01 08:30:00" << QDateTime(d, QTime(8, 30), Qt::LocalTime);
        QTest::newRow("date only") << "2026-03-01" << QDateTime(d, QTime(0, 0), Qt::LocalTime);
        QTest::newRow("words") << "yesterday" << QDateTime();
        QTest::newRow("bad month") << "2026-13-01T00:00:00" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = readIsoDateTime(text);
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed) {
            QCOMPARE(*parsed, expected);
            QCOMPARE(parsed->timeSpec(), expected.timeSpec());
        }
    }
};

QTEST_GUILESS_MAIN(TestIsoDateTime)
#include "tst_IsoDateTime.moc"
