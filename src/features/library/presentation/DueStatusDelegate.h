#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

// Paints a loan's due date over its status ("OVERDUE (16d)", "ISSUED") in the status's ink, so the
// two take one narrow column and the title keeps its share of a small window. The date takes the
// cell's font and colour (bold and red when overdue); the status comes from
// TwoLineCellDelegate::SubtitleRole and dialogchrome::ChipForegroundRole. Both lines tell loans
// apart and are sized whole.
class DueStatusDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DueStatusDelegate)
public:
    using PaintedRowDelegate::PaintedRowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
