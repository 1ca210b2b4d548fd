#pragma once

#include <QWidget>

class CopyListModel;
class LibraryCirculationPage;
class ListBody;
class QLineEdit;
class QListView;
class QPushButton;

// "Book Catalogue & Copies": the catalogue's copies, searched on Enter or "Search".
class CatalogueDeskTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CatalogueDeskTab)
public:
    explicit CatalogueDeskTab(LibraryCirculationPage& page, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QPushButton* searchButton() const { return m_searchButton; }
    CopyListModel* model() const { return m_model; }
    QListView* list() const { return m_list; }
    ListBody* body() const { return m_body; }

private:
    void showCopies();
    void updateState();

    LibraryCirculationPage& m_page;
    QLineEdit* m_search;
    QPushButton* m_searchButton;
    CopyListModel* m_model;
    QListView* m_list;
    ListBody* m_body;
};
