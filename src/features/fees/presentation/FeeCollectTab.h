#pragma once

#include <QWidget>

class FeeRowDelegate;
class FeesPage;
class ListStateView;
class PosQueueModel;
class QLabel;
class QListView;
class QPushButton;

// The cashier's counter: the queue of loaded invoices that still owe something (a click opens the
// collection dialog for that invoice) beside a panel that opens the dialog without one. Has no
// state of its own: it follows the page's invoice list read, so "all paid" and the pending count
// follow only a read that succeeded.
class FeeCollectTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeCollectTab)

public:
    explicit FeeCollectTab(FeesPage& page);

    QListView* queue() const { return m_queue; }
    PosQueueModel* model() const { return m_model; }
    QLabel* pendingChip() const { return m_pending; }
    QPushButton* openButton() const { return m_open; }
    // The queue's states: its empty page is "all loaded invoices are fully paid".
    ListStateView* listState() const { return m_states; }

private:
    QWidget* buildQueueCard();
    QWidget* buildLaunchCard();
    void showRows();

    FeesPage& m_page;
    QLabel* m_pending = nullptr;
    ListStateView* m_states = nullptr;
    QListView* m_queue = nullptr;
    PosQueueModel* m_model = nullptr;
    FeeRowDelegate* m_delegate = nullptr;
    QPushButton* m_open = nullptr;
};
