#pragma once

#include <QStyledItemDelegate>

// Paints a cell's text as a small push button and reports a click on it with the cell's row.
class CellButtonDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CellButtonDelegate)
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the button lies in a cell drawn in `cellRect`.
    static QRect buttonRect(const QRect& cellRect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void clicked(int row);
};
