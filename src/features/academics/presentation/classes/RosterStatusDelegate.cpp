/*
 * Draws a cell's display text as a bold pill in fixed green colours near the cell's left edge,
 * centred vertically, and draws nothing for an empty text. paint() and sizeHint() share chipFont()
 * and the two paddings, so a column sized by the hint has room for the whole pill.
 */
#include "features/academics/presentation/classes/RosterStatusDelegate.h"

#include <QPainter>

RosterStatusDelegate::RosterStatusDelegate(QObject* parent)
    : PaintedRowDelegate(parent) {}

namespace {
QFont chipFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setBold(true);
    return font;
}

constexpr int kChipPadding = 16; // inside the chip, both sides together
constexpr int kCellPadding = 8;  // around the chip in its cell
} // namespace

void RosterStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont font = chipFont(option.font);
    const QFontMetrics metrics(font);
    // A text 50 wide wants a pill of 66; in a cell 60 wide it is held to 52.
    const int width =
        std::min(metrics.horizontalAdvance(text) + kChipPadding, option.rect.width() - kCellPadding);
    const int height = metrics.height() + 4;
    // The 4 pixels on the left are half of kCellPadding, so a pill at its widest leaves the same
    // gap on the right.
    const QRect badge(option.rect.left() + 4, option.rect.top() + (option.rect.height() - height) / 2, width,
                      height);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgb(0xDFF5E3));
    painter->drawRoundedRect(badge, height / 2.0, height / 2.0);
    painter->setFont(font);
    painter->setPen(QColor::fromRgb(0x1B5E20));
    drawFitted(painter, badge.adjusted(4, 0, -4, 0), Qt::AlignCenter, text);
    painter->restore();
}

// The column sized to its contents holds the widest chip whole, in the chip's bold type.
QSize RosterStatusDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QSize base = PaintedRowDelegate::sizeHint(option, index);
    const QFontMetrics metrics(chipFont(option.font));
    const int chip =
        metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + kChipPadding + kCellPadding;
    // The base size is the minimum. A text 50 wide asks for 50 + 16 + 8 = 74.
    return {std::max(base.width(), chip), std::max(base.height(), metrics.height() + 4 + kCellPadding)};
}
