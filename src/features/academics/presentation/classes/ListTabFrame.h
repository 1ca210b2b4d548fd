#pragma once

#include "features/academics/presentation/ClassesPage.h"

class ListStateView;
class QAbstractItemModel;
class QLabel;
class QListView;
class QVBoxLayout;
class QWidget;

// The frame the list tabs of the classes page share: a bold title over a wrapped explanation with
// the tab's own button at the right, then its rows in the list's state view, which follows the
// list's read.
namespace listtabframe {

struct Header {
    QVBoxLayout* column = nullptr; // the tab's layout; what goes between header and rows is added here
    QLabel* title = nullptr;
    QLabel* explanation = nullptr;
};
// Lays `tab` out as a column that starts with the header; `action` may be null.
Header header(QWidget* tab, QWidget* action);

struct Body {
    ListStateView* state = nullptr;
    QListView* list = nullptr;
};
// Adds to `column`, with all the height left, a frameless list of `model`'s rows fitted to its
// width, shown by the list's state view with `empty` for a read that found nothing. Retry reloads
// the page.
Body body(ClassesPage* page, QWidget* tab, QVBoxLayout* column, QAbstractItemModel* model, QWidget* empty,
          const QString& failedTitle);

} // namespace listtabframe
