/*
 * Holds the hits of a search as a flat list model and paints each one as a row. The painter gets
 * what it shows through the model's roles, including whether a row is highlighted. The highlight
 * is a single row number in the model, so moving it repaints two rows, while new hits reset the
 * whole list. Icon, colour and group name are all picked by the hit's category.
 */
#include "features/productivity/presentation/GlobalSearchHitList.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <utility>

namespace {
struct GroupLook {
    QString glyph;
    QColor colour;
};

GroupLook lookOf(SearchCategory category) {
    switch (category) {
    case SearchCategory::student:
        return {QStringLiteral("school"), QColor(0x1E, 0x88, 0xE5)};
    case SearchCategory::staff:
        return {QStringLiteral("badge"), QColor(0x8E, 0x24, 0xAA)};
    case SearchCategory::academicClass:
        return {QStringLiteral("class"), QColor(0x00, 0x89, 0x7B)};
    case SearchCategory::invoice:
        return {QStringLiteral("receipt"), QColor(0xFF, 0xA0, 0x00)};
    }
    // Reached only by a value outside the cases above, which still gets a neutral grey icon.
    return {QStringLiteral("search"), QColor(Qt::gray)};
}
} // namespace

int GlobalSearchHitModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_hits.size());
}

QVariant GlobalSearchHitModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_hits.size())
        return {};
    const GlobalSearchResult& hit = m_hits.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return hit.title;
    case SubtitleRole:
        return hit.subtitle;
    case SecondLineRole:
        return hit.secondLine();
    case CategoryRole:
        // Stored as an int because the delegate reads it with toInt() and casts it back.
        return static_cast<int>(hit.category);
    case HighlightedRole:
        return index.row() == m_highlight;
    default:
        return {};
    }
}

void GlobalSearchHitModel::setHits(QList<GlobalSearchResult> hits) {
    beginResetModel();
    m_hits = std::move(hits);
    // The highlight is 0 even when the list is empty, so callers must check the row count before
    // using it as a row.
    m_highlight = 0;
    endResetModel();
}

void GlobalSearchHitModel::setHighlight(int row) {
    // Also covers an empty list, where no row is in range, and spares the views a repaint when
    // nothing moves.
    if (row == m_highlight || row < 0 || row >= m_hits.size())
        return;
    // The new row is stored before the signals go out, because views answer them by asking for the
    // role again. Going from row 0 to row 1 announces row 0, which loses the highlight, and then
    // row 1, which gains it.
    const int before = std::exchange(m_highlight, row);
    emit dataChanged(index(before), index(before), {HighlightedRole});
    emit dataChanged(index(row), index(row), {HighlightedRole});
}

// These names are longer than the filter chips' labels, for instance "Staff & Faculty" against
// "Staff". A value outside the cases gives an empty name.
QString GlobalSearchHitModel::groupName(SearchCategory category) {
    switch (category) {
    case SearchCategory::student:
        return QStringLiteral("Students");
    case SearchCategory::staff:
        return QStringLiteral("Staff & Faculty");
    case SearchCategory::academicClass:
        return QStringLiteral("Classes & Sections");
    case SearchCategory::invoice:
        return QStringLiteral("Fee Invoices");
    }
    return {};
}

QSize GlobalSearchHitDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight};
}

void GlobalSearchHitDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const ThemeColors& theme = AppTheme::current();
    const auto category = static_cast<SearchCategory>(index.data(GlobalSearchHitModel::CategoryRole).toInt());
    const bool highlighted = index.data(GlobalSearchHitModel::HighlightedRole).toBool();
    const GroupLook look = lookOf(category);
    // For an item 400 wide and 56 high at the origin, this spans x 4 to 395 and y 2 to 53, which
    // leaves a gap between neighbouring rows.
    const QRect row = option.rect.adjusted(4, 2, -4, -2);
    // Paired with the restore() at the end, so font, pen and render hint do not leak into the next
    // row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (highlighted) {
        QPainterPath background;
        background.addRoundedRect(row, 8, 8);
        painter->fillPath(background, AppTheme::withAlpha(QColor(0x1E, 0x88, 0xE5), 30));
    }
    // In that example the centre is y 27, so the tile starts at (12, 11). The inset of 6 on each
    // side leaves 20 pixels, the size of the icon asked for.
    const QRect tile(row.left() + 8, row.center().y() - 16, 32, 32);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 8, 8);
    painter->fillPath(tilePath, AppTheme::withAlpha(look.colour, 36));
    painter->drawPixmap(tile.adjusted(6, 6, -6, -6), AppIcons::pixmap(look.glyph, look.colour, 20));

    const QRect arrow(row.right() - 28, row.center().y() - 10, 20, 20);
    painter->drawPixmap(arrow, AppIcons::pixmap(QStringLiteral("arrow_forward"), theme.textMuted, 20));
    QFont groupFont = option.font;
    groupFont.setPointSizeF(9);
    // The font must be set before measuring, since fontMetrics() reports on the painter's current
    // font.
    painter->setFont(groupFont);
    const QString group = GlobalSearchHitModel::groupName(category);
    const int groupWidth = painter->fontMetrics().horizontalAdvance(group);
    const QRect groupRect(arrow.left() - 12 - groupWidth, row.top(), groupWidth, row.height());
    painter->setPen(theme.textMuted);
    painter->drawText(groupRect, Qt::AlignVCenter | Qt::AlignRight, group);

    const int textLeft = tile.right() + 12;
    // The title and second line get what is left between tile and group name. With the arrow at x
    // 367 and a group name 60 wide, the name starts at 295, the text at 55, and 295 - 12 - 55
    // leaves 228.
    const int textWidth = groupRect.left() - 12 - textLeft;
    QFont titleFont = option.font;
    titleFont.setPixelSize(13);
    titleFont.setBold(highlighted);
    painter->setFont(titleFont);
    painter->setPen(theme.text);
    const QRect titleRect(textLeft, row.top() + 8, textWidth, 20);
    drawFitted(painter, titleRect, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    QFont subtitleFont = option.font;
    subtitleFont.setPixelSize(11);
    painter->setFont(subtitleFont);
    painter->setPen(theme.textSecondary);
    const QString subtitle = index.data(GlobalSearchHitModel::SubtitleRole).toString();
    const QString line = index.data(GlobalSearchHitModel::SecondLineRole).toString();
    const QRect lineRect(textLeft, titleRect.bottom() + 2, textWidth, 16);
    // When the two differ, the range from 0 to the subtitle's length marks the part that may
    // shrink, which relies on the line beginning with the subtitle.
    if (line == subtitle)
        drawFitted(painter, lineRect, Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    else // the subtitle's words give way to the figures after them, which show whole
        drawGivingWay(painter, lineRect, Qt::AlignLeft | Qt::AlignVCenter, line, 0, subtitle.size());
    painter->restore();
}
