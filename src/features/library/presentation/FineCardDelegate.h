#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

// Paints one fine as a card: a payment icon in its status's tone, the title (the fine and its
// borrower) in bold over its type and reason, the amount over the status on the right, and for a pending fine
// the buttons "Pay" and "Waive". A click on an enabled button is reported with the row.
class FineCardDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FineCardDelegate)
public:
    using PaintedRowDelegate::PaintedRowDelegate;

    // Where the buttons of a card drawn in `rowRect` lie.
    static QRect payRect(const QRect& rowRect);
    static QRect waiveRect(const QRect& rowRect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void payClicked(int row);
    void waiveClicked(int row);

private:
    void drawBorrower(QPainter* painter, const QRect& rect, const QString& name,
                      const QString& memberNumber) const;
};
