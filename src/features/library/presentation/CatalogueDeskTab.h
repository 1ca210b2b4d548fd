#pragma once

#include <QWidget>

class ActionEmptyState;
class CopyListModel;
class LibraryDeskReads;
class ListStateView;
class QLineEdit;
class QListView;
class QPushButton;

// "Book Catalogue & Copies": the catalogue's copies, searched on Enter or "Search". The cards and
// their states follow the desk's catalogue read.
class CatalogueDeskTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CatalogueDeskTab)
public:
    explicit CatalogueDeskTab(LibraryDeskReads& reads, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QPushButton* searchButton() const { return m_searchButton; }
    CopyListModel* model() const { return m_model; }
    QListView* list() const { return m_list; }
    ListStateView* listState() const { return m_listState; }
    ActionEmptyState* emptyState() const { return m_empty; }

private:
    void showCopies();

    LibraryDeskReads& m_reads;
    QLineEdit* m_search;
    QPushButton* m_searchButton;
    CopyListModel* m_model;
    QListView* m_list;
    ActionEmptyState* m_empty;
    ListStateView* m_listState;
};
