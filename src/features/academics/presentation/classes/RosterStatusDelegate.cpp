#include "features/academics/presentation/classes/RosterStatusDelegate.h"

#include <QPainter>

RosterStatusDelegate::RosterStatusDelegate(QObject* parent)
    : PaintedRowDelegate(parent) {}

void RosterStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font = option.font;
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int width = std::min(metrics.horizontalAdvance(text) + 16, option.rect.width() - 8);
    const int height = metrics.height() + 4;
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
