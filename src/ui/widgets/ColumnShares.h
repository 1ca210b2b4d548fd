#pragma once

#include <QList>
#include <QObject>

class QTableView;

// Splits the width that a table's other columns leave among chosen columns in fixed proportions
// (Action and Actor three to two), which QHeaderView's stretch mode cannot: it only shares equally.
// A column with share 0 keeps its own resize mode and width. A shared column is never narrower
// than its title (a view too narrow for every title scrolls). A column that gives way is as wide
// as its widest cell while the shared columns still hold theirs whole, and narrows towards its
// title before they are shortened: free text yields to what tells rows apart. Owned by the view.
class ColumnShares final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnShares)

public:
    ColumnShares(QTableView* view, QList<int> shares, QList<int> givingWay = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void share();
    int titleWidth(int column) const;
    int contentWidth(int column) const;

    QTableView* m_view;
    QList<int> m_shares;
    QList<int> m_givingWay;
    bool m_applying = false;
    bool m_roomChanged = false; // a column sized itself while the shares were being set
};
