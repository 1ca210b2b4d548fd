#pragma once

#include <QString>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QListView;
class ListStateView;
class QWidget;

// The pieces that the fees page's lists share: a filter card with a search field and a drop-down,
// and a list area that shows a progress ring, an empty state, the rows or the failed read.
namespace feelistparts {

struct FilterCard {
    QFrame* card = nullptr;
    QLineEdit* search = nullptr;
    QAction* clear = nullptr; // the small cross at the field's end
    QComboBox* filter = nullptr;
};
// `entries`: pairs of label and code, in order.
FilterCard filterCard(const QString& hint, const QList<QPair<QString, QString>>& entries, QWidget* parent);

struct ListArea {
    ListStateView* states = nullptr;
    QListView* list = nullptr; // in an outlined card
};
// `failedTitle` heads the failed state when a read failed with no rows to keep.
ListArea listArea(const QString& emptyIcon, const QString& emptyMessage, const QString& failedTitle,
                  QWidget* parent);

} // namespace feelistparts
