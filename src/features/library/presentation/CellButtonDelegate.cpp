/*
 * Draws a push button inside a view's cell and turns a left release on it into a signal. Painting
 * and hit testing both take the button's place from buttonRect, so the clickable area is the drawn
 * one. sizeHint asks for the full button plus its margins, and a smaller cell shrinks the button.
 */
#include "features/library/presentation/CellButtonDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {
constexpr int kCellMargin = 4;
constexpr int kCellButtonWidth = 72;
constexpr int kCellButtonHeight = 26;
} // namespace

QRect CellButtonDelegate::buttonRect(const QRect& cellRect) {
    const int width = qMin(kCellButtonWidth, cellRect.width() - 2 * kCellMargin);
    const int height = qMin(kCellButtonHeight, cellRect.height() - 2 * kCellMargin);
    // In a cell of the hinted 80 by 34 pixels at the origin, center().y() is 16, since QRect's
    // bottom is the inclusive 33. The top is then 16 - 13 + 1 = 4, which leaves 4 pixels above the
    // button and 4 below.
    return {cellRect.left() + kCellMargin, cellRect.center().y() - height / 2 + 1, width, height};
}

void CellButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.text = index.data().toString();
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.fontMetrics = option.fontMetrics;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

QSize CellButtonDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {kCellButtonWidth + 2 * kCellMargin, kCellButtonHeight + 2 * kCellMargin};
}

bool CellButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            buttonRect(option.rect).contains(mouse->position().toPoint())) {
            emit clicked(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
