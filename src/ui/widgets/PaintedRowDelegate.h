#pragma once

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

// A delegate that paints its rows' texts itself. A text drawn through drawFitted() is shortened
// with an ellipsis when it does not fit; a hover over a shortened text shows it whole in a
// tooltip, so no painted row hides what it cut.
class PaintedRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaintedRowDelegate)

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    // Draws `text` in `rect` with the painter's font and pen, shortened by `mode` when it is wider
    // than `rect`. Answers the text as drawn.
    QString drawFitted(QPainter* painter, const QRect& rect, int flags, const QString& text,
                       Qt::TextElideMode mode = Qt::ElideRight) const;

private:
    struct Shortened {
        QRect rect;
        QString text;
    };
    // Set only while helpEvent paints the row again to learn what it shortened and where.
    mutable QList<Shortened>* m_shortened = nullptr;
};
