#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

// Paints a roster cell's text as a small green badge (the students' status column).
class RosterStatusDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RosterStatusDelegate)

public:
    explicit RosterStatusDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
