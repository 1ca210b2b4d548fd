#pragma once

#include <QStyledItemDelegate>

// Draws a plain cell as usual, inset from the cell's edges by the header's own padding, so a table's
// first column does not touch the table's border and lines up with its header.
class InsetCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InsetCellDelegate)
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
