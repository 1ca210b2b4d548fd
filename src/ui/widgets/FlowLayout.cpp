#include "ui/widgets/FlowLayout.h"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace {
// An item's size on a row. A wrapping label's own hint is a guess at a pleasing shape, often two
// short lines; here it is as wide as its text on one line, and wraps only where a row is narrower.
QSize preferredSize(const QLayoutItem* item) {
    const auto* label = qobject_cast<const QLabel*>(item->widget());
    if (!label || !label->wordWrap() || !item->hasHeightForWidth() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return item->sizeHint();
    const QMargins margins = label->contentsMargins();
    const int line = label->fontMetrics().horizontalAdvance(label->text()) + margins.left() +
                     margins.right() + 2 * label->margin() + 1;
    return {line, item->heightForWidth(line)};
}
} // namespace

FlowLayout::FlowLayout(QWidget* parent, int spacing, Qt::Alignment rowAlignment)
    : QLayout(parent)
    , m_gap(spacing)
    , m_alignRight(rowAlignment.testFlag(Qt::AlignRight)) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int FlowLayout::rowWidth() const {
    int width = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += preferredSize(item).width();
        ++shown;
    }
    const QMargins margins = contentsMargins();
    return width + qMax(0, shown - 1) * m_gap + margins.left() + margins.right();
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    int rowHeight = 0;
    QList<QPair<QLayoutItem*, QSize>> row;
    int rowWidth = 0;
    const auto placeRow = [&] {
        if (apply) {
            int x = m_alignRight ? area.right() + 1 - rowWidth : area.x();
            // Items shorter than their row sit in its middle.
            for (const auto& [item, hint] : row) {
                item->setGeometry(QRect(QPoint(x, y + (rowHeight - hint.height()) / 2), hint));
                x += hint.width() + m_gap;
            }
        }
        row.clear();
        rowWidth = 0;
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        QSize hint = preferredSize(item);
        if (hint.width() > area.width()) {
            // Wider than a row: narrowed to the row, a choice box shortens its text and a wrapping
            // text grows downwards instead of past the row's end.
            hint.setWidth(std::max(area.width(), item->minimumSize().width()));
            if (item->hasHeightForWidth())
                hint.setHeight(item->heightForWidth(hint.width()));
        }
        if (!row.isEmpty() && rowWidth + m_gap + hint.width() > area.width()) {
            placeRow();
            y += rowHeight + m_gap;
            rowHeight = 0;
        }
        rowWidth += (row.isEmpty() ? 0 : m_gap) + hint.width();
        row.append({item, hint});
        rowHeight = qMax(rowHeight, hint.height());
    }
    placeRow();
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}
