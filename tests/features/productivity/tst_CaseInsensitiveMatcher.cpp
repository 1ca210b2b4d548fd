/*
 * Checks a matcher that holds one needle and looks for it, ignoring case, in a text handed over in
 * pieces. Every data row is put to two judges, Qt's own search on the joined parts and then the
 * matcher on the separate views, and both must give the expected answer. A second test keeps one
 * matcher through several calls, because its buffer carries over between them.
 */
#include "features/productivity/services/CaseInsensitiveMatcher.h"

#include <QTest>

class CaseInsensitiveMatcherTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row also holds against QString::contains with Qt::CaseInsensitive, whose answers the
    // search gave before the matcher.
    void agreesWithQtsCaseInsensitiveSearch_data() {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<bool>("expected");

        QTest::newRow("ASCII capitals") << "asha r" << QStringList{"ASHA", " ", "Rao"} << true;
        QTest::newRow("needle across the parts") << "ha ra" << QStringList{"Asha", " ", "Rao"} << true;
        QTest::newRow("no match") << "zzz" << QStringList{"Asha", " ", "Rao"} << false;
        QTest::newRow("needle longer than the text")
            << "asha rao!" << QStringList{"Asha", " ", "Rao"} << false;
        QTest::newRow("admission number") << "adm-000" << QStringList{"ADM-00042"} << true;
        QTest::newRow("empty text") << "a" << QStringList{""} << false;
        QTest::newRow("Latin-1 letters")
            << QString::fromUtf8("öztürk") << QStringList{QString::fromUtf8("Ünal ÖZTÜRK")} << true;
        QTest::newRow("Greek final sigma folds to sigma")
            << QString::fromUtf8("σοφια") << QStringList{QString::fromUtf8("ΣΟΦΙΑ")} << true;
        QTest::newRow("Cyrillic") << QString::fromUtf8("иван") << QStringList{QString::fromUtf8("ИВАНОВ")}
                                  << true;
        // U+10428 and U+10400 take two UTF-16 units each, so folding one unit at a time would miss
        // this match.
        QTest::newRow("letters outside the basic plane")
            << QString::fromUtf8("\U00010428x") << QStringList{QString::fromUtf8("\U00010400X")} << true;
        QTest::newRow("Kelvin sign") << "k" << QStringList{QString::fromUtf8("\u212A")} << true;
        QTest::newRow("dotted capital I stays apart from i")
            << "i" << QStringList{QString::fromUtf8("\u0130")} << false;
    }
    void agreesWithQtsCaseInsensitiveSearch() {
        QFETCH(QString, needle);
        QFETCH(QStringList, parts);
        QFETCH(bool, expected);
        QCOMPARE(parts.join(QString()).contains(needle, Qt::CaseInsensitive), expected);

        CaseInsensitiveMatcher matcher(needle);
        // The views point into parts, which has to stay alive and unchanged until isIn has run.
        QList<QStringView> views(parts.cbegin(), parts.cend());
        bool found = false;
        // A braced list has its length fixed in the source, so each part count needs a call of its
        // own; a row with two parts would end in QFAIL.
        switch (views.size()) {
        case 1:
            found = matcher.isIn({views[0]});
            break;
        case 3:
            found = matcher.isIn({views[0], views[1], views[2]});
            break;
        default:
            QFAIL("rows hold one or three parts");
        }
        QCOMPARE(found, expected);
    }

    // The buffer is reused: a long text followed by a short one must not leave the long one's tail.
    void aShorterTextAfterALongerOneIsReadAlone() {
        CaseInsensitiveMatcher matcher(u"tail");
        QVERIFY(matcher.isIn({u"A very long name with a TAIL"}));
        QVERIFY(!matcher.isIn({u"Short"}));
        // Neither piece holds the needle alone; it is found only when "Ta" and "il" are read as
        // one text.
        QVERIFY(matcher.isIn({u"Ta", u"il"}));
    }
};

QTEST_GUILESS_MAIN(CaseInsensitiveMatcherTest)
#include "tst_CaseInsensitiveMatcher.moc"
