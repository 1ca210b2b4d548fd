#include "ui/theme/AppIcons.h"

#include <QApplication>
#include <QFontDatabase>
#include <QRawFont>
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
};

QTEST_MAIN(AppIconsTest)
#include "tst_AppIcons.moc"
