#pragma once

#include "features/academics/presentation/classes/RosterRowDelegate.h"

#include <QList>
#include <QTableView>
#include <optional>

class RosterTableModel;

// The roster's table. Its rows and columns are sized from the widths of their texts, measured once
// for the view's font and the section's students, never by laying out every cell: a row is one line
// high unless its name is too wide for its column, which wraps it and grows that row alone; a column
// is as wide as its widest text among all the section's students, so filtering does not move it. The
// name takes the room that is left, never less than its title; the gender and the phone give way
// first when a long name needs the room.
class RosterTableView final : public QTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RosterTableView)

public:
    explicit RosterTableView(RosterTableModel* model, QWidget* parent = nullptr);

    int sizeHintForColumn(int column) const override;
    int sizeHintForRow(int row) const override;

protected:
    bool event(QEvent* event) override;

private:
    // The widths of the section's texts in one font.
    struct Widths {
        RosterRowDelegate::Metrics metrics;
        QList<int> widest; // per column, the widest cell
        QList<int> names;  // per student, the name's cell in one line
    };
    const Widths& widths() const;
    // One line per row; the rows whose name wraps at the name column's width grow.
    void fitRows();
    // What the grid takes of each cell's width and height, as the table paints it.
    int gridSize() const;

    RosterTableModel* m_model;
    mutable std::optional<Widths> m_widths;
    QList<int> m_tallRows;
};
