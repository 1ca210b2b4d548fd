#include "ui/widgets/DividedRowsTable.h"

#include "ui/theme/AppTheme.h"

#include <QPainter>
#include <algorithm>

void DividedRowsTable::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows < 2)
        return;
    QPainter painter(viewport());
    painter.setPen(AppTheme::current().divider);
    const int width = viewport()->width();
    // Under every row but the last, from the first row in sight to the last.
    for (int row = std::max(0, rowAt(0)); row < rows - 1; ++row) {
        const int bottom = rowViewportPosition(row) + rowHeight(row) - 1;
        if (bottom >= viewport()->height())
            break;
        painter.drawLine(0, bottom, width, bottom);
    }
}
