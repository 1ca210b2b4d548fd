#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
class QWidget;

// One text item as it was painted: its letters, where they lie and the clip it was drawn under,
// in the coordinates of the device painted on.
struct PaintedText {
    QString text;
    QFont font;
    QRectF span;
    QRectF clip; // empty when the painter did not clip
    QColor ink;  // the pen it was drawn with, the painter's opacity taken into its alpha
};

// Records every text item that `paint` draws on a device that measures as `like` does, so fonts
// resolve to the sizes they have on screen. Draws nothing.
QList<PaintedText> recordTexts(const QWidget& like, const std::function<void(QPainter&)>& paint);

// The texts `widget` paints itself with, in its own coordinates.
QList<PaintedText> paintedTexts(QWidget& widget);
