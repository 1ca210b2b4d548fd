#pragma once

#include <QWidget>

class FeeInvoiceListModel;
class FeeRowDelegate;
class FeesPage;
class QAction;
class QComboBox;
class QLineEdit;
class QListView;
class QStackedWidget;

// The fees page's first tab: a search field and a status filter over the invoice list, which
// shows a progress ring while loading, an empty state, or the painted rows. Reads the page's
// state; every change goes through the page.
class FeeInvoicesTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeInvoicesTab)

public:
    explicit FeeInvoicesTab(FeesPage& page);

    QLineEdit* searchField() const { return m_search; }
    QAction* clearAction() const { return m_clear; }
    QComboBox* statusFilter() const { return m_status; }
    QListView* list() const { return m_list; }
    FeeInvoiceListModel* model() const { return m_model; }
    // Where the button `id` of a row is painted, in the list's viewport.
    QRect buttonRect(int row, const QString& id) const;
    // Which of loading, empty and list is shown: 0, 1 or 2.
    int shownState() const;

signals:
    // "Pay" on a row; offered only once the page can collect fees.
    void payRequested(int row);

private:
    void showState();

    FeesPage& m_page;
    QLineEdit* m_search = nullptr;
    QAction* m_clear = nullptr;
    QComboBox* m_status = nullptr;
    QStackedWidget* m_stack = nullptr;
    QListView* m_list = nullptr;
    FeeInvoiceListModel* m_model = nullptr;
    FeeRowDelegate* m_delegate = nullptr;
};
