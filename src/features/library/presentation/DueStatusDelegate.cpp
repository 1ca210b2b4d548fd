/*
 * Paints and measures a two-line cell: the style draws the cell's background, then the date and
 * the status go over it as one centred block. Painting and sizeHint take their fonts from the same
 * two helpers and share the inset and the gap, so the text is measured as it is drawn; a change to
 * one must be made in the other.
 */
#include "features/library/presentation/DueStatusDelegate.h"

#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QApplication>
#include <QPainter>

namespace {
constexpr int kDueInset = 6;
constexpr int kDuePadding = 6;
constexpr int kDueLineGap = 2;

QFont dateFont(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QVariant font = index.data(Qt::FontRole);
    // A model font that sets only bold keeps the cell's family and size, because resolve fills the
    // unset attributes from the option's font.
    return font.isValid() ? font.value<QFont>().resolve(option.font) : option.font;
}

QFont statusFont(const QFont& base) {
    QFont font = TwoLineCellDelegate::subtitleFont(base);
    font.setBold(true);
    return font;
}
} // namespace

void DueStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // initStyleOption copies the display text into the option; left there, the style would draw
    // the date a second time under the one painted below.
    background.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    const QFont date = dateFont(option, index);
    const QFont status = statusFont(option.font);
    const QFontMetrics dateMetrics(date);
    const QFontMetrics statusMetrics(status);
    const QRect area = option.rect.adjusted(kDueInset, 0, -kDueInset, 0);
    // With a date line of 17, a status line of 14 and the hinted height of 45, the block starts
    // (45 - 17 - 2 - 14) / 2 = 6 below the top, which is the padding sizeHint adds.
    const int top =
        area.top() + (area.height() - dateMetrics.height() - kDueLineGap - statusMetrics.height()) / 2;
    const QVariant dateInk = index.data(Qt::ForegroundRole);
    painter->save();
    painter->setFont(date);
    painter->setPen(dateInk.isValid() ? dateInk.value<QColor>() : option.palette.color(QPalette::Text));
    drawFitted(painter, QRect(area.left(), top, area.width(), dateMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    painter->setFont(status);
    painter->setPen(index.data(dialogchrome::ChipForegroundRole).value<QColor>());
    drawFitted(
        painter,
        QRect(area.left(), top + dateMetrics.height() + kDueLineGap, area.width(), statusMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, index.data(TwoLineCellDelegate::SubtitleRole).toString());
    painter->restore();
}

QSize DueStatusDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFont date = dateFont(option, index);
    const QFont status = statusFont(option.font);
    const int width = qMax(wholeWidth(date, index.data().toString()),
                           wholeWidth(status, index.data(TwoLineCellDelegate::SubtitleRole).toString()));
    return {width + 2 * kDueInset,
            QFontMetrics(date).height() + kDueLineGap + QFontMetrics(status).height() + 2 * kDuePadding};
}
