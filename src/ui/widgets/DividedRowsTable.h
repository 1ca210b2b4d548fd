#pragma once

#include <QTableView>

// A table whose rows are told apart by a thin rule between them in the theme's divider colour,
// without the grid's lines between columns.
class DividedRowsTable final : public QTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DividedRowsTable)

public:
    using QTableView::QTableView;

protected:
    void paintEvent(QPaintEvent* event) override;
};
