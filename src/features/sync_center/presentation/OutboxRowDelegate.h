#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

// Paints one outbox row: status badge, method and endpoint with a status tag, the entity line, the
// error line in red when there is one, and the time of the write on the right.
class OutboxRowDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutboxRowDelegate)
public:
    using PaintedRowDelegate::PaintedRowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
