#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

// Paints one notification row: the read/unread marker, the title (bold while unread), the message
// and its time, and a trailing button that toggles the read state. Rows are all one height.
class NotificationRowDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationRowDelegate)

public:
    static constexpr int kRowHeight = 80;

    using PaintedRowDelegate::PaintedRowDelegate;

    // Where the toggle button of a row drawn in `rowRect` sits.
    static QRect toggleRect(const QRect& rowRect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void toggleRequested(int row);
};
