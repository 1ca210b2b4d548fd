/*
 * Builds the page that shows the state of synchronisation and the outbox rows, and lets the user
 * run a pass or settle a row whose outcome is unknown. build() makes the widgets, then
 * connectEngine() subscribes to the status and starts the queue read; that order matters because
 * both lead to refresh(), which writes to those widgets. Status changes, queue reads, the choice
 * of a row and a pass all end in refresh(), which works out buttons, labels and counts afresh. The
 * coroutines hold a QPointer to the page, since it can be destroyed while they wait.
 */
#include "features/sync_center/presentation/SyncCenterPage.h"

#include "core/di/ServiceLocator.h"
#include "core/network/ApiConstants.h"
#include "core/storage/database/AppDatabase.h"
#include "core/sync/OutboxVerification.h"
#include "core/sync/SchoolNames.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/SyncLogging.h"
#include "core/utils/DisplayText.h"
#include "features/sync_center/presentation/OutboxQueueModel.h"
#include "features/sync_center/presentation/OutboxRowDelegate.h"
#include "features/sync_center/services/SyncCenterReads.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
// How one status is drawn. refresh() may replace the text, but the tone and the icon stay those of
// the status.
struct StatusLook {
    StatusMeaning meaning;
    QString icon;
    QString text;
};

StatusLook lookOf(SyncStatus status) {
    switch (status) {
    case SyncStatus::online:
        return {StatusMeaning::Success, QStringLiteral("cloud_done"), QStringLiteral("Online · All synced")};
    case SyncStatus::syncing:
        return {StatusMeaning::Pending, QStringLiteral("sync"), QStringLiteral("Syncing data...")};
    case SyncStatus::offline:
        return {StatusMeaning::NeedsAction, QStringLiteral("cloud_off"), QStringLiteral("Offline Mode")};
    case SyncStatus::error:
        return {StatusMeaning::Refused, QStringLiteral("error_outline"), QStringLiteral("Sync Error")};
    }
    // Reached only by a value outside the cases above: a neutral tone with no icon and no text.
    return {StatusMeaning::Neutral, {}, {}};
}

// Gives the colour as #rrggbb for a style sheet. Alpha is dropped: red 255, 0, 0 with alpha 128
// becomes #ff0000.
QString colorName(const QColor& color) {
    return color.name(QColor::HexRgb);
}

// Draws the icon as text in the icon font, so font and glyph must come from the same name. The
// label has no parent yet; adding it to a widget's layout gives it one.
QLabel* iconLabel(const QString& name, int size, const ThemedColour& color) {
    auto* label = new QLabel;
    label->setFont(AppIcons::iconFont(name, size));
    label->setText(AppIcons::glyph(name));
    themedstyle::set(label, [color](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(colorName(color.in(theme)));
    });
    return label;
}
} // namespace

SyncCenterPage::SyncCenterPage(QWidget* parent)
    : QWidget(parent) {
    auto& locator = ServiceLocator::instance();
    // With either service unregistered both pointers stay null. If creating the engine throws,
    // m_database is already set but m_engine is null, and the page takes its unavailable form
    // instead of letting the exception out of the constructor.
    try {
        if (locator.isRegistered<SyncEngine>() && locator.isRegistered<AppDatabase>()) {
            m_database = &locator.get<AppDatabase>();
            m_engine = &locator.get<SyncEngine>();
        }
    } catch (const std::exception& error) {
        qCWarning(lcSyncEngine) << "The synchronisation engine could not be created:" << error.what();
        m_engine = nullptr;
    }
    m_reads = new SyncCenterReads(m_database, this);
    build();
    if (m_engine)
        connectEngine();
}

SyncCenterPage::SyncCenterPage(SyncEngine& engine, AppDatabase& database, QWidget* parent)
    : QWidget(parent)
    , m_engine(&engine)
    , m_database(&database)
    , m_reads(new SyncCenterReads(&database, this)) {
    build();
    connectEngine();
}

// Needs m_reads, whose queue it connects to. Widgets made without a parent get one when they are
// added to a layout. Without an engine it stops after the header and a message: the model, the
// list and the card's labels stay null, which is why the accessors further down test their
// pointers.
void SyncCenterPage::build() {
    setObjectName(QStringLiteral("SyncCenterPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 20);
    root->setSpacing(16);

    auto* header = new PageHeading(QStringLiteral("Sync & Offline Center"), this);
    header->setSubtitle(QStringLiteral("Manage local database mutations and cloud server synchronization."));
    m_syncButton = new QPushButton;
    m_syncButton->setObjectName(QStringLiteral("forceSyncButton"));
    m_syncButton->setMinimumHeight(38);
    m_syncButton->setCursor(Qt::PointingHandCursor);
    // The ring is a child of the button placed by hand, outside a layout. At the minimum height of
    // 38 a ring of 16 leaves 22, so y = 11 centres it.
    m_ring = new ProgressRing(16, &ThemeColors::text, m_syncButton);
    m_ring->move(12, 11);
    m_ring->hide();
    connect(m_syncButton, &QPushButton::clicked, this, [this] { _handleForceSync(); });
    header->addAction(m_syncButton);
    root->addWidget(header);

    if (!m_engine) {
        auto* unavailable =
            new QLabel(QStringLiteral("Synchronisation is not available on this installation."));
        unavailable->setAlignment(Qt::AlignCenter);
        unavailable->setForegroundRole(QPalette::PlaceholderText);
        root->addWidget(unavailable, 1);
        m_syncButton->setText(QStringLiteral("Force Sync Now (F5)"));
        m_syncButton->setEnabled(false);
        return;
    }

    // Status card.
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("syncStatusCard"));
    // The selector names the card by its object name, so the border does not also appear around
    // the labels inside it.
    card->setStyleSheet(
        QStringLiteral("#syncStatusCard { border: 1px solid palette(mid); border-radius: 12px; }"));
    auto* cardLayout = new QHBoxLayout(card);
    cardLayout->setContentsMargins(18, 16, 18, 16);
    cardLayout->setSpacing(14);
    m_badge = new QLabel;
    m_badge->setFixedSize(48, 48);
    m_badge->setAlignment(Qt::AlignCenter);
    cardLayout->addWidget(m_badge);
    auto* cardText = new QVBoxLayout;
    auto* statusRow = new QHBoxLayout;
    m_statusLabel = new QLabel;
    QFont bold = m_statusLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_statusLabel->setFont(bold);
    m_tag = new QLabel;
    statusRow->addWidget(m_statusLabel);
    statusRow->addWidget(m_tag);
    statusRow->addStretch(1);
    m_serverLabel = new QLabel;
    m_serverLabel->setForegroundRole(QPalette::PlaceholderText);
    m_serverLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cardText->addLayout(statusRow);
    cardText->addWidget(m_serverLabel);
    cardLayout->addLayout(cardText, 1);
    root->addWidget(card);

    // Shown when this run found the local store's key gone and moved the old store aside.
    m_setAsideNote = new QLabel;
    m_setAsideNote->setObjectName(QStringLiteral("setAsideNote"));
    m_setAsideNote->setWordWrap(true);
    m_setAsideNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    themedstyle::set(m_setAsideNote, [](const ThemeColors& theme) {
        return QStringLiteral("QLabel { color: %1; }")
            .arg(colorName(statusTone(StatusMeaning::NeedsAction, theme).ink));
    });
    m_setAsideNote->hide();
    root->addWidget(m_setAsideNote);

    // Queue header and its chip.
    auto* queueHeader = new QHBoxLayout;
    auto* queueTitle = new QLabel(QStringLiteral("Durable Outbox Queue"));
    QFont queueFont = queueTitle->font();
    queueFont.setBold(true);
    queueTitle->setFont(queueFont);
    m_chip = new QLabel;
    queueHeader->addWidget(queueTitle);
    queueHeader->addStretch(1);
    queueHeader->addWidget(m_chip);
    root->addLayout(queueHeader);

    // The list, or the empty state once a read has found no rows.
    auto* empty = new QWidget;
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto* tick =
        iconLabel(QStringLiteral("check_circle"), 64, ThemedColour::statusInk(StatusMeaning::Success));
    tick->setAlignment(Qt::AlignCenter);
    auto* emptyTitle = new QLabel(QStringLiteral("Outbox Queue Empty"));
    emptyTitle->setFont(queueFont);
    emptyTitle->setAlignment(Qt::AlignCenter);
    auto* emptyText =
        new QLabel(QStringLiteral("All local mutations are synchronized with the cloud server."));
    emptyText->setForegroundRole(QPalette::PlaceholderText);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(tick);
    emptyLayout->addWidget(emptyTitle);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);
    m_model = new OutboxQueueModel(m_engine ? &m_engine->outboxTargets() : nullptr, this);
    if (const auto* names = slIfRegistered<SchoolNames>()) {
        m_model->setSchoolNames(names);
        connect(names, &SchoolNames::changed, m_model, &OutboxQueueModel::retellNotes);
    }
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("outboxList"));
    // The view owns neither model nor delegate, so the page is the model's parent and the list the
    // delegate's. setModel() also creates the selection model that the last connection of build()
    // listens to, so it has to come first.
    m_list->setModel(m_model);
    m_list->setItemDelegate(new OutboxRowDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Follows the state of the read and not just the number of rows, so a failed read is not shown
    // as an empty queue. Its retry runs watchQueue() again.
    m_queueState = new ListStateView(m_list, empty, {QStringLiteral("Could not read the outbox queue")});
    m_queueState->follow(m_reads->queue());
    connect(m_reads->queue(), &ReadStatus::changed, this, &SyncCenterPage::showQueue);
    connect(m_queueState, &ListStateView::retryRequested, m_reads, &SyncCenterReads::watchQueue);
    root->addWidget(m_queueState, 1);

    // The ways out for a row set aside for verification, shown while the list holds one.
    m_verificationBar = new QWidget;
    auto* verification = new QHBoxLayout(m_verificationBar);
    verification->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(QStringLiteral("A row set aside for verification may or may not have reached the "
                                           "server. Choose it to send it again or discard it."));
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    m_sendAgain = new QPushButton(QStringLiteral("Send again"));
    m_sendAgain->setObjectName(QStringLiteral("sendAgainButton"));
    m_sendAgain->setToolTip(QStringLiteral("Sends the write again with its stored key; a server that "
                                           "applied it already recognises the key."));
    m_discard = new QPushButton(QStringLiteral("Discard"));
    m_discard->setObjectName(QStringLiteral("discardButton"));
    verification->addWidget(hint, 1);
    verification->addWidget(m_sendAgain);
    verification->addWidget(m_discard);
    m_verificationBar->hide();
    root->addWidget(m_verificationBar);
    connect(m_sendAgain, &QPushButton::clicked, this, [this] { sendAgain(); });
    connect(m_discard, &QPushButton::clicked, this, [this] { discard(); });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { refresh(); });
}

// Returns a copy, because the coroutines below keep it across waits during which showQueue() may
// replace the model's rows. Gives nothing when no row is current, when the index lies past the
// rows, or when the status is not outcomeUnknown.
std::optional<SyncOutboxTableData> SyncCenterPage::chosenSetAsideRow() const {
    const QModelIndex current = m_list ? m_list->currentIndex() : QModelIndex();
    if (!current.isValid() || current.row() >= m_model->rows().size())
        return std::nullopt;
    const SyncOutboxTableData& row = m_model->rows().at(current.row());
    if (row.status != OutboxStatus::outcomeUnknown)
        return std::nullopt;
    return row;
}

// Works in two stages: the row is put back in the queue, then a normal pass is started to deliver
// it. The button's handler drops the returned task, which is fine because a QCoro task starts at
// once and goes on without its handle.
QCoro::Task<> SyncCenterPage::sendAgain() {
    const std::optional<SyncOutboxTableData> row = chosenSetAsideRow();
    if (!row || m_busy || !m_engine)
        co_return;
    QPointer<SyncCenterPage> self(this);
    // Starts as notSetAside so that an exception, which is only logged, ends in the same message
    // as a row that could not be requeued.
    auto requeued = OutboxVerification::SendAgain::notSetAside;
    try {
        auto sendAgainTask = OutboxVerification::sendAgain(*m_database, m_engine->outboxTargets(), row->id);
        requeued = co_await std::move(sendAgainTask);
    } catch (const std::exception& error) {
        qCWarning(lcSyncEngine) << "A set-aside row could not be queued again:" << error.what();
    }
    // The page may have been destroyed during the wait, so self is tested before this is used
    // again.
    if (!self)
        co_return;
    if (requeued == OutboxVerification::SendAgain::notSetAside) {
        SnackBar::show(this, QStringLiteral("The write could not be queued again."), SnackBar::Kind::Error,
                       3s);
        co_return;
    }
    // The pass shows its own outcome first. It also returns false when the page was destroyed
    // during it, so self is tested together with the result.
    auto passTask = _handleForceSync();
    const bool passed = co_await std::move(passTask);
    if (self && !passed) {
        // Not undone unseen: it stays queued, and no reconnection sets it aside again.
        SnackBar::show(this,
                       QStringLiteral("Sent again, but the server could not be reached: the write waits in "
                                      "the queue and goes with its stored key at the next synchronisation."),
                       SnackBar::Kind::Warning, 5s);
        co_return;
    }
    // Said after the pass, whose own outcome would cover it.
    if (self && requeued == OutboxVerification::SendAgain::newerCopy)
        SnackBar::show(this,
                       QStringLiteral("A newer copy of this write was sent instead; this older copy is "
                                      "removed once the server has recorded the newer one."),
                       SnackBar::Kind::Info, 4s);
}

// Asks before it discards. The row is copied before the question opens, and both the description
// and the discard use that copy, so a new listing or another choice meanwhile cannot turn the
// answer on to a different row.
QCoro::Task<> SyncCenterPage::discard() {
    const std::optional<SyncOutboxTableData> row = chosenSetAsideRow();
    if (!row || m_busy || !m_engine)
        co_return;
    QPointer<SyncCenterPage> self(this);
    const ConfirmationDialog::Question question{
        .title = QStringLiteral("Discard this write?"),
        .text = QStringLiteral("It may or may not have reached the server. Discarded, it is never sent; "
                               "what it changed stays on this computer. It holds:\n\n") +
                OutboxVerification::describe(m_engine->outboxTargets(), *row),
        .noLabel = QStringLiteral("Keep"),
        .yesLabel = QStringLiteral("Discard"),
        .destructive = true};
    auto askTask = ConfirmationDialog::ask(this, question);
    const bool confirmed = co_await std::move(askTask);
    if (!self || !confirmed)
        co_return;
    // Stays false when the call throws, so an exception and a refusal show the same message. On
    // success the list is not touched here: the watched queue lists the rows again after the
    // write.
    bool discarded = false;
    try {
        auto discardTask = OutboxVerification::discard(*m_database, m_engine->outboxTargets(), row->id);
        discarded = co_await std::move(discardTask);
    } catch (const std::exception& error) {
        qCWarning(lcSyncEngine) << "A set-aside row could not be discarded:" << error.what();
    }
    if (!self)
        co_return;
    if (discarded)
        SnackBar::show(this, QStringLiteral("The write was discarded."), SnackBar::Kind::Success, 3s);
    else
        SnackBar::show(this, QStringLiteral("The write could not be discarded."), SnackBar::Kind::Error, 3s);
}

// The signal tells only of changes, so the current status is also read once by hand; otherwise the
// page would keep its initial offline until the next change.
void SyncCenterPage::connectEngine() {
    connect(m_engine, &SyncEngine::syncStatusChanged, this, &SyncCenterPage::showStatus);
    m_reads->watchQueue();
    showStatus(m_engine->currentStatus());
}

void SyncCenterPage::showQueue() {
    // Every outbox write lists the rows anew; the chosen row stays chosen. A failed read keeps them.
    const ReadState<QList<SyncOutboxTableData>>* queue = m_reads->queue();
    if (queue->isCurrent()) {
        // The choice is remembered by id, read before setRows() while the index still matches the
        // old rows. Positions move: if id 7 is at position 2 and a row before it leaves the queue,
        // it is found again at position 1. If the id is gone, the loop chooses nothing.
        const QModelIndex current = m_list->currentIndex();
        const std::optional<qint64> chosen =
            current.isValid() ? std::optional(m_model->rows().at(current.row()).id) : std::nullopt;
        m_model->setRows(*queue->value());
        for (qsizetype i = 0; chosen && i < m_model->rows().size(); ++i) {
            if (m_model->rows().at(i).id == *chosen)
                m_list->setCurrentIndex(m_model->index(static_cast<int>(i)));
        }
    }
    refresh();
}

void SyncCenterPage::showStatus(SyncStatus status) {
    m_status = status;
    refresh();
}

// This and the next readers give an empty text when build() stopped early and the label was never
// made.
QString SyncCenterPage::statusText() const {
    return m_statusLabel ? m_statusLabel->text() : QString();
}

QString SyncCenterPage::statusTag() const {
    return m_tag ? m_tag->text() : QString();
}

QString SyncCenterPage::serverLine() const {
    return m_serverLabel ? m_serverLabel->text() : QString();
}

QString SyncCenterPage::pendingChipText() const {
    return m_chip ? m_chip->text() : QString();
}

// Tests isHidden(), the note's own flag, because isVisible() is also false while the page itself
// is not shown. refresh() fills in the text even when there is nothing to tell, so the flag
// decides.
QString SyncCenterPage::setAsideNote() const {
    return m_setAsideNote && !m_setAsideNote->isHidden() ? m_setAsideNote->text() : QString();
}

bool SyncCenterPage::isShowingEmptyQueue() const {
    return m_queueState && m_queueState->shownPage() == m_queueState->emptyPage();
}

// Recomputes what the page shows from the current state. It changes neither m_busy, m_status nor
// the rows, so it can be called repeatedly once build() has run.
void SyncCenterPage::refresh() {
    // m_busy covers a pass this page started, even while the engine does not report it; the
    // engine's status covers passes started elsewhere.
    const bool syncing = m_busy || (m_engine && m_engine->currentStatus() == SyncStatus::syncing);
    m_syncButton->setEnabled(!syncing && m_engine);
    m_ring->setVisible(syncing);
    if (syncing) {
        m_syncButton->setText(QStringLiteral("Syncing..."));
        m_syncButton->setIcon({});
        // The ring ends at 12 + 16 = 28 pixels from the left, so a padding of 36 leaves a gap of 8
        // before the text.
        m_syncButton->setStyleSheet(QStringLiteral("QPushButton { padding: 0 16px 0 36px; }"));
    } else {
        m_syncButton->setText(QStringLiteral("Force Sync Now (F5)"));
        m_syncButton->setIcon(AppIcons::icon(QStringLiteral("sync"), &ThemeColors::text));
        m_syncButton->setStyleSheet(QStringLiteral("QPushButton { padding: 0 16px; }"));
    }
    if (!m_engine)
        return;
    // The bar appears as soon as the list holds a set-aside row, but its buttons wait until such a
    // row is the chosen one and no pass is running.
    const bool setAsideChosen = chosenSetAsideRow().has_value();
    m_verificationBar->setVisible(m_model->setAsideCount() > 0);
    m_sendAgain->setEnabled(setAsideChosen && !syncing);
    m_discard->setEnabled(setAsideChosen && !syncing);
    // The counts are the list's own, so they always add up to the rows it shows; they are unknown
    // while the queue's last read failed or has not ended.
    const bool counted = m_queueState->knownCount().has_value();
    const int pending = counted ? m_model->pendingCount() : 0;

    // A pass that left rows refused or set aside is not "All synced": say how many need attention.
    StatusLook look = lookOf(m_status);
    const int attention = counted ? m_model->attentionCount() : 0;
    if (m_status == SyncStatus::online && attention > 0)
        look.text =
            QStringLiteral("Online · %1 %2 attention")
                .arg(display::counted(attention, u"row"), display::noun(attention, u"needs", u"need"));
    else if (m_status == SyncStatus::online && pending > 0)
        look.text = QStringLiteral("Online · %1 pending").arg(pending);
    m_statusLabel->setText(QStringLiteral("Cloud Connectivity: ") + look.text);
    m_tag->setText(syncStatusName(m_status).toUpper());
    themedstyle::set(m_tag, [meaning = look.meaning](const ThemeColors& theme) {
        const StatusTone tone = statusTone(meaning, theme);
        return QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 2px 8px; "
                              "font-weight: bold; font-size: 11px; }")
            .arg(colorName(tone.ink), colorName(tone.ground));
    });
    m_badge->setFont(AppIcons::iconFont(look.icon, 26));
    m_badge->setText(AppIcons::glyph(look.icon));
    // A radius of 24 on the fixed 48 by 48 badge gives a circle. The meaning is captured by value,
    // because look ends with this call.
    themedstyle::set(m_badge, [meaning = look.meaning](const ThemeColors& theme) {
        const StatusTone tone = statusTone(meaning, theme);
        return QStringLiteral("QLabel { color: %1; background: %2; border-radius: 24px; }")
            .arg(colorName(tone.ink), colorName(tone.ground));
    });
    const std::optional<QDateTime> last = m_engine->lastSyncTime();
    m_serverLabel->setText(QStringLiteral("Server Endpoint: ") + ApiConstants::baseUrl() +
                           QStringLiteral(" · Last synced: ") +
                           (last ? display::timestamp(*last) : QStringLiteral("Never")));

    // An empty path means that no store was set aside, and the note stays hidden.
    const QString setAside = m_database->connection().setAsideStorePath();
    m_setAsideNote->setVisible(!setAside.isEmpty());
    m_setAsideNote->setText(
        QStringLiteral(
            "A previous local store could not be opened with the current key and was set aside as ") +
        setAside + QStringLiteral(". Writes still queued in it were not sent; the file is kept."));

    // Attention outranks pending. A good read with both counts at 0 gives Success; an unknown
    // count gives Neutral, because both numbers were then taken as 0 and neither branch below
    // applies. With 3 pending and 1 needing attention the chip turns to NeedsAction.
    StatusMeaning chipMeaning = counted ? StatusMeaning::Success : StatusMeaning::Neutral;
    if (attention > 0)
        chipMeaning = StatusMeaning::NeedsAction;
    else if (pending > 0)
        chipMeaning = StatusMeaning::Pending;
    QString chip = QStringLiteral("%1 Pending")
                       .arg(ListStateView::countText(counted ? std::optional(pending) : std::nullopt));
    if (attention > 0)
        chip += QStringLiteral(" · %1 %2 attention")
                    .arg(display::count(attention), display::noun(attention, u"needs", u"need"));
    m_chip->setText(chip);
    themedstyle::set(m_chip, [chipMeaning](const ThemeColors& theme) {
        const StatusTone chipTone = statusTone(chipMeaning, theme);
        return QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 3px 10px; "
                              "font-weight: bold; }")
            .arg(colorName(chipTone.ink), colorName(chipTone.ground));
    });
}

// m_busy is set before the first wait, so a second click cannot start another pass from this page.
// False means that no pass was started, that it failed, or that the page was destroyed during it.
QCoro::Task<bool> SyncCenterPage::_handleForceSync() {
    if (!m_engine || m_busy)
        co_return false;
    QPointer<SyncCenterPage> self(this);
    SyncEngine* engine = m_engine;
    m_busy = true;
    refresh();
    bool ok = false;
    // An exception becomes ok = false here. If it left the coroutine, the reset of m_busy would be
    // skipped and the button would stay disabled.
    try {
        ok = co_await engine->syncNow();
    } catch (const std::exception& error) {
        qCWarning(lcSyncEngine) << "Force sync failed:" << error.what();
    }
    if (!self)
        co_return false;
    m_busy = false;
    refresh();
    if (ok)
        showPassOutcome(engine->lastPushResult());
    else
        SnackBar::show(this, QStringLiteral("Sync failed or device is offline."), SnackBar::Kind::Error, 3s);
    co_return ok;
}

// With 5 delivered, 1 refused and 2 requeued it says "Sync completed: 5 delivered, 1 refused, 2
// still queued." as an error; without the refusal it would be a warning. Counts of 0 are left out,
// except delivered. When the other three are 0 the plain success message is shown, whatever the
// number delivered.
void SyncCenterPage::showPassOutcome(const PushResult& push) {
    if (push.refused == 0 && push.setAside == 0 && push.requeued == 0) {
        SnackBar::show(this, QStringLiteral("Sync completed successfully."), SnackBar::Kind::Success, 3s);
        return;
    }
    // Refused rows are the red "failed" entries of the list; rows set aside or kept in the queue
    // are its orange ones.
    QStringList parts{QStringLiteral("%1 delivered").arg(push.delivered)};
    if (push.refused > 0)
        parts << QStringLiteral("%1 refused").arg(push.refused);
    if (push.setAside > 0)
        parts << QStringLiteral("%1 set aside for verification").arg(push.setAside);
    if (push.requeued > 0)
        parts << QStringLiteral("%1 still queued").arg(push.requeued);
    SnackBar::show(this,
                   QStringLiteral("Sync completed: ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.'),
                   push.refused > 0 ? SnackBar::Kind::Error : SnackBar::Kind::Warning, 3s);
}
