#pragma once

#include <QList>
#include <QObject>

class QTableView;

// Splits the width that a table's other columns leave among chosen columns in fixed proportions
// (Action and Actor three to two), which QHeaderView's stretch mode cannot: it only shares equally.
// A column with share 0 keeps its own resize mode and width. A shared column is never narrower
// than its title (a view too narrow for every title scrolls). Owned by the view.
class ColumnShares final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnShares)

public:
    ColumnShares(QTableView* view, QList<int> shares);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void share();
    int titleWidth(int column) const;

    QTableView* m_view;
    QList<int> m_shares;
    bool m_applying = false;
    bool m_roomChanged = false; // a column sized itself while the shares were being set
};
