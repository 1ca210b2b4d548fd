#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class ApprovalFilterChip;
class ApprovalRowDelegate;
class ApprovalRowsModel;
class ClassesPage;
class ListStateView;
class QLabel;
class QListView;
class QToolButton;

// The approvals queue: classes, sections, buildings, rooms and departments that branch
// administrators requested, and their class change requests.
//
// School administrators filter the queue by kind with chips showing the summary's counts (the
// filter lives in the page and outlasts reloads), approve or resolve each item and reject it with a
// reason. Everyone else sees the rows marked "Pending Review". A decision the server does not
// confirm says so in red and keeps the row; a confirmed one reloads the page. A row whose decision
// is running ignores further clicks.
class ApprovalsHubTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApprovalsHubTab)

public:
    explicit ApprovalsHubTab(ClassesPage* page);

    QLabel* titleLabel() const { return m_title; }
    QToolButton* refreshButton() const { return m_refresh; }
    // Hidden for anyone but a school administrator.
    QWidget* chipRow() const { return m_chipRow; }
    const QList<ApprovalFilterChip*>& chips() const { return m_chips; }
    QListView* listView() const { return m_list; }
    const ApprovalRowsModel& rows() const { return *m_model; }
    ApprovalRowDelegate* delegate() const { return m_delegate; }
    // Whether "All approvals and change requests are resolved!" shows in place of the rows.
    bool showsResolved() const;
    ListStateView* listState() const { return m_listState; }

    void refresh();
    // What a row's "Approve" or "Resolve & Apply" does.
    QCoro::Task<> decide(int row);
    // What a row's "Reject" does: opens the reject dialog.
    void openRejectDialog(int row);

private:
    ClassesPage* m_page;
    ApprovalRowsModel* m_model = nullptr;
    ApprovalRowDelegate* m_delegate = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_explanation = nullptr;
    QToolButton* m_refresh = nullptr;
    QWidget* m_chipRow = nullptr;
    QList<ApprovalFilterChip*> m_chips;
    ListStateView* m_listState = nullptr;
    QListView* m_list = nullptr;
    QWidget* m_resolved = nullptr;
};
