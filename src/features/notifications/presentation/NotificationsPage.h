#pragma once

#include "core/utils/RequestSequenceTracker.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class AnnouncementListModel;
class NotificationListModel;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class SchoolScope;

// "/notifications": the school's official announcements and the user's own notifications. Loads
// both feeds together (a new school reloads them); a failed load shows an error with a retry and
// keeps the rows of the last good one. Marking read is shown at once and undone when the server
// refuses; marking all read waits for the server.
class NotificationsPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationsPage)

public:
    static inline const QString kLoadError =
        QStringLiteral("Unable to connect to live notifications service. Please verify network connection.");

    explicit NotificationsPage(QWidget* parent = nullptr);

    // Starts a load without waiting for it.
    void reload();
    void toggleRead(int row);
    void markAllAsRead();
    // Opens the create dialog; completes when it has closed (and, after a publish, reloaded).
    QCoro::Task<> showCreateAnnouncementDialog();

    bool isLoading() const { return m_isLoading; }
    const QString& errorMessage() const { return m_errorMessage; }
    AnnouncementListModel* announcements() const { return m_announcements; }
    NotificationListModel* notifications() const { return m_notifications; }
    QTabBar* tabBar() const { return m_tabBar; }
    QLabel* unreadBadge() const { return m_badge; }
    QToolButton* refreshButton() const { return m_refresh; }
    QPushButton* newAnnouncementButton() const { return m_newAnnouncement; }
    QPushButton* markAllButton() const { return m_markAll; }
    QPushButton* retryButton() const { return m_retry; }
    QStackedWidget* views() const { return m_views; }
    QWidget* loadingView() const { return m_loadingView; }
    QWidget* errorView() const { return m_errorView; }
    QStackedWidget* tabsView() const { return m_tabs; }
    QStackedWidget* announcementsPane() const { return m_announcementsPane; }
    QStackedWidget* notificationsPane() const { return m_notificationsPane; }
    QListView* announcementList() const { return m_announcementList; }
    QListView* notificationList() const { return m_notificationList; }

signals:
    // The newest load has ended, whatever its outcome.
    void loadFinished();
    // A read-state change or mark-all finished talking to the server (or had nothing to send).
    void readStateSettled();

private:
    QWidget* buildHeader();
    QWidget* buildErrorView();
    QStackedWidget* buildPane(QListView* list, const QString& glyph, const QString& title,
                              const QString& detail);
    QCoro::Task<> loadLiveNotifications();
    QCoro::Task<> sendToggle(QString id, bool nowRead);
    QCoro::Task<> sendMarkAll();
    void updateViews();

    SchoolScope* m_school = nullptr;
    RequestSequenceTracker m_sequence;
    bool m_isLoading = true;
    QString m_errorMessage;
    AnnouncementListModel* m_announcements = nullptr;
    NotificationListModel* m_notifications = nullptr;
    QTabBar* m_tabBar = nullptr;
    QLabel* m_badge = nullptr;
    QToolButton* m_refresh = nullptr;
    QPushButton* m_newAnnouncement = nullptr;
    QPushButton* m_markAll = nullptr;
    QPushButton* m_retry = nullptr;
    QStackedWidget* m_views = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_errorView = nullptr;
    QStackedWidget* m_tabs = nullptr;
    QStackedWidget* m_announcementsPane = nullptr;
    QStackedWidget* m_notificationsPane = nullptr;
    QListView* m_announcementList = nullptr;
    QListView* m_notificationList = nullptr;
};
