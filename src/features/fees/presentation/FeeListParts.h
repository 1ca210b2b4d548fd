#pragma once

#include <QString>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QListView;
class QStackedWidget;
class QWidget;

// The pieces that the invoices and payments tabs share: a filter card with a search field and a
// drop-down, and a list area that shows a progress ring, an empty state or the rows.
namespace feelistparts {

enum ListState { Loading, Empty, Rows };

struct FilterCard {
    QFrame* card = nullptr;
    QLineEdit* search = nullptr;
    QAction* clear = nullptr; // the small cross at the field's end
    QComboBox* filter = nullptr;
};
// `entries`: pairs of label and code, in order.
FilterCard filterCard(const QString& hint, const QList<QPair<QString, QString>>& entries, QWidget* parent);

struct ListArea {
    QStackedWidget* stack = nullptr;
    QListView* list = nullptr;
};
ListArea listArea(const QString& emptyIcon, const QString& emptyMessage, QWidget* parent);

} // namespace feelistparts
