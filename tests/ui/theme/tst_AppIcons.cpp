#include "ui/theme/AppIcons.h"

#include <QApplication>
#include <QFontDatabase>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

class AppIconsTest : public QObject {
    Q_OBJECT

private slots:
    // Fontconfig also lists the filled icon font as WOFF2, which would be Brotli-decoded whenever the
    // process loads it; the TrueType face must be the one drawn. A WOFF2 decoder marks the faces it
    // rebuilds in bit 11 of head.flags.
    void filledIconsAreDrawnFromTheTrueTypeFace() {
        const QString name = QStringLiteral("home");
        const QFont font = AppIcons::iconFont(name, 24);
        if (!QFontDatabase::families().contains(font.family()))
            QSKIP("This machine has no filled icon font");
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.supportsCharacter(AppIcons::glyph(name).at(0)));
        const QByteArray head = raw.fontTable("head");
        QVERIFY(head.size() >= 18);
        const auto flags = qFromBigEndian<quint16>(head.constData() + 16);
        QCOMPARE(flags & 0x0800, 0);
    }

    // The icon is drawn when a size is asked for, square and centred in the pixmap.
    void appIconIsDrawnAtTheSizeAskedFor_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << QSize(16, 16);
        QTest::newRow("large") << QSize(256, 256);
        QTest::newRow("wide") << QSize(96, 32);
    }
    void appIconIsDrawnAtTheSizeAskedFor() {
        QFETCH(QSize, size);
        const QImage image = AppIcons::appIcon().pixmap(size).toImage();
        QCOMPARE(image.size(), size);
        QVERIFY(qAlpha(image.pixel(size.width() / 2, size.height() / 2)) > 0);
        if (size.width() > size.height())
            QCOMPARE(qAlpha(image.pixel(1, size.height() / 2)), 0);
    }

    // A tab strip that has dropped its icons still asks for them at no size: nothing is drawn, so no
    // painter is opened on an empty pixmap (which warns at every paint).
    void noSizeDrawsNothing() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QPainter")));
        QVERIFY(AppIcons::icon(QStringLiteral("close"), ThemedColour::fixed(Qt::black))
                    .pixmap(QSize(0, 0))
                    .isNull());
        QVERIFY(AppIcons::appIcon().pixmap(QSize(0, 14)).isNull());
    }
};

QTEST_MAIN(AppIconsTest)
#include "tst_AppIcons.moc"
