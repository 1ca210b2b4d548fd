/*
 * Paints the roster's cells and measures them with the same fonts and paddings, so the sizes
 * handed to the table match what is drawn. Metrics keeps the plain, bold and chip font metrics for
 * a caller that measures many texts, while paint() works from the font in its option. Names are
 * broken by rowpainting::wrapped() both in rowHeight() and in paint(), which keeps the reserved
 * height and the drawn lines in step; a change to one side's font or padding belongs in the other
 * too.
 */
#include "features/academics/presentation/classes/RosterRowDelegate.h"

#include "features/academics/presentation/classes/RosterTableModel.h"
#include "features/academics/presentation/classes/RowPainting.h"
#include "ui/theme/StatusTone.h"

#include <QApplication>
#include <QPainter>
#include <QtMath>

namespace {
constexpr int kCellPadding = 8;    // left and right of a cell's text
constexpr int kLinePadding = 6;    // above and below a row's line
constexpr int kChipPadding = 8;    // left and right of the status inside its chip
constexpr qreal kChipScale = 0.85; // the status chip's type, of the row's

QFont boldOf(QFont font) {
    font.setBold(true);
    return font;
}

QFont chipFont(const QFont& font) {
    return rowpainting::scaled(font, kChipScale, true);
}

// The 4 extra pixels leave 2 above and 2 below the text.
int chipHeight(const QFont& font) {
    return QFontMetrics(chipFont(font)).height() + 4;
}
} // namespace

// The line is as high as the taller of the bold text and the chip, plus the padding: a bold height
// of 17 and a chip of 18 give 18 + 12 = 30.
RosterRowDelegate::Metrics::Metrics(const QFont& font)
    : m_font(font)
    , m_plain(font)
    , m_bold(boldOf(font))
    , m_chip(chipFont(font))
    , m_lineHeight(std::max(QFontMetrics(boldOf(font)).height(), chipHeight(font)) + 2 * kLinePadding) {}

int RosterRowDelegate::Metrics::cellWidth(int column, const QString& text) const {
    switch (column) {
    case RosterTableModel::RollColumn:
        return qCeil(m_bold.horizontalAdvance(text)) + 2 * kCellPadding;
    case RosterTableModel::StatusColumn:
        // paint() draws no chip for an empty status, so only the cell's own padding counts.
        return text.isEmpty() ? 2 * kCellPadding
                              : qCeil(m_chip.horizontalAdvance(text)) + 2 * kChipPadding + 2 * kCellPadding;
    default:
        return qCeil(m_plain.horizontalAdvance(text)) + 2 * kCellPadding;
    }
}

int RosterRowDelegate::Metrics::rowHeight(int columnWidth, const QString& name) const {
    // A column narrower than its padding would give a negative width to wrap in; 1 is the least.
    const int room = std::max(1, columnWidth - 2 * kCellPadding);
    // This comparison spares the text layout for a name that fits on one line.
    if (qCeil(m_plain.horizontalAdvance(name)) <= room)
        return m_lineHeight;
    const qsizetype lines = rowpainting::wrapped(name, m_font, room).size();
    // Three lines at a spacing of 16 need 48 + 12 = 60. The one-line height stays the minimum, so
    // a wrapped row is not lower than its neighbours.
    return std::max(m_lineHeight, int(lines) * QFontMetrics(m_font).lineSpacing() + 2 * kLinePadding);
}

RosterRowDelegate::RosterRowDelegate(QObject* parent)
    : PaintedRowDelegate(parent) {}

void RosterRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);

    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect room = option.rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
    // The cases below change the pen, brush, font and antialiasing; restore() undoes them before
    // the painter goes on to other cells.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Text));
    switch (index.column()) {
    case RosterTableModel::RollColumn:
        painter->setFont(boldOf(option.font));
        drawFitted(painter, room, Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    case RosterTableModel::NameColumn: {
        painter->setFont(option.font);
        const QStringList lines = rowpainting::wrapped(text, option.font, room.width());
        const int lineSpacing = QFontMetrics(option.font).lineSpacing();
        const int height = int(lines.size()) * lineSpacing;
        // The block of lines is centred as a whole: two lines of 16 in a room 60 high start 14
        // below its top.
        rowpainting::drawLines(painter, QPoint(room.left(), room.top() + (room.height() - height) / 2),
                               room.width(), lineSpacing, lines);
        break;
    }
    case RosterTableModel::StatusColumn: {
        // This leaves the switch, not the function, so restore() still runs.
        if (text.isEmpty())
            break;
        const QFont font = chipFont(option.font);
        const int height = chipHeight(option.font);
        const QRect chip(room.left(), room.top() + (room.height() - height) / 2,
                         std::min(wholeWidth(font, text) + 2 * kChipPadding, room.width()), height);
        const StatusTone tone = statusTone(text);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tone.ground);
        painter->drawRoundedRect(chip, height / 2.0, height / 2.0);
        painter->setFont(font);
        painter->setPen(tone.ink);
        drawFitted(painter, chip.adjusted(kChipPadding, 0, -kChipPadding, 0), Qt::AlignCenter, text);
        break;
    }
    default:
        painter->setFont(option.font);
        drawFitted(painter, room, Qt::AlignLeft | Qt::AlignVCenter, text, Qt::ElideRight, kindOf(index));
        break;
    }
    painter->restore();
}

// The height is that of a one-line row even for a long name; the height of a wrapped one comes
// from Metrics::rowHeight(), which knows the column's width.
QSize RosterRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Metrics metrics(option.font);
    return {metrics.cellWidth(index.column(), index.data(Qt::DisplayRole).toString()), metrics.lineHeight()};
}
