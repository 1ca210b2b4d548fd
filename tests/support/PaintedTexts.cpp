/*
 * Captures the text that a widget or a paint callback draws, by running an ordinary QPainter over
 * a device whose engine records text items and discards shapes and images. recordTexts sets up
 * that device and painter, and the recorder maps each text item's place through the painter's
 * transform before keeping it. paintedTexts sends a widget's own rendering down the same path.
 */
#include "support/PaintedTexts.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>
#include <functional>

namespace {

// Keeps every text item drawn, with where it lies and the clip it was drawn under; draws nothing.
class TextRecorder final : public QPaintEngine {
public:
    // Claims every feature, so QPainter hands text over as text items instead of emulating what an
    // engine lacks.
    TextRecorder()
        : QPaintEngine(QPaintEngine::AllFeatures) {}

    QList<PaintedText> texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        // Items of nothing but white space leave no letters to see, so they are not recorded.
        if (item.text().trimmed().isEmpty())
            return;
        // The point given is the start of the baseline, so the box begins one ascent above it: a
        // baseline at 20 with ascent 12 and height 15 spans 8 to 23.
        const QFontMetricsF metrics(item.font());
        const QRectF letters(at.x(), at.y() - metrics.ascent(), metrics.horizontalAdvance(item.text()),
                             metrics.height());
        const QTransform transform = painter()->transform();
        QColor ink = painter()->pen().color();
        // A pen alpha of 0.5 under an opacity of 0.5 is kept as 0.25.
        ink.setAlphaF(ink.alphaF() * float(painter()->opacity()));
        // The clip bounds come in logical coordinates, so they take the same transform as the
        // letters.
        texts.append({item.text(), item.font(), transform.mapRect(letters),
                      painter()->hasClipping() ? transform.mapRect(painter()->clipBoundingRect()) : QRectF(),
                      ink});
    }
};

class RecordingDevice final : public QPaintDevice {
public:
    explicit RecordingDevice(const QWidget& like)
        : m_like(like) {}

    TextRecorder engine;

    // QPaintDevice declares this const yet wants a mutable engine, which the device itself holds.
    QPaintEngine* paintEngine() const override { return const_cast<TextRecorder*>(&engine); }

protected:
    int metric(PaintDeviceMetric metric) const override { return Metrics::of(m_like, metric); }

private:
    // Reads the widget's protected metric() through a member pointer named in a subclass.
    struct Metrics : QWidget {
        static int of(const QWidget& widget, PaintDeviceMetric metric) {
            // The inherited member's pointer has QWidget's type, so it applies to any widget
            // without a Metrics object.
            return (widget.*(&Metrics::metric))(metric);
        }
    };
    const QWidget& m_like;
};

} // namespace

QList<PaintedText> recordTexts(const QWidget& like, const std::function<void(QPainter&)>& paint) {
    RecordingDevice device(like);
    {
        // The inner block ends painting before the device's list is read.
        QPainter painter(&device);
        // A painter on a plain device does not take up the widget's font by itself.
        painter.setFont(like.font());
        paint(painter);
    }
    return device.engine.texts;
}

QList<PaintedText> paintedTexts(QWidget& widget) {
    // The widget alone, without its background or children: what its own paint draws.
    return recordTexts(widget, [&widget](QPainter& painter) {
        // The zero offset keeps places in the widget's coordinates, and the empty region stands
        // for the whole widget.
        widget.render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    });
}
