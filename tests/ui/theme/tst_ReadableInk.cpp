#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"

#include <QTest>

class TestReadableInk : public QObject {
    Q_OBJECT

private slots:
    // A status colour that cannot be read on its ground moves in lightness only, just far enough;
    // one that can be read stays as it was designed.
    void inkReadsOnItsGround_data() {
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<bool>("unchanged");
        const QColor darkCard = AppTheme::darkColors().card;
        const QColor lightCard = AppTheme::lightColors().card;
        QTest::newRow("red balance, dark card") << QColor(0xC6, 0x28, 0x28) << darkCard << false;
        QTest::newRow("blue leave key, dark card") << QColor(0x15, 0x65, 0xC0) << darkCard << false;
        QTest::newRow("grey chip label, dark card") << QColor(0x42, 0x42, 0x42) << darkCard << false;
        QTest::newRow("amber late key, light card") << QColor(0xF5, 0x9E, 0x0B) << lightCard << false;
        QTest::newRow("white on the amber button") << QColor(Qt::white) << QColor(0xF5, 0x9E, 0x0B) << false;
        QTest::newRow("red due date, light card") << QColor(0xD3, 0x2F, 0x2F) << lightCard << true;
        QTest::newRow("text on the light card") << AppTheme::lightColors().text << lightCard << true;
    }
    void inkReadsOnItsGround() {
        QFETCH(QColor, ink);
        QFETCH(QColor, ground);
        QFETCH(bool, unchanged);
        const QColor read = readableink::on(ink, ground);
        QVERIFY2(readableink::contrast(read, ground) >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2").arg(read.name(), ground.name())));
        QCOMPARE(read == ink, unchanged);
        if (ink.hslHue() >= 0 && read != QColor(Qt::white) && read != QColor(Qt::black))
            QVERIFY(qAbs(read.hslHue() - ink.hslHue()) <= 2); // the same colour, lighter or darker
    }

    void contrastIsTheUsualRatio() {
        QCOMPARE(qRound(readableink::contrast(Qt::black, Qt::white) * 10), 210);
        QCOMPARE(readableink::contrast(Qt::red, Qt::red), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestReadableInk)
#include "tst_ReadableInk.moc"
