/*
 * Paints shadows into off-screen images and reads the pixels back. Each case takes a shadow from
 * overlayShadow and a transparent image from canvas, and joins them through draw, which puts the
 * panel at the same spot every time. One case compares whole images from a used and a new shadow,
 * the other samples single pixels with alphaAt.
 */
#include "ui/widgets/PanelShadow.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

const QPoint kPanelAt(80, 80);

// The side is 480 logical pixels at either ratio, so 2.0 gives 960 device pixels. The fill is
// needed because a new QImage holds uninitialised pixels, which would upset the comparisons.
QImage canvas(qreal ratio) {
    QImage image((QSizeF(480, 480) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

void draw(PanelShadow& shadow, QImage& image, QSize panel, qreal ratio) {
    QPainter painter(&image);
    shadow.paint(painter, QRect(kPanelAt, panel), ratio);
}

// Takes a logical point, while pixel() counts device pixels: at ratio 2.0, (10, 10) reads (20,
// 20).
int alphaAt(const QImage& image, QPoint logical) {
    const QPoint device = (QPointF(logical) * image.devicePixelRatio()).toPoint();
    return qAlpha(image.pixel(device));
}

PanelShadow overlayShadow() {
    return PanelShadow(16, 40, QPoint(0, 12), QColor(0, 0, 0, 110));
}

} // namespace

class PanelShadowTest : public QObject {
    Q_OBJECT

private slots:
    // The picture kept from an earlier paint is drawn only for the size and screen it was made for.
    void drawnForThePanelItIsAskedFor_data() {
        QTest::addColumn<QSize>("before");
        QTest::addColumn<qreal>("ratioBefore");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("same panel again") << QSize(200, 120) << 1.0 << QSize(200, 120) << 1.0;
        QTest::newRow("grown") << QSize(200, 120) << 1.0 << QSize(260, 200) << 1.0;
        QTest::newRow("shrunk") << QSize(260, 200) << 1.0 << QSize(120, 90) << 1.0;
        QTest::newRow("sharper screen") << QSize(200, 120) << 1.0 << QSize(200, 120) << 2.0;
    }
    void drawnForThePanelItIsAskedFor() {
        QFETCH(QSize, before);
        QFETCH(qreal, ratioBefore);
        QFETCH(QSize, panel);
        QFETCH(qreal, ratio);
        PanelShadow kept = overlayShadow();
        QImage earlier = canvas(ratioBefore);
        // This image is not compared; the paint only gives the shadow a past at the first size and
        // ratio.
        draw(kept, earlier, before, ratioBefore);
        QImage reused = canvas(ratio);
        draw(kept, reused, panel, ratio);

        PanelShadow fresh = overlayShadow();
        QImage expected = canvas(ratio);
        draw(fresh, expected, panel, ratio);
        QCOMPARE(reused, expected);
    }

    // A shadow around and mostly below the panel, none on the panel itself (it paints its own
    // ground) and none beyond the blur's reach.
    void castOutsideThePanelOnly() {
        PanelShadow shadow = overlayShadow();
        QImage image = canvas(1.0);
        // Placed at (80, 80), the panel ends at (279, 199), as QRect's right and bottom are
        // inclusive. The samples are then (179, 209) below, (179, 70) above and (339, 139) to the
        // right.
        const QSize panel(200, 120);
        draw(shadow, image, panel, 1.0);
        const QRect at(kPanelAt, panel);
        QCOMPARE(alphaAt(image, at.center()), 0);
        const int below = alphaAt(image, QPoint(at.center().x(), at.bottom() + 10));
        const int above = alphaAt(image, QPoint(at.center().x(), at.top() - 10));
        QVERIFY(below > 0);
        QVERIFY(below > above);
        QCOMPARE(alphaAt(image, QPoint(at.right() + 60, at.center().y())), 0);
    }
};

QTEST_MAIN(PanelShadowTest)
#include "tst_PanelShadow.moc"
