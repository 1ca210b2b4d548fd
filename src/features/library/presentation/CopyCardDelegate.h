#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

// Paints one catalogue copy as a card: a book icon (green when available, else grey), the title in
// bold over its codes, and a status badge on the right (green when available, else amber).
class CopyCardDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CopyCardDelegate)
public:
    using PaintedRowDelegate::PaintedRowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
