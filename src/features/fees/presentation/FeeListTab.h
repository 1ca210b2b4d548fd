#pragma once

#include "features/fees/presentation/FeesPageState.h"

#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>

class FeeRowDelegate;
class FeesPage;
class QAbstractItemModel;
class QAction;
class QComboBox;
class QLineEdit;
class QListView;
class QModelIndex;
class QStackedWidget;

// A list tab of the fees page: a search field and a drop-down filter over a list that shows a
// progress ring while loading, an empty state, or the painted rows. Reads the page's state; every
// change goes through the page's calls for the tab's kind of record.
class FeeListTab : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeListTab)

public:
    QLineEdit* searchField() const { return m_search; }
    QAction* clearAction() const { return m_clear; }
    QComboBox* filter() const { return m_filter; }
    QListView* list() const { return m_list; }
    // Where the button `id` of a row is painted, in the list's viewport.
    QRect buttonRect(int row, const QString& id) const;
    // Which of loading, empty and list is shown: 0, 1 or 2.
    int shownState() const;

protected:
    struct Texts {
        // The object names tests find: the tab's, the filter's, and the record's that starts the
        // search field's ("…Search") and the list's ("…List").
        QString tabName;
        QString filterName;
        QString recordName;
        QString hint;
        QList<QPair<QString, QString>> filters; // label and code, in order
        QString emptyIcon;
        QString emptyMessage;
    };
    // The page's calls that the search field, its cross and the filter make, and the search the
    // page keeps.
    struct PageCalls {
        std::function<void(const QString&)> search;
        std::function<void()> clearSearch;
        std::function<void(const QString&)> filter;
        std::function<QString()> searchText;
    };
    // `model` becomes the tab's.
    FeeListTab(FeesPage& page, const Texts& texts, PageCalls calls, QAbstractItemModel* model);

    FeeRowDelegate* delegate() const { return m_delegate; }
    void showListState(bool loading, bool empty);

    FeesPage& m_page;

signals:
    // A row was opened: by the keyboard, a double click or its details button.
    void rowOpened(int row);

private:
    QLineEdit* m_search = nullptr;
    QAction* m_clear = nullptr;
    QComboBox* m_filter = nullptr;
    QStackedWidget* m_stack = nullptr;
    QListView* m_list = nullptr;
    FeeRowDelegate* m_delegate = nullptr;
};
