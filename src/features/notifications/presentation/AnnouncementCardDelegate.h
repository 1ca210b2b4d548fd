#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

// Paints one announcement as a card: the priority chip, the pin for pinned ones, the date, the
// title, the wrapped message and who issued it. Cards are 12 px apart.
class AnnouncementCardDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnnouncementCardDelegate)

public:
    static constexpr int kGap = 12;

    using PaintedRowDelegate::PaintedRowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
