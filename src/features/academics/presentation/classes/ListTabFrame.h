#pragma once

class QAbstractItemModel;
class QLabel;
class QListView;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The frame the list tabs of the classes page share: a bold title over a wrapped explanation with
// the tab's own button at the right, then its rows, or its empty state while there are none.
namespace listtabframe {

struct Header {
    QVBoxLayout* column = nullptr; // the tab's layout; what goes between header and rows is added here
    QLabel* title = nullptr;
    QLabel* explanation = nullptr;
};
// Lays `tab` out as a column that starts with the header; `action` may be null.
Header header(QWidget* tab, QWidget* action);

struct Body {
    QStackedWidget* stack = nullptr;
    QListView* list = nullptr;
};
// Adds to `column`, with all the height left, a frameless list of `model`'s rows fitted to its
// width and, in its place while there are no rows, `empty`.
Body body(QWidget* tab, QVBoxLayout* column, QAbstractItemModel* model, QWidget* empty);

} // namespace listtabframe
