/*
 * Draws a cell as two stacked lines and measures the room they need. paint() lets the style draw
 * the cell without its text and then places the lines on top; sizeHint() measures with the same
 * fonts, gap and icon offset, so a change to one has to be made in the other. The mode given to
 * the constructor decides where fonts and inks come from, and the inset is shared by both.
 */
#include "ui/widgets/TwoLineCellDelegate.h"

#include "ui/theme/AppTheme.h"
#include "ui/widgets/DialogChrome.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int kPadding = 6; // above and below the lines
constexpr int kLineGap = 2;
constexpr int kIconGap = 6; // between a cell's icon and its lines

// Where the lines may begin: after the cell's icon, which the style draws with the background.
int linesLeft(const QStyleOptionViewItem& cell, int inset) {
    int left = cell.rect.left() + inset;
    if (cell.features & QStyleOptionViewItem::HasDecoration) {
        const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        const QRect icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &cell, cell.widget);
        // right() is the icon's last pixel, hence the + 1: in a cell starting at 0, an icon ending
        // at 21 puts the lines at 28. An icon that takes little or no room leaves the inset in
        // force.
        left = std::max(left, icon.right() + 1 + kIconGap);
    }
    return left;
}
} // namespace

QFont TwoLineCellDelegate::titleFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    return font;
}

QFont TwoLineCellDelegate::subtitleFont(const QFont& base) {
    QFont font = base;
    // A 10 pt base gives 8, a 7 pt base stops at 6. A font sized in pixels reports -1 points and
    // so gets 6 too.
    font.setPointSizeF(qMax(6.0, base.pointSizeF() - 2));
    return font;
}

QFont TwoLineCellDelegate::firstFont(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (m_lines == Lines::NameOverNumber)
        return titleFont(option.font);
    const QVariant font = index.data(Qt::FontRole);
    // Attributes the cell's font leaves unset come from the view's font, so a font that only sets
    // italic keeps the view's family and size.
    return font.isValid() ? font.value<QFont>().resolve(option.font) : option.font;
}

QFont TwoLineCellDelegate::secondFont(const QFont& base) const {
    QFont font = subtitleFont(base);
    font.setBold(m_lines == Lines::ValueOverStatus);
    return font;
}

void TwoLineCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With its text left in, the style would draw the display text underneath the two lines.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QFont title = firstFont(option, index);
    const QFont subtitle = secondFont(option.font);
    const QFontMetrics titleMetrics(title);
    const QFontMetrics subtitleMetrics(subtitle);
    QRect area = option.rect.adjusted(m_inset, 0, -m_inset, 0);
    // Measured on `background`, not `option`: only initStyleOption() fills in the icon the offset
    // depends on.
    area.setLeft(linesLeft(background, m_inset));
    const int height = titleMetrics.height() + kLineGap + subtitleMetrics.height();
    // Centres the pair: lines of 16 and 13 with the gap make 31, so a cell 40 high starts them 4
    // below its top.
    const int top = area.top() + (area.height() - height) / 2;

    const bool status = m_lines == Lines::ValueOverStatus;
    const QVariant titleInk = status ? index.data(Qt::ForegroundRole) : QVariant();
    painter->save();
    painter->setFont(title);
    painter->setPen(titleInk.isValid() ? titleInk.value<QColor>() : option.palette.color(QPalette::Text));
    drawFitted(painter, QRect(area.left(), top, area.width(), titleMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
               kindOf(index));
    painter->setFont(subtitle);
    painter->setPen(status ? index.data(dialogchrome::ChipForegroundRole).value<QColor>()
                           : AppTheme::current().textMuted);
    drawFitted(
        painter,
        QRect(area.left(), top + titleMetrics.height() + kLineGap, area.width(), subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, index.data(SubtitleRole).toString(), Qt::ElideRight,
        index.data(SubtitleFreeTextRole).toBool() ? TextKind::Free : TextKind::Identifying);
    painter->restore();
}

QSize TwoLineCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFont title = firstFont(option, index);
    const QFont subtitle = secondFont(option.font);
    const int width = qMax(wholeWidth(title, index.data(Qt::DisplayRole).toString()),
                           wholeWidth(subtitle, index.data(SubtitleRole).toString()));
    int left = m_inset;
    // Most cells have no icon: only one that has pays for the style's measuring.
    if (index.data(Qt::DecorationRole).isValid()) {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // With the cell moved to 0, linesLeft() returns a plain width that can be added to the
        // text's.
        cell.rect.moveLeft(0);
        left = linesLeft(cell, m_inset);
    }
    return {left + width + m_inset,
            QFontMetrics(title).height() + kLineGap + QFontMetrics(subtitle).height() + 2 * kPadding};
}
