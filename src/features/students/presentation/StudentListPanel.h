#pragma once

#include <QFrame>
#include <QString>
#include <optional>

class ActionEmptyState;
class DirectoryRowDelegate;
class ListStateView;
class QAbstractItemModel;
class QListView;
class ReadStatus;

// One tab's list of the students page in its card: the rows of `model`, drawn by `delegate`, in the
// states of the read that fills them (loading, rows, `empty`, or the failure with its Retry). The
// rows shown are the read's rows: the filters are the server's.
class StudentListPanel final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentListPanel)

public:
    // `reasonPrefix` is put before a failure's reason ("Failed to load parents/guardians: ").
    StudentListPanel(QAbstractItemModel* model, DirectoryRowDelegate* delegate, ActionEmptyState* empty,
                     const ReadStatus* read, const QString& reasonPrefix, QWidget* parent);

    ListStateView* view() const { return m_view; }
    ActionEmptyState* empty() const { return m_empty; }
    QListView* list() const { return m_list; }
    DirectoryRowDelegate* delegate() const { return m_delegate; }
    // What the panel shows: the ring, the empty state, the failure, or the list itself.
    QWidget* shown() const;
    // The count on the tab: the rows of a good read (none when there are none), the dash over rows
    // kept from an earlier read, nothing for a list never read.
    QString countPill() const;

private:
    ActionEmptyState* m_empty;
    DirectoryRowDelegate* m_delegate;
    QListView* m_list;
    ListStateView* m_view;
};
