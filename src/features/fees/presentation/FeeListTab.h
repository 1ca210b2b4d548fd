#pragma once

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
class ListStateView;
class QModelIndex;

// A list tab of the fees page: a search field and a drop-down filter over a list that follows the
// page's read of it (ListStateView): a progress ring while nothing is read yet, the painted rows,
// the empty state after a good read with none, or the failed read with Retry. Every change goes
// through the page's reads for the tab's kind of record.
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
    ListStateView* listState() const { return m_states; }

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
        QString failedTitle;
    };
    // The reads' calls that the search field, its cross and the filter make, and the search they
    // keep.
    struct PageCalls {
        std::function<void(const QString&)> search;
        std::function<void()> clearSearch;
        std::function<void(const QString&)> filter;
        std::function<QString()> searchText;
        std::function<void()> reload; // Retry after a failed read
    };
    // `model` becomes the tab's.
    FeeListTab(FeesPage& page, const Texts& texts, PageCalls calls, QAbstractItemModel* model);

    FeeRowDelegate* delegate() const { return m_delegate; }

    FeesPage& m_page;

signals:
    // A row was opened: by the keyboard, a double click or its details button.
    void rowOpened(int row);

private:
    QLineEdit* m_search = nullptr;
    QAction* m_clear = nullptr;
    QComboBox* m_filter = nullptr;
    ListStateView* m_states = nullptr;
    QListView* m_list = nullptr;
    FeeRowDelegate* m_delegate = nullptr;
};
