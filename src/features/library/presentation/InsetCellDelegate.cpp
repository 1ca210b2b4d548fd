#include "features/library/presentation/InsetCellDelegate.h"

namespace {
// With the style's own text margin this puts the text where the header's 10 px padding puts its own.
constexpr int kInset = 7;
} // namespace

void InsetCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem inset(option);
    inset.rect.adjust(kInset, 0, -kInset, 0);
    QStyledItemDelegate::paint(painter, inset, index);
}

QSize InsetCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * kInset, 0);
}
