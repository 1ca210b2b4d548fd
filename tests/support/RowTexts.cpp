#include "support/RowTexts.h"

#include "ui/widgets/PaintedRowDelegate.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

namespace {

const QChar kEllipsis(0x2026);

// Reads the view's protected option set-up through a member pointer named in a subclass.
struct ViewOption : QAbstractItemView {
    static void init(const QAbstractItemView& view, QStyleOptionViewItem* option) {
        (view.*(&ViewOption::initViewItemOption))(option);
    }
};

struct DrawnText {
    QString text;
    QRectF span; // where its letters lie, in the view's viewport
    QRectF clip; // empty when the painter did not clip
};

// Keeps every text item drawn, with where it lies and the clip it was drawn under; draws nothing.
class TextRecorder final : public QPaintEngine {
public:
    TextRecorder()
        : QPaintEngine(QPaintEngine::AllFeatures) {}

    QList<DrawnText> texts;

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
        if (item.text().trimmed().isEmpty())
            return;
        const QFontMetricsF metrics(item.font());
        const QRectF letters(at.x(), at.y() - metrics.ascent(), metrics.horizontalAdvance(item.text()),
                             metrics.height());
        const QTransform transform = painter()->transform();
        texts.append(
            {item.text(), transform.mapRect(letters),
             painter()->hasClipping() ? transform.mapRect(painter()->clipBoundingRect()) : QRectF()});
    }
};

class RecordingDevice final : public QPaintDevice {
public:
    explicit RecordingDevice(const QWidget& like)
        : m_like(like) {}

    TextRecorder engine;

    QPaintEngine* paintEngine() const override { return const_cast<TextRecorder*>(&engine); }

protected:
    // The device measures as the view does, so fonts resolve to the same sizes.
    int metric(PaintDeviceMetric metric) const override { return Metrics::of(m_like, metric); }

private:
    struct Metrics : QWidget {
        static int of(const QWidget& widget, PaintDeviceMetric metric) {
            return (widget.*(&Metrics::metric))(metric);
        }
    };
    const QWidget& m_like;
};

} // namespace

namespace {
// Paints each cell of the rows in sight through its delegate and hands every text drawn to `take`
// with the cell's room and whether a hover over the cell shows its text whole.
template <typename Take>
void eachDrawnText(const QAbstractItemView& view, const QList<int>& columns, Take take) {
    const QAbstractItemModel* model = view.model();
    const QWidget* viewport = view.viewport();
    if (!model || !viewport)
        return;
    const QRect seen = viewport->rect();
    for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
        for (int column = 0; column < model->columnCount(view.rootIndex()); ++column) {
            if (!columns.isEmpty() && !columns.contains(column))
                continue;
            const QModelIndex index = model->index(row, column, view.rootIndex());
            const QRect cell = view.visualRect(index);
            if (!cell.isValid() || !seen.intersects(cell) || cell.right() > seen.right() + 1)
                continue;
            QAbstractItemDelegate* delegate = view.itemDelegateForIndex(index);
            if (!delegate)
                continue;
            QStyleOptionViewItem option;
            ViewOption::init(view, &option);
            option.rect = cell;
            RecordingDevice device(*viewport);
            {
                QPainter painter(&device);
                painter.setFont(option.font);
                delegate->paint(&painter, option, index);
            }
            const bool hoverShowsWhole = qobject_cast<const PaintedRowDelegate*>(delegate) ||
                                         model->data(index, Qt::ToolTipRole)
                                             .toString()
                                             .contains(model->data(index, Qt::DisplayRole).toString());
            for (const DrawnText& drawn : device.engine.texts) {
                const QRectF room =
                    drawn.clip.isEmpty() ? QRectF(cell) : QRectF(cell).intersected(drawn.clip);
                const QString where =
                    QStringLiteral("row %1 of %2: \"%3\"")
                        .arg(row)
                        .arg(view.objectName().isEmpty() ? QString::fromLatin1(view.metaObject()->className())
                                                         : view.objectName(),
                             drawn.text);
                take(where, drawn, room, hoverShowsWhole);
            }
        }
    }
}
} // namespace

QStringList cutRowTexts(const QAbstractItemView& view) {
    QStringList cut;
    eachDrawnText(
        view, {},
        [&cut](const QString& where, const DrawnText& drawn, const QRectF& room, bool hoverShowsWhole) {
            if (drawn.span.left() < room.left() - 1 || drawn.span.right() > room.right() + 1)
                cut << where + QStringLiteral(" runs out of its room");
            else if (drawn.text.endsWith(kEllipsis) && !hoverShowsWhole)
                cut << where + QStringLiteral(" is shortened and no tooltip carries it");
        });
    return cut;
}

QStringList shortenedRowTexts(const QAbstractItemView& view, const QList<int>& columns) {
    QStringList shortened;
    eachDrawnText(view, columns,
                  [&shortened](const QString& where, const DrawnText& drawn, const QRectF& room, bool) {
                      if (drawn.text.contains(kEllipsis) || drawn.span.left() < room.left() - 1 ||
                          drawn.span.right() > room.right() + 1)
                          shortened << where;
                  });
    return shortened;
}
