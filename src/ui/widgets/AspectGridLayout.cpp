/*
 * Places items row by row in equal cells. The width picks the column count, and the cell width
 * then gives one height shared by all rows. heightForWidth() and setGeometry() repeat the same
 * arithmetic and must stay in step, or the height asked for differs from the height used. The
 * layout owns its items until takeAt() hands one to the caller.
 */
#include "ui/widgets/AspectGridLayout.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

AspectGridLayout::AspectGridLayout(QList<Breakpoint> breakpoints, int fallbackColumns, double aspectRatio,
                                   int gap, QWidget* parent)
    : QLayout(parent)
    , m_breakpoints(std::move(breakpoints))
    , m_fallbackColumns(fallbackColumns)
    , m_aspectRatio(aspectRatio)
    , m_gap(gap) {
    setContentsMargins(0, 0, 0, 0);
}

AspectGridLayout::~AspectGridLayout() {
    qDeleteAll(m_items);
}

int AspectGridLayout::columnsForWidth(int width) const {
    // The first match wins, so breakpoints must run from widest to narrowest: with 900 → 3 before
    // 600 → 2, a width of 1000 gives 3, and exactly 600 gives the fallback.
    for (const Breakpoint& breakpoint : m_breakpoints) {
        if (width > breakpoint.aboveWidth)
            return breakpoint.columns;
    }
    return m_fallbackColumns;
}

int AspectGridLayout::cellHeightFor(int cellWidth) const {
    // The ratio gives the height unless a cell's content needs more at that width (wrapped text).
    int height = int(std::lround(cellWidth / m_aspectRatio));
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            height = std::max(height, item->hasHeightForWidth() ? item->heightForWidth(cellWidth)
                                                                : item->minimumSize().height());
    }
    return height;
}

void AspectGridLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* AspectGridLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int AspectGridLayout::heightForWidth(int width) const {
    if (m_items.isEmpty())
        return 0;
    const int columns = columnsForWidth(width);
    // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows. The column count must be at least
    // 1.
    const int rows = int((m_items.size() + columns - 1) / columns);
    const int cellWidth = std::max(0, (width - (columns - 1) * m_gap) / columns);
    return rows * cellHeightFor(cellWidth) + (rows - 1) * m_gap;
}

void AspectGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    m_lastWidth = rect.width();
    const int columns = columnsForWidth(rect.width());
    // Gaps come off first: 322 wide with 3 columns and a gap of 10 gives 302 / 3 = 100, and the 2
    // left over stay at the right edge.
    const int cellWidth = std::max(0, (rect.width() - (columns - 1) * m_gap) / columns);
    const int cellHeight = cellHeightFor(cellWidth);
    // Empty items, such as hidden widgets, add nothing to the cell height but still take up a
    // cell.
    for (int i = 0; i < m_items.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        m_items[i]->setGeometry(QRect(rect.x() + column * (cellWidth + m_gap),
                                      rect.y() + row * (cellHeight + m_gap), cellWidth, cellHeight));
    }
}

QSize AspectGridLayout::sizeHint() const {
    // Before the first layout the last width is 0, so 320 stands in for it.
    const int width = std::max(m_lastWidth, 320);
    return {width, heightForWidth(width)};
}

QSize AspectGridLayout::minimumSize() const {
    return {0, 0};
}
