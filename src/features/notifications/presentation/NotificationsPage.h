#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class AnnouncementListModel;
class ListStateView;
class NotificationReads;
class NotificationListModel;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class SchoolScope;

// "/notifications": the school's official announcements and the user's own notifications. Reads
// both feeds together (NotificationReads; a new school reads them again); each tab follows its own
// feed's read: a failed read shows the reason and Retry, or keeps the last good rows marked as not
// current, and the unread count is unknown while the notifications are not known. Marking read is
// shown at once and undone when the server refuses; marking all read waits for the server.
class NotificationsPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationsPage)

public:
    // The page takes `reads` over.
    explicit NotificationsPage(NotificationReads* reads, QWidget* parent = nullptr);

    // Starts a load without waiting for it.
    void reload();
    void toggleRead(int row);
    void markAllAsRead();
    // Opens the create dialog; completes when it has closed (and, after a publish, reloaded).
    QCoro::Task<> showCreateAnnouncementDialog();

    NotificationReads* reads() const { return m_reads; }
    AnnouncementListModel* announcements() const { return m_announcements; }
    NotificationListModel* notifications() const { return m_notifications; }
    QTabBar* tabBar() const { return m_tabBar; }
    QLabel* unreadBadge() const { return m_badge; }
    QToolButton* refreshButton() const { return m_refresh; }
    QPushButton* newAnnouncementButton() const { return m_newAnnouncement; }
    QPushButton* markAllButton() const { return m_markAll; }
    ListStateView* announcementsState() const { return m_announcementsState; }
    ListStateView* notificationsState() const { return m_notificationsState; }
    QListView* notificationList() const { return m_notificationList; }

signals:
    // The newest load has ended, whatever its outcome.
    void loadFinished();
    // A read-state change or mark-all finished talking to the server (or had nothing to send).
    void readStateSettled();

private:
    QWidget* buildHeader();
    ListStateView* buildPane(QListView* list, const QString& glyph, const QString& title,
                             const QString& detail, const QString& failedTitle);
    QCoro::Task<> loadLiveNotifications();
    QCoro::Task<> sendToggle(QString id, bool nowRead);
    QCoro::Task<> sendMarkAll();
    void showAnnouncements();
    void showNotifications();
    void updateViews();

    SchoolScope* m_school = nullptr;
    NotificationReads* m_reads = nullptr;
    AnnouncementListModel* m_announcements = nullptr;
    NotificationListModel* m_notifications = nullptr;
    QTabBar* m_tabBar = nullptr;
    QLabel* m_badge = nullptr;
    QToolButton* m_refresh = nullptr;
    QPushButton* m_newAnnouncement = nullptr;
    QPushButton* m_markAll = nullptr;
    QStackedWidget* m_tabs = nullptr;
    ListStateView* m_announcementsState = nullptr;
    ListStateView* m_notificationsState = nullptr;
    QListView* m_announcementList = nullptr;
    QListView* m_notificationList = nullptr;
};
