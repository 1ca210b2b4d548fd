/*
 * Squeezes a card holding one long money figure to three widths and checks the text its value
 * label really paints. The widths are computed from font metrics, so each row gets the room it
 * describes whatever font is in use. Once the layout has settled, the recorded pieces are checked
 * for ellipses, for staying inside the label, for type size, for completeness and for the number
 * of lines.
 */
#include "support/PaintedTexts.h"
#include "ui/widgets/FigureCard.h"
#include "ui/widgets/FigureValue.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kFigure = QStringLiteral("PKR 49,382,680.00");

// A line break can swallow the space after "PKR", so figures are compared without whitespace.
QString withoutSpaces(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

class TestFigureCard : public QObject {
    Q_OBJECT

private slots:
    // A money figure wider than its card is read from the card's own paint: it takes smaller type
    // first, then breaks between its words, and never loses a digit to "…" or to the card's edge.
    void aWideFigureShrinksThenBreaksButIsNeverCut_data() {
        QTest::addColumn<QString>("room");
        QTest::newRow("fits in its own type") << QStringLiteral("own");
        QTest::newRow("takes smaller type") << QStringLiteral("smaller");
        QTest::newRow("breaks between words") << QStringLiteral("break");
    }
    void aWideFigureShrinksThenBreaksButIsNeverCut() {
        QFETCH(QString, room);
        FigureCard card(QStringLiteral("Total Outstanding"), QStringLiteral("payments"),
                        ThemedColour::fixed(Qt::blue), FigureCard::Look{});
        card.setFigure(kFigure);
        card.resize(600, 120);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        FigureValue& value = *card.valueLabel();
        // What the card spends on everything beside the figure. Adding it to a wanted text width
        // gives the card width, so it is measured after the card is shown and laid out.
        const int around = card.width() - value.contentsRect().width();

        const QFont own = value.font();
        QFont smallest = own;
        // The floor reckoned with is 70% of the label's own size: 20 px type goes down to 14 px.
        smallest.setPixelSize(qRound(own.pixelSize() * 0.7));
        const int whole = QFontMetrics(own).horizontalAdvance(kFigure);
        const int wholeSmallest = QFontMetrics(smallest).horizontalAdvance(kFigure);
        const int number = QFontMetrics(smallest).horizontalAdvance(QStringLiteral("49,382,680.00"));
        // With whole 160, wholeSmallest 112 and number 84, the rows get 168, 136 and 98. At 136
        // the line fits in reduced type; at 98 it fits in none, though the amount alone still
        // does.
        const int width = room == QLatin1String("own")       ? whole + 8
                          : room == QLatin1String("smaller") ? (whole + wholeSmallest) / 2
                                                             : (number + wholeSmallest) / 2;
        card.setFixedWidth(around + width);
        QTRY_COMPARE(value.contentsRect().width(), width);
        QTRY_VERIFY(value.height() >= value.heightForWidth(value.width()));

        const QList<PaintedText> pieces = paintedTexts(value);
        QVERIFY(!pieces.isEmpty());
        QString drawn;
        for (const PaintedText& piece : pieces) {
            QVERIFY2(!piece.text.contains(QChar(0x2026)), qPrintable(piece.text));
            // One pixel of slack on each side allows for fractional text positions.
            QVERIFY2(QRectF(value.contentsRect()).adjusted(-1, -1, 1, 1).contains(piece.span),
                     qPrintable(piece.text));
            drawn += piece.text;
            if (room == QLatin1String("own"))
                QCOMPARE(QFontInfo(piece.font).pixelSize(), QFontInfo(own).pixelSize());
            else
                QVERIFY2(QFontInfo(piece.font).pixelSize() < QFontInfo(own).pixelSize(),
                         qPrintable(piece.text));
        }
        QCOMPARE(withoutSpaces(drawn), withoutSpaces(kFigure));
        // One line while it fits in some type; two, "PKR" over the amount, only when none fits.
        QSet<int> lines;
        // Pieces on one line share a rounded top, so the set counts lines and not pieces.
        for (const PaintedText& piece : pieces)
            lines.insert(qRound(piece.span.top()));
        QCOMPARE(lines.size(), room == QLatin1String("break") ? 2 : 1);
    }
};

QTEST_MAIN(TestFigureCard)
#include "tst_FigureCard.moc"
