#pragma once

#include <QWidget>

class FeePaymentListModel;
class FeeRowDelegate;
class FeesPage;
class QAction;
class QComboBox;
class QLineEdit;
class QListView;
class QStackedWidget;

// The fees page's payment ledger: a search field and a payment-method filter over the payment
// list, which shows a progress ring while loading, an empty state, or the painted rows, each with
// a "Receipt" button that opens the payment's details. Reads the page's state; every change goes
// through the page.
class FeePaymentsTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeePaymentsTab)

public:
    explicit FeePaymentsTab(FeesPage& page);

    QLineEdit* searchField() const { return m_search; }
    QAction* clearAction() const { return m_clear; }
    QComboBox* methodFilter() const { return m_method; }
    QListView* list() const { return m_list; }
    FeePaymentListModel* model() const { return m_model; }
    // Where the button `id` of a row is painted, in the list's viewport.
    QRect buttonRect(int row, const QString& id) const;
    // Which of loading, empty and list is shown: 0, 1 or 2.
    int shownState() const;

private:
    void showState();

    FeesPage& m_page;
    QLineEdit* m_search = nullptr;
    QAction* m_clear = nullptr;
    QComboBox* m_method = nullptr;
    QStackedWidget* m_stack = nullptr;
    QListView* m_list = nullptr;
    FeePaymentListModel* m_model = nullptr;
    FeeRowDelegate* m_delegate = nullptr;
};
