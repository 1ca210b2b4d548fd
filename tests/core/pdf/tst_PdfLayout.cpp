/*
 * Checks PDF text encoding, font metrics, layout and page rendering at two levels. Measurement
 * tests build element trees and ask them for heights and widths directly, with expected values
 * derived from the line height and font metrics rather than fixed numbers. Rendering tests turn a
 * tree into document bytes, through singlePage or renderFlow, and read the text back with
 * PdfProbe, so they judge what a reader of the finished PDF would find. Each test builds its own
 * elements and documents, so the tests can run in any order.
 */
#include "core/pdf/PdfLayout.h"
#include "support/PdfProbe.h"

#include <QRegularExpression>
#include <QTest>
#include <algorithm>

using namespace pdf;

namespace {

// A label beside its value, the value giving way when the row is tight.
RowItem labelValueItem(const QString& label, const QString& value) {
    return RowItem(row({rigid(text(label)), text(value)}), 0, true);
}

// Goes through the real single-page renderer and serializer, so a probe sees the body after
// layout, with 50 points kept free on each side.
QByteArray singlePage(const ElementPtr& body, QSizeF size = kA4Portrait) {
    Document document;
    renderSinglePage(document, size, Insets::all(50), body);
    return document.toBytes();
}

} // namespace

class PdfLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodesWinAnsiAndMarksWhatItCannotShow_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("ascii") << "Fee 100" << QByteArray("Fee 100");
        QTest::newRow("latin-1 middle dot") << QString::fromUtf16(u"A \u00B7 B") << QByteArray("A \xB7 B");
        // The euro sign, dash and curly quotes have code points above 255 but single bytes between
        // 0x80 and 0x9F here, so copying the low byte of each character would fail. The letter x
        // is no hex digit, so it ends the escape before it.
        QTest::newRow("windows-1252 extras")
            << QString::fromUtf16(u"\u20AC \u2014 \u201Cx\u201D") << QByteArray("\x80 \x97 \x93x\x94");
        QTest::newRow("arabic script") << QString::fromUtf16(u"\u062E\u0627\u0646") << QByteArray("???");
        QTest::newRow("astral character is one mark")
            << QString::fromUtf16(u"a\U0001F600b") << QByteArray("a?b");
        // The length 5 is stated because the embedded null would otherwise end the string after
        // "b". A tab becomes a blank, while the null gets the mark.
        QTest::newRow("controls") << QString::fromUtf16(u"a\tb\u0000c", 5) << QByteArray("a b?c");
        // The pair \r\n must count as one break: converting each character separately would put an
        // empty line between "a" and "b".
        QTest::newRow("line breaks") << QString::fromUtf16(u"a\r\nb\rc\nd") << QByteArray("a\nb\nc\nd");
    }
    void encodesWinAnsiAndMarksWhatItCannotShow() {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(toWinAnsi(text), expected);
    }

    void measuresWithTheStandardFontMetrics() {
        const FontMetrics& metrics = FontMetrics::instance();
        // Helvetica: "W" is 944/1000, a blank 278; the bold face is wider.
        QCOMPARE(metrics.width(FontFace::Regular, QByteArray("W"), 10), 9.44);
        QCOMPARE(metrics.width(FontFace::Regular, QByteArray(" "), 10), 2.78);
        QVERIFY(metrics.width(FontFace::Bold, QByteArray("Receipt"), 9) >
                metrics.width(FontFace::Regular, QByteArray("Receipt"), 9));
    }

    void wrapsTextAtBlanksAndInsideLongWords() {
        const TextStyle style{10};
        const ElementPtr words = text(QStringLiteral("alpha beta gamma delta"), style);
        const double oneLine = style.lineHeight();
        QCOMPARE(words->heightFor(1000), oneLine);
        // A width exactly equal to the natural one must still hold the line, so rounding in the
        // fit check must not cause a wrap.
        QCOMPARE(words->heightFor(words->naturalWidth()), oneLine);
        // With Helvetica's regular widths the text is about 107 points long, so this width is
        // about 74. "alpha beta" takes 47 and adding "gamma" would need 83, so the second line
        // starts there; "gamma delta" needs 58 and fits.
        QCOMPARE(words->heightFor(words->naturalWidth() / 2 + 20), 2 * oneLine);
        const ElementPtr word = text(QStringLiteral("Supercalifragilistic"), style);
        // Three lines of a third each would have to be filled exactly. Cuts fall between letters
        // and leave gaps, so more lines are allowed, but never fewer.
        QVERIFY(word->heightFor(word->naturalWidth() / 3) >= 3 * oneLine);
        // A word carried over after a blank is cut again when it is still too wide ("i W" fits
        // 15 pt at 10 pt, "WW" does not).
        QCOMPARE(text(QStringLiteral("i WW"), style)->heightFor(15), 3 * oneLine);
        QCOMPARE(text(QStringLiteral("one\ntwo"), style)->heightFor(1000), 2 * oneLine);
        // Empty text still takes up one line, so a blank value does not collapse its row.
        QCOMPARE(text(QString(), style)->heightFor(1000), oneLine);

        // Wrapped text keeps every word.
        const PdfProbe probe(singlePage(column({sized(words, 60)}, CrossAlign::Start)));
        // Wrapping puts line breaks between the words; simplified() turns them into single blanks.
        const QString shown = probe.text(0).simplified();
        for (const char* word : {"alpha", "beta", "gamma", "delta"})
            QVERIFY2(shown.contains(QLatin1String(word)), qPrintable(shown));
    }

    void rowsShareWidthByWeightAndShrinkWhenTooWide() {
        // The only blank is in the middle, so the text wraps into two nearly equal halves.
        const ElementPtr longText = text(QString(40, u'x') + u' ' + QString(40, u'y'));
        const double natural = longText->naturalWidth();
        // Two natural items that do not fit: the shrinking one wraps, the rigid one keeps its line.
        const ElementPtr tight = row({rigid(text(QStringLiteral("Label:"))), longText});
        // The row is as wide as the long text alone, so the label's share forces that text to
        // break at its blank.
        QCOMPARE(tight->heightFor(natural), 2 * TextStyle{}.lineHeight());
        QCOMPARE(tight->heightFor(natural * 2), TextStyle{}.lineHeight());
        // Weighted items ignore their natural width.
        const ElementPtr shared = row({weighted(longText, 1), weighted(text(QStringLiteral("z")), 1)});
        // Equal weights give each item natural + 0.5, just enough for one line; at natural width
        // each gets only half, and the long text must wrap.
        QCOMPARE(shared->heightFor(natural * 2 + 1), TextStyle{}.lineHeight());
        QVERIFY(shared->heightFor(natural) > TextStyle{}.lineHeight());
    }

    void scalesTableColumnsToTheWidth() {
        // Natural widths 100 (stated) and "abc" + 10: the table fills whatever width it gets.
        const ElementPtr grid = table({{100.0, Align::Left}, {std::nullopt, Align::Right}},
                                      std::vector<TableCell>{QStringLiteral("A"), QStringLiteral("abc")},
                                      {TableRow{{QStringLiteral("1"), QStringLiteral("2")}}});
        // The heading is measured in bold at 9 points; being wider than the "2" below it, it
        // decides the column's width.
        const double textWidth = FontMetrics::instance().width(FontFace::Bold, QByteArray("abc"), 9);
        QCOMPARE(grid->naturalWidth(), 100 + textWidth + 10);
        const double rowHeight = TextStyle{}.lineHeight() + 10;
        QCOMPARE(grid->heightFor(500), 2 * rowHeight);
        // Heading and first row form one slice, which is what keeps a page break from falling
        // between them.
        QCOMPARE(grid->sliceHeights(500), (std::vector<double>{2 * rowHeight}));
    }

    // Narrower than natural, a table's columns and a row's items give up the room beyond their
    // widest word first: headings wrap between words ("Admission" over "#"), never inside one
    // ("Prese" over "nt"), and a short value beside a long one stays whole.
    void shrinkingKeepsWordsWholeWhileTheyFit() {
        const QString name =
            QStringLiteral("Muhammad Abdullah Bin Khalid Rehman Siddiqui of the Morning Shift");
        std::vector<TableRow> rows;
        for (int i = 0; i < 3; ++i)
            rows.push_back(TableRow{{name, QStringLiteral("P"), QStringLiteral("12")}});
        const ElementPtr grid =
            table({{std::nullopt, Align::Left}, {std::nullopt, Align::Center}, {std::nullopt, Align::Center}},
                  std::vector<TableCell>{QStringLiteral("Student Name"), QStringLiteral("Present"),
                                         QStringLiteral("Admission #")},
                  rows);
        const double width = grid->minimumWidth() + 20;
        // Guards the test itself: at natural width or more nothing would shrink, and the word
        // checks below would prove nothing.
        QVERIFY(width < grid->naturalWidth());
        const ElementPtr line = row({labelValueItem(QStringLiteral("Student Name:"), name),
                                     labelValueItem(QStringLiteral("Roll Number:"), QStringLiteral("All"))},
                                    MainAlign::SpaceBetween);
        const PdfProbe probe(singlePage(column({sized(grid, width), sized(line, 200)}, CrossAlign::Start)));
        const QStringList lines = probe.text(0).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const char* word : {"Present", "Admission", "All"}) {
            const bool whole = std::any_of(lines.cbegin(), lines.cend(), [word](const QString& shown) {
                // Splitting at everything but letters and "#" compares whole words: "Prese" and
                // "nt" on separate lines do not match "Present", which a plain substring search
                // over joined text could miss.
                static const QRegularExpression between(QStringLiteral("[^A-Za-z#]+"));
                return shown.split(between, Qt::SkipEmptyParts).contains(QLatin1String(word));
            });
            QVERIFY2(whole,
                     qPrintable(word + QStringLiteral(" is cut: ") + lines.join(QStringLiteral(" | "))));
        }
    }

    void shrinksTallSinglePagesInsteadOfCuttingThemOff() {
        std::vector<ElementPtr> lines;
        // At 12 points each, 120 lines need at least 1440 points, while an A4 page is about 842
        // high.
        for (int i = 1; i <= 120; ++i)
            lines.push_back(text(QStringLiteral("Line %1").arg(i), {12}));
        const PdfProbe probe(singlePage(column(std::move(lines))));
        QCOMPARE(probe.pageCount(), 1);
        QVERIFY(probe.text(0).contains(QStringLiteral("Line 1\n")) ||
                probe.text(0).contains(QStringLiteral("Line 1\r")));
        QVERIFY(probe.text(0).contains(QStringLiteral("Line 120")));
    }

    void flowsSlicesOverPagesWithHeaderAndFooterOnEach() {
        std::vector<TableRow> rows;
        // Padding to three digits keeps the counts exact: "Row 1" would also be found in "Row 10"
        // and "Row 100".
        for (int i = 1; i <= 100; ++i)
            rows.push_back({{QStringLiteral("Row %1").arg(i, 3, 10, QChar(u'0'))}});
        const ElementPtr body =
            column({text(QStringLiteral("Intro")),
                    table({{std::nullopt, Align::Left}}, std::vector<TableCell>{QStringLiteral("Heading")},
                          std::move(rows))});
        Document document;
        const int pages = renderFlow(
            document, kA4Portrait, Insets::all(50), [](int, int) { return text(QStringLiteral("Top")); },
            [](int page, int count) { return text(QStringLiteral("Page %1 of %2").arg(page).arg(count)); },
            body);
        const PdfProbe probe(document.toBytes());
        QCOMPARE(probe.pageCount(), pages);
        // With a single page, the header and footer checks would pass without any page break
        // having happened.
        QVERIFY(pages >= 2);
        // Unlike the page header, the table's heading is not repeated on later pages.
        QCOMPARE(probe.count(QStringLiteral("Heading")), 1);
        QCOMPARE(probe.count(QStringLiteral("Top")), pages);
        for (int i = 1; i <= 100; ++i)
            QCOMPARE(probe.count(QStringLiteral("Row %1").arg(i, 3, 10, QChar(u'0'))), 1);
        for (int page = 0; page < pages; ++page)
            QVERIFY(probe.text(page).contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages)));
        // The heading row never ends a page alone.
        QVERIFY(probe.text(0).contains(QStringLiteral("Row 001")));
    }

    void reportsWriterErrors() {
        Document document;
        // A page of zero size is refused by the writer; the document must not be handed out.
        document.addPage(QSizeF(0, 0));
        // The zero-sized page is added without an exception; the failure surfaces only when the
        // bytes are requested.
        QVERIFY_THROWS_EXCEPTION(PdfException, document.toBytes());
    }
};

QTEST_MAIN(PdfLayoutTest)
#include "tst_PdfLayout.moc"
