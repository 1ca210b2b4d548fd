/*
 * Builds the page with its two feeds and keeps models, list states, badge and buttons in step. A
 * reload runs the reads; their changed signals fill the models, and model and state signals lead
 * to updateViews, which derives the badge and the mark-all button. User actions run as coroutines
 * that nobody waits for, so each holds a QPointer to the page and checks it after a wait before
 * touching a member. Single read marks are shown first and sent afterwards, while mark-all changes
 * the rows only after the server's answer.
 */
#include "features/notifications/presentation/NotificationsPage.h"

#include "core/di/ServiceLocator.h"
#include "features/auth/presentation/ActiveSchoolScope.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/notifications/presentation/AnnouncementCardDelegate.h"
#include "features/notifications/presentation/AnnouncementListModel.h"
#include "features/notifications/presentation/CreateAnnouncementDialog.h"
#include "features/notifications/presentation/NotificationListModel.h"
#include "features/notifications/presentation/NotificationRowDelegate.h"
#include "features/notifications/services/NotificationReads.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/RowList.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/TabStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
const QColor kMegaphoneBlue(0xFF2563EB);
constexpr auto kMarkAllMessageDuration = 2000ms;

// Settings common to both feeds: rows are neither selected, edited nor focused. Mouse tracking
// delivers moves without a pressed button, so hover can reach the delegates.
QListView* feedList(QWidget* parent) {
    auto* list = new QListView(parent);
    fitRowsToWidth(list);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setMouseTracking(true);
    list->setFocusPolicy(Qt::NoFocus);
    return list;
}
} // namespace

NotificationsPage::NotificationsPage(NotificationReads* reads, QWidget* parent)
    : QWidget(parent)
    , m_reads(reads) {
    // Parenting makes the page the owner, so the reads are destroyed with it.
    m_reads->setParent(this);
    m_announcements = new AnnouncementListModel(this);
    m_notifications = new NotificationListModel(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    // The header comes first because it creates m_newAnnouncement and m_markAll, which updateViews
    // and holdWrites use further down.
    column->addWidget(buildHeader());

    m_tabBar = new QTabBar(this);
    tabstrip::keepInView(m_tabBar);
    // The order of the titles is fixed by two other places: the stack gets its panes in the same
    // order, and updateViews puts the badge on tab 1, the notifications.
    for (const QString& title :
         {QStringLiteral("Official Announcements"), QStringLiteral("My Notifications")})
        tabstrip::setTitle(m_tabBar, m_tabBar->addTab(QString()), title);
    m_badge = new QLabel(m_tabBar);
    m_badge->setObjectName(QStringLiteral("unreadBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    // The style is given as a function of the theme, and the text colour is worked out against the
    // badge's own ground instead of being fixed to white.
    themedstyle::set(m_badge, [](const ThemeColors& theme) {
        const QColor badgeGround = theme.error;
        return QStringLiteral("background: %1; color: %2; border-radius: 9px; padding: 0 6px;"
                              " font-weight: 700;")
            .arg(AppTheme::css(badgeGround), AppTheme::css(readableink::on(Qt::white, badgeGround)));
    });
    m_badge->setMinimumSize(18, 18);
    m_badge->hide();
    column->addWidget(m_tabBar);

    m_tabs = new QStackedWidget(this);

    m_announcementList = feedList(m_tabs);
    m_announcementList->setModel(m_announcements);
    // A view does not take ownership of its delegate, so the list is passed as the parent to have
    // it deleted along with the list.
    m_announcementList->setItemDelegate(new AnnouncementCardDelegate(m_announcementList));
    // Card heights follow the wrapped message, so they are measured again when the width changes.
    m_announcementList->setResizeMode(QListView::Adjust);
    m_announcementsState = buildPane(
        m_announcementList, QStringLiteral("campaign"), QStringLiteral("No active announcements published"),
        QStringLiteral("Official circulars dispatched by school leadership will appear here."),
        QStringLiteral("Could not load the announcements"));
    m_notificationList = feedList(m_tabs);
    m_notificationList->setModel(m_notifications);
    // Lets the view measure one row and use that size for the rest. This holds because
    // NotificationRowDelegate gives every row the same height; the announcement cards vary, so
    // their list goes without it.
    m_notificationList->setUniformItemSizes(true);
    auto* rowDelegate = new NotificationRowDelegate(m_notificationList);
    m_notificationList->setItemDelegate(rowDelegate);
    connect(rowDelegate, &NotificationRowDelegate::toggleRequested, this, &NotificationsPage::toggleRead);
    m_notificationsState =
        buildPane(m_notificationList, QStringLiteral("notifications_none"),
                  QStringLiteral("No notifications in your inbox"),
                  QStringLiteral("Direct system and event notices will appear here in real time."),
                  QStringLiteral("Could not load your notifications"));
    // The rows take each answer before the list states count them.
    connect(m_reads->announcements(), &ReadStatus::changed, this, &NotificationsPage::showAnnouncements);
    connect(m_reads->notifications(), &ReadStatus::changed, this, &NotificationsPage::showNotifications);
    // Both panes are built before either follows a read: a state change runs updateViews, which
    // dereferences m_notificationsState whichever pane sent it.
    const auto* announcementsRead = m_reads->announcements();
    // Two counts are passed because they can differ. The first is the size of the read's answer, 0
    // without one; the second is the rows on screen, which may include a card just published from
    // the dialog that no read has returned yet.
    m_announcementsState->follow(
        announcementsRead,
        [announcementsRead] {
            return announcementsRead->value() ? int(announcementsRead->value()->size()) : 0;
        },
        [this] { return m_announcements->rowCount(); });
    m_notificationsState->follow(m_reads->notifications());
    m_tabs->addWidget(m_announcementsState);
    m_tabs->addWidget(m_notificationsState);
    // The tab index is used directly as the stack index, so a tab added in between needs its pane
    // at the same position.
    connect(m_tabBar, &QTabBar::currentChanged, m_tabs, &QStackedWidget::setCurrentIndex);
    column->addWidget(m_tabs, 1);

    // These signals overlap, and one change may run updateViews more than once. That does no harm
    // to the result, as it computes everything anew from the current state.
    connect(m_notifications, &NotificationListModel::unreadCountChanged, this,
            &NotificationsPage::updateViews);
    connect(m_announcements, &QAbstractItemModel::rowsInserted, this, &NotificationsPage::updateViews);
    connect(m_announcements, &QAbstractItemModel::modelReset, this, &NotificationsPage::updateViews);
    connect(m_notifications, &QAbstractItemModel::modelReset, this, &NotificationsPage::updateViews);

    m_school = activeSchoolScope(this);
    // The scope is handed the reads and the two writing buttons, and its reloadRequested starts
    // the same reload as the refresh button.
    for (ReadStatus* read : m_reads->all())
        m_school->track(read);
    m_school->holdWrites({m_newAnnouncement, m_markAll});
    connect(m_school, &SchoolScope::reloadRequested, this, &NotificationsPage::reload);
    updateViews();
    // Waits for the event loop, so the constructor has returned and the creator can connect to
    // loadFinished before the first load starts. With the page as context, the call is dropped if
    // the page is deleted first.
    QTimer::singleShot(0, this, &NotificationsPage::reload);
}

QWidget* NotificationsPage::buildHeader() {
    auto* header = new PageHeading(QStringLiteral("Announcements & Notifications"), this);
    header->setIcon(
        dialogchrome::iconLabel(QStringLiteral("campaign"), ThemedColour::fixed(kMegaphoneBlue), 26, header));
    m_refresh =
        dialogchrome::iconButton(QStringLiteral("refresh"), QStringLiteral("Refresh live feeds"), header);
    connect(m_refresh, &QToolButton::clicked, this, &NotificationsPage::reload);
    header->addBadge(m_refresh);
    m_newAnnouncement = new QPushButton(AppIcons::icon(QStringLiteral("add"), ThemedColour::fixed(Qt::white)),
                                        QStringLiteral("New Announcement"), header);
    m_newAnnouncement->setProperty("variant", "filled");
    // The lambda drops the returned task. A QCoro task starts running when called and goes on
    // without its handle, so the dialog still opens.
    connect(m_newAnnouncement, &QPushButton::clicked, this, [this] { showCreateAnnouncementDialog(); });
    header->addAction(m_newAnnouncement);
    m_markAll = new QPushButton(AppIcons::icon(QStringLiteral("done_all"), &ThemeColors::primary),
                                QStringLiteral("Mark All as Read"), header);
    m_markAll->setProperty("variant", "outlined");
    connect(m_markAll, &QPushButton::clicked, this, &NotificationsPage::markAllAsRead);
    header->addAction(m_markAll);
    return header;
}

// Wraps a list in the view that shows its empty, failed or filled state. Retry on either pane
// calls reload, which reads both feeds, not just the one that failed.
ListStateView* NotificationsPage::buildPane(QListView* list, const QString& glyph, const QString& title,
                                            const QString& detail, const QString& failedTitle) {
    auto* view =
        new ListStateView(list, new ActionEmptyState(glyph, title, detail, {}), {failedTitle}, m_tabs);
    connect(view, &ListStateView::retryRequested, this, &NotificationsPage::reload);
    connect(view, &ListStateView::stateChanged, this, &NotificationsPage::updateViews);
    return view;
}

// A new answer replaces the rows, a forgotten read empties them; while a read runs or after it
// failed the last good rows stay (with what the user marked on them since).
void NotificationsPage::showAnnouncements() {
    const ReadState<QList<SchoolAnnouncementModel>>* read = m_reads->announcements();
    // The value is dereferenced only when the read is current. The last case clears rows whose
    // read no longer has a value, and the row check avoids resetting a model that is already
    // empty.
    if (read->isCurrent())
        m_announcements->setAnnouncements(*read->value());
    else if (!read->hasValue() && m_announcements->rowCount() > 0)
        m_announcements->setAnnouncements({});
}

void NotificationsPage::showNotifications() {
    const ReadState<QList<InAppNotificationModel>>* read = m_reads->notifications();
    // Same rule as for the announcements. Replacing the rows also replaces read marks made only on
    // this screen, such as a notification set back to unread.
    if (read->isCurrent())
        m_notifications->setNotifications(*read->value());
    else if (!read->hasValue() && m_notifications->rowCount() > 0)
        m_notifications->setNotifications({});
}

void NotificationsPage::updateViews() {
    // The unread count is the notifications read's own: unknown while that read is not known.
    const std::optional<int> unread =
        m_notificationsState->knownCount() ? std::optional(m_notifications->unreadCount()) : std::nullopt;
    // Three cases: an unknown count shows the list state's own text for it, 5 unread shows "5",
    // and 0 leaves the text empty.
    QString badge;
    if (!unread)
        badge = ListStateView::countText(unread);
    else if (*unread > 0)
        badge = QString::number(*unread);
    tabstrip::setBadge(m_tabBar, 1, m_badge, badge);
    // An unknown count is treated as 0 here, so the button is hidden until there is known to be
    // something to mark.
    m_markAll->setVisible(unread.value_or(0) > 0);
}

void NotificationsPage::reload() {
    loadLiveNotifications();
}

// Reads both feeds and then settles the school scope. When the page is gone or the read reports
// that it did not land, it ends without settling and without loadFinished, so listeners hear only
// of loads that landed.
QCoro::Task<> NotificationsPage::loadLiveNotifications() {
    const QPointer<NotificationsPage> self(this);
    QCoro::Task<bool> reading = m_reads->read();
    const bool landed = co_await std::move(reading);
    if (!self || !landed)
        co_return;
    m_school->settle();
    emit loadFinished();
}

void NotificationsPage::toggleRead(int row) {
    // The row comes from a signal or an outside caller, and at() requires a valid index.
    if (row < 0 || row >= m_notifications->rowCount())
        return;
    const InAppNotificationModel& notification = m_notifications->at(row);
    // The id and the new state are taken before setRead, because that call overwrites the very
    // item the reference points to.
    const QString id = notification.id;
    const bool nowRead = !notification.isRead;
    m_notifications->setRead(id, nowRead);
    sendToggle(id, nowRead);
}

// The id is taken by value: the coroutine outlives toggleRead, whose local string would be gone
// when the request resumes.
QCoro::Task<> NotificationsPage::sendToggle(QString id, bool nowRead) {
    const QPointer<NotificationsPage> self(this);
    ServiceLocator& locator = ServiceLocator::instance();
    // Unread stays on this screen: the server has no operation for it.
    if (!nowRead || !locator.isRegistered<NotificationsRemoteRepository>()) {
        emit readStateSettled();
        co_return;
    }
    // The outcome is kept in a flag so that success and failure both pass the page check below
    // before anything is shown.
    bool confirmed = true;
    try {
        QCoro::Task<int> post = locator.get<NotificationsRemoteRepository>().sendNotificationRead(id);
        co_await std::move(post);
    } catch (...) {
        confirmed = false;
    }
    if (!self)
        co_return;
    if (!confirmed) {
        // Only marks as read are sent, so undoing means unread. The row is looked up by id, since
        // a reload may have moved it during the wait; if it is no longer listed, setRead changes
        // nothing.
        m_notifications->setRead(id, false);
        SnackBar::show(this, QStringLiteral("Could not mark the notification as read. Please try again."),
                       SnackBar::Kind::Error);
    }
    emit readStateSettled();
}

void NotificationsPage::markAllAsRead() {
    sendMarkAll();
}

QCoro::Task<> NotificationsPage::sendMarkAll() {
    const QPointer<NotificationsPage> self(this);
    ServiceLocator& locator = ServiceLocator::instance();
    // Without a registered repository this counts as a failure and shows the error, unlike
    // sendToggle, which then keeps the mark on screen only.
    bool confirmed = locator.isRegistered<NotificationsRemoteRepository>();
    if (confirmed) {
        try {
            auto getTask = locator.get<NotificationsRemoteRepository>().sendAllNotificationsRead();
            co_await std::move(getTask);
        } catch (...) {
            confirmed = false;
        }
    }
    if (!self)
        co_return;
    if (confirmed) {
        // Nothing was changed before the answer, so a refusal needs no undoing and the rows keep
        // their states.
        m_notifications->setAllRead();
        SnackBar::show(this, QStringLiteral("All notifications marked as read."), SnackBar::Kind::Success,
                       kMarkAllMessageDuration);
    } else {
        SnackBar::show(this, QStringLiteral("Could not mark all notifications as read. Please try again."),
                       SnackBar::Kind::Error);
    }
    emit readStateSettled();
}

// Opens the dialog, waits for it to finish, and after a publish shows the new card and reloads.
// The dialog is held through a QPointer because it can be deleted while this coroutine is
// suspended.
QCoro::Task<> NotificationsPage::showCreateAnnouncementDialog() {
    const QPointer<NotificationsPage> self(this);
    const QPointer<OverlayDialog> dialog(new CreateAnnouncementDialog(this));
    dialog->open();
    auto* created = static_cast<CreateAnnouncementDialog*>(dialog.data());
    // Read before the dialog deletes itself.
    std::optional<SchoolAnnouncementModel> published;
    // The lambda writes into a local of this coroutine, which stays alive in the coroutine's frame
    // during the wait. The connection has to be made before waiting, or the result could be
    // missed.
    connect(created, &OverlayDialog::finished, this,
            [created, &published](int) { published = created->published(); });
    auto waitForTask = OverlayDialog::waitFor(dialog);
    const int result = co_await std::move(waitForTask);
    // Any result other than 1, such as a cancel, leaves the board as it is and reads nothing.
    if (!self || result != 1)
        co_return;
    // Shown at once; the read that follows brings the board as the server now lists it.
    if (published) {
        m_announcements->prepend(*published);
        // The card was added to the model without a read changing, so the list state is told to
        // look at the rows again; an empty board would otherwise have no cue to give way to the
        // card.
        m_announcementsState->refresh();
    }
    // Awaited rather than started loose, so a caller waiting on this task resumes after the
    // reload. It also brings the announcement when the server accepted the post without returning
    // a body.
    co_await loadLiveNotifications();
}
