#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

struct FeeRowContent;

// Paints a fees list row from its FeeRowContent and turns clicks on its painted buttons into
// buttonClicked(row, id), so a list of thousands of rows needs no widget per row.
class FeeRowDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeRowDelegate)

public:
    static constexpr int kRowHeight = 68;

    using PaintedRowDelegate::PaintedRowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the button `id` of the row in `rowRect` is painted; empty when the row has none.
    QRect buttonRect(const QRect& rowRect, const QModelIndex& index, const QString& id,
                     const QFont& font) const;

signals:
    void buttonClicked(int row, const QString& id);
};
