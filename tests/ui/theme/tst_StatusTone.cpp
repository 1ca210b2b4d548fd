/*
 * Covers the two steps from a status word to a coloured chip: the word gives a meaning, and the
 * meaning with a theme gives an ink and a ground. The colour test walks kStatusMeanings in both
 * themes, so a meaning added to that list is measured without a change here. The word test is a
 * table of expected meanings and needs no theme.
 */
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/StatusTone.h"

#include <QSet>
#include <QTest>

// Lets the test table hold a StatusMeaning in its column and QFETCH read it back.
Q_DECLARE_METATYPE(StatusMeaning)

class TestStatusTone : public QObject {
    Q_OBJECT

private slots:
    // Each meaning's ink reads on its chip and on every ground of its theme a status shows on.
    void everyToneReadsInBothThemes() {
        for (const ThemeColors& theme : {AppTheme::lightColors(), AppTheme::darkColors()}) {
            // The sets are made anew for each theme, so light and dark may share a colour, but two
            // meanings within one theme may not. rgb() leaves out alpha, so colours that differ
            // only in transparency count as the same and leave the set one short.
            QSet<QRgb> inks;
            QSet<QRgb> grounds;
            for (StatusMeaning meaning : kStatusMeanings) {
                const StatusTone tone = statusTone(meaning, theme);
                inks.insert(tone.ink.rgb());
                grounds.insert(tone.ground.rgb());
                for (const QColor& ground : {tone.ground, theme.card, theme.surface, theme.scaffold}) {
                    const double ratio = readableink::contrast(tone.ink, ground);
                    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2 (%3, %4): %5")
                                                          .arg(tone.ink.name(), ground.name())
                                                          .arg(int(meaning))
                                                          .arg(theme.dark ? "dark" : "light")
                                                          .arg(ratio)));
                }
            }
            // One colour per meaning: no two meanings share an ink or a chip.
            QCOMPARE(inks.size(), qsizetype(kStatusMeanings.size()));
            QCOMPARE(grounds.size(), qsizetype(kStatusMeanings.size()));
        }
    }

    void statusWordsMapToTheirMeaning_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<StatusMeaning>("meaning");
        QTest::newRow("SUBMITTED") << "SUBMITTED" << StatusMeaning::Pending;
        QTest::newRow("UNDER_REVIEW") << "UNDER_REVIEW" << StatusMeaning::Pending;
        // Neither letter case nor underscore against space matters: this gives the same meaning as
        // "UNDER_REVIEW".
        QTest::newRow("Under review") << "Under review" << StatusMeaning::Pending;
        QTest::newRow("NEEDS_INFORMATION") << "NEEDS_INFORMATION" << StatusMeaning::NeedsAction;
        QTest::newRow("approved") << "approved" << StatusMeaning::Success;
        QTest::newRow("REJECTED") << "REJECTED" << StatusMeaning::Refused;
        QTest::newRow("ACTIVE") << "ACTIVE" << StatusMeaning::Success;
        QTest::newRow("TRANSFERRED") << "TRANSFERRED" << StatusMeaning::Neutral;
        QTest::newRow("SUSPENDED") << "SUSPENDED" << StatusMeaning::Refused;
        QTest::newRow("PENDING") << "PENDING" << StatusMeaning::Pending;
        QTest::newRow("OVERDUE") << "OVERDUE" << StatusMeaning::NeedsAction;
        QTest::newRow("PAID") << "PAID" << StatusMeaning::Success;
        // The word "Paid" within a longer status must not be enough to make it a Success.
        QTest::newRow("Partially Paid") << "Partially Paid" << StatusMeaning::Pending;
        // A word the mapping does not know gets the Neutral meaning instead of failing, and so
        // does a blank one.
        QTest::newRow("unknown word") << "SOMETHING_NEW" << StatusMeaning::Neutral;
        QTest::newRow("blank") << " " << StatusMeaning::Neutral;
    }
    void statusWordsMapToTheirMeaning() {
        QFETCH(QString, word);
        QFETCH(StatusMeaning, meaning);
        QCOMPARE(statusMeaning(word), meaning);
    }
};

QTEST_GUILESS_MAIN(TestStatusTone)
#include "tst_StatusTone.moc"
