/*
 * Measures whether text colours stand out enough from the ground behind them, with 4.5:1 as the
 * limit for ordinary text and 3:1 for disabled text. One test passes single colours through
 * readableink::on() and checks the ink it returns. Another takes the two themes' own colours and
 * palettes as they are and measures each pairing. The last pins contrast() at both ends of its
 * scale, which the limits in the other two rest on.
 */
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
        // The same kind of ink can pass on one card and fail on the other, so each row names its
        // ground. The grey 0x424242 on the dark card 0x262626 is only about 1.5:1 and has to
        // become lighter.
        QTest::newRow("red balance, dark card") << QColor(0xC6, 0x28, 0x28) << darkCard << false;
        QTest::newRow("blue leave key, dark card") << QColor(0x15, 0x65, 0xC0) << darkCard << false;
        QTest::newRow("grey chip label, dark card") << QColor(0x42, 0x42, 0x42) << darkCard << false;
        QTest::newRow("amber late key, light card") << QColor(0xF5, 0x9E, 0x0B) << lightCard << false;
        // White is about 2.1:1 on this amber and cannot get any lighter, so the ink has to turn
        // dark instead.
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
        // hslHue() is -1 for greys, which have no hue to keep, and an ink pushed all the way to
        // white or black has lost its own. The two degrees leave room for rounding in the
        // conversion.
        if (ink.hslHue() >= 0 && read != QColor(Qt::white) && read != QColor(Qt::black))
            QVERIFY(qAbs(read.hslHue() - ink.hslHue()) <= 2); // the same colour, lighter or darker
    }

    // Every ink role of a theme reads at 4.5:1 on every ground it is drawn on, in both themes.
    void themeInksReadOnThemeGrounds() {
        for (const ThemeColors& c : {AppTheme::lightColors(), AppTheme::darkColors()}) {
            const QList<std::pair<QString, QColor>> inks{
                {"text", c.text},       {"muted", c.textMuted},  {"secondary", c.textSecondary},
                {"primary", c.primary}, {"error", c.error},      {"success", c.success},
                {"warning", c.warning}, {"nav", c.navUnselected}};
            const QList<std::pair<QString, QColor>> grounds{
                {"card", c.card},
                {"surface", c.surface},
                {"page", c.scaffold},
                {"app bar", c.appBar},
                {"input", c.inputFill},
                {"navigation", c.navBackground},
                {"alternate row", AppTheme::paletteFor(c).color(QPalette::AlternateBase)}};
            QList<std::tuple<QString, QColor, QColor>> pairs;
            // Crosses 8 inks with 7 grounds for 56 pairs; the four special pairs added below bring
            // each theme to 60.
            for (const auto& [inkName, ink] : inks) {
                for (const auto& [groundName, ground] : grounds)
                    pairs.append({inkName + QStringLiteral(" on ") + groundName, ink, ground});
            }
            pairs.append({"on primary", c.onPrimary, c.primary});
            pairs.append({"on selection", c.onPrimaryContainer, c.primaryContainer});
            pairs.append({"muted on selection", c.textMuted, c.primaryContainer});
            const QPalette palette = AppTheme::paletteFor(c);
            pairs.append(
                {"tooltip", palette.color(QPalette::ToolTipText), palette.color(QPalette::ToolTipBase)});
            // Failures are gathered first, so that one run names every faint pair of the theme and
            // not just the first.
            QStringList faint;
            for (const auto& [what, ink, ground] : pairs) {
                if (readableink::contrast(ink, ground) < 4.5)
                    faint << QStringLiteral("%1 (%2): %3 on %4 is %5:1")
                                 .arg(what, c.dark ? "dark" : "light", ink.name(), ground.name())
                                 .arg(readableink::contrast(ink, ground), 0, 'f', 2);
            }
            QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
            // A disabled text still reads, if less strongly than an enabled one.
            const QColor disabled =
                readableink::over(palette.color(QPalette::Disabled, QPalette::Text), c.card);
            // What is measured is the result of over() for the disabled ink and the card, not the
            // palette's raw colour.
            QVERIFY(readableink::contrast(disabled, c.card) >= 3.0);
        }
    }

    void contrastIsTheUsualRatio() {
        // Black on white is (1 + 0.05) / (0 + 0.05) = 21. Multiplying by ten and rounding to 210
        // keeps a tiny floating-point error from failing the test. A colour on itself divides
        // equal values and gives 1.
        QCOMPARE(qRound(readableink::contrast(Qt::black, Qt::white) * 10), 210);
        QCOMPARE(readableink::contrast(Qt::red, Qt::red), 1.0);
    }
};

// Runs with a QCoreApplication only, so nothing called from here may need a window, a font or a
// pixmap.
QTEST_GUILESS_MAIN(TestReadableInk)
#include "tst_ReadableInk.moc"
