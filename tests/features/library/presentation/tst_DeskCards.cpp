/*
 * Checks that the summary card and the status banner repaint when what they show changes and not
 * otherwise, and that an empty card has its frame. A filter on the application counts the paint
 * events under one root widget. The widget is first shown and its opening paints delivered;
 * counting starts after that. Posted events are delivered before a count is compared with zero,
 * because a repaint asked for through update() comes later and would be missed.
 */
#include "features/library/presentation/StatusBanner.h"
#include "features/library/presentation/SummaryCard.h"
#include "support/EventTurns.h"
#include "ui/theme/AppTheme.h"

#include <QEvent>
#include <QImage>
#include <QTest>
#include <cstdlib>

namespace {

// Counts the paints of a widget and of everything inside it.
class PaintCount final : public QObject {
public:
    // Create it after its root, as the tests do: it is then destroyed first and does not hold a
    // dangling pointer.
    explicit PaintCount(QWidget* root)
        : m_root(root) {
        // On the application the filter also sees child widgets that are created later.
        qApp->installEventFilter(this);
    }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The type check must precede the cast. isAncestorOf is false for the root itself, hence
        // the separate comparison.
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            (watched == m_root || m_root->isAncestorOf(static_cast<QWidget*>(watched))))
            ++paints;
        // The event goes on to its widget; counting must not stop the paint.
        return false;
    }

private:
    QWidget* m_root;
};

// Shown and every paint it set off delivered.
void showSettled(QWidget& widget) {
    widget.resize(320, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(postedEventsDelivered());
}

// Adds up the three channel differences: 10 off in each still passes, 31 off in one does not.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <=
           30;
}

const QList<QPair<QString, QString>> kCopyRows{{QStringLiteral("Accession #"), QStringLiteral("A-7")},
                                               {QStringLiteral("Barcode"), QStringLiteral("B-1")}};

} // namespace

class DeskCardsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppTheme::apply(AppTheme::lightTheme()); }

    // The card is framed from the start, before any record has been on it.
    void anEmptyCardIsFramed() {
        SummaryCard card(QStringLiteral("menu_book"), QStringLiteral("Scan a copy"));
        showSettled(card);
        const QImage image = card.grab().toImage();
        // Halfway down the left edge, clear of the corners.
        QVERIFY(near(image.pixelColor(0, image.height() / 2), AppTheme::current().divider));
    }

    // A scan starts its lookup by showing what the desk already knows: the same record, an empty card
    // left empty or the same message again paints nothing; a change paints.
    void whatDidNotChangeIsNotPaintedAgain() {
        SummaryCard card(QStringLiteral("menu_book"), QStringLiteral("Scan a copy"));
        showSettled(card);
        PaintCount cardPaints(&card);
        card.showPlaceholder();
        QVERIFY(postedEventsDelivered());
        QCOMPARE(cardPaints.paints, 0);

        card.showRecord(QStringLiteral("Atlas"), QStringLiteral("AVAILABLE"), true, kCopyRows);
        QTRY_VERIFY(cardPaints.paints > 0);
        QVERIFY(postedEventsDelivered());
        // Drops the paints of the first record, so the repeat below is measured from zero.
        cardPaints.paints = 0;
        card.showRecord(QStringLiteral("Atlas"), QStringLiteral("AVAILABLE"), true, kCopyRows);
        QVERIFY(postedEventsDelivered());
        QCOMPARE(cardPaints.paints, 0);
        card.showRecord(QStringLiteral("Atlas"), QStringLiteral("ISSUED"), false, kCopyRows);
        QTRY_VERIFY(cardPaints.paints > 0);
        QCOMPARE(card.badge(), QStringLiteral("ISSUED"));

        StatusBanner banner;
        banner.setMessage(QStringLiteral("Copy B-1 found."));
        showSettled(banner);
        PaintCount bannerPaints(&banner);
        banner.setMessage(QStringLiteral("Copy B-1 found."));
        QVERIFY(postedEventsDelivered());
        QCOMPARE(bannerPaints.paints, 0);
        banner.setMessage(QStringLiteral("Copy B-2 found."));
        QTRY_VERIFY(bannerPaints.paints > 0);
        QCOMPARE(banner.shownText(), QStringLiteral("Copy B-2 found."));
    }
};

// Widgets need the QApplication this creates.
QTEST_MAIN(DeskCardsTest)
#include "tst_DeskCards.moc"
