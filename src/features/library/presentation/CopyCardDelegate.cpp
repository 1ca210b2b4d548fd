/*
 * Paints each copy from the outer parts inwards: the icon card and the status badge come first,
 * and the two text lines take the width left between them. The data comes through CopyListModel's
 * roles, with the availability flag and the status text read separately. The painter's state is
 * saved and restored around the work, so fonts and pens do not leak into the next row.
 */
#include "features/library/presentation/CopyCardDelegate.h"

#include "features/library/presentation/CardPainting.h"
#include "features/library/presentation/CopyListModel.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"

#include <QPainter>

namespace {
constexpr int kCopyRowHeight = 72;
} // namespace

void CopyCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const ThemeColors& theme = AppTheme::current();
    const bool available = index.data(CopyListModel::AvailableRole).toBool();
    const QString status = index.data(CopyListModel::StatusRole).toString();
    const StatusTone tone = statusTone(status);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const auto [card, icon] = cardpainting::drawIconCard(painter, option.rect, QStringLiteral("menu_book"),
                                                         available ? tone.ink : theme.textMuted);
    const QRect badge =
        cardpainting::drawBadge(painter, option.font, status, tone, card.right() - 12, card.center().y());

    // The badge's rectangle sets the limit, so the badge must be drawn before this. With the icon
    // ending at 50 and the badge starting at 300, the text starts at 62 and is 300 - 12 - 62 = 226
    // wide.
    const int left = icon.right() + 12;
    const int width = badge.left() - 12 - left;
    QFont titleFont = option.font;
    titleFont.setBold(true);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics metrics(option.font);
    // The two lines and their 2 pixel gap are centred as one block: heights of 17 and 15 make 34,
    // so it starts 17 above the card's centre.
    const int top = card.center().y() - (titleMetrics.height() + metrics.height() + 2) / 2;
    painter->setFont(titleFont);
    painter->setPen(theme.text);
    // The title gives way; the accession number, barcode and shelf below tell the copy apart.
    drawFreeText(painter, QRect(left, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 index.data().toString());
    painter->setFont(option.font);
    painter->setPen(theme.textMuted);
    drawFitted(painter, QRect(left, top + titleMetrics.height() + 2, width, metrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, index.data(CopyListModel::DetailRole).toString());
    painter->restore();
}

// The height is the same for each copy, which the catalogue list relies on because it sets uniform
// item sizes.
QSize CopyCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kCopyRowHeight};
}
