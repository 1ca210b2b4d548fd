/*
 * Chooses which page of a stack a list shows, and whether a "not current" notice stands above it,
 * from the phase of the read it follows and two row counters. Each change of the read, each
 * refresh() and each follow() goes through render(), which counts afresh and then emits
 * stateChanged(). The query methods ask the read directly, so they can differ from the page on
 * view: during a reload state() is Loading while the kept rows remain visible.
 */
#include "ui/widgets/ListStateView.h"

#include "core/utils/DisplayText.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ListStates.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

ListStateView::ListStateView(QWidget* rows, QWidget* empty, const Texts& texts, QWidget* parent)
    : QWidget(parent)
    , m_reasonPrefix(texts.reasonPrefix) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // Above the stack, so kept rows and an empty text a filter left of them both carry it.
    m_notice = new QFrame(this);
    m_notice->setObjectName(QStringLiteral("listStaleNotice"));
    // Retry in the text's ink: the link blue does not read on the light theme's amber tint.
    themedstyle::set(m_notice, [](const ThemeColors& colors) {
        return QStringLiteral("#listStaleNotice { background: %1; border: 1px solid %2; "
                              "border-radius: 8px; } #listStaleNotice QPushButton { color: %3; }")
            .arg(AppTheme::tint(colors.warning), AppTheme::css(colors.warning), AppTheme::css(colors.text));
    });
    auto* noticeRow = new QHBoxLayout(m_notice);
    noticeRow->setContentsMargins(12, 6, 8, 6);
    noticeRow->setSpacing(10);
    noticeRow->addWidget(
        dialogchrome::iconLabel(QStringLiteral("cloud_off"), &ThemeColors::warning, 20, m_notice), 0,
        Qt::AlignTop);
    m_noticeText = new QLabel(m_notice);
    m_noticeText->setTextFormat(Qt::PlainText);
    m_noticeText->setWordWrap(true);
    noticeRow->addWidget(m_noticeText, 1);
    auto* noticeRetry = new QPushButton(texts.retryText, m_notice);
    noticeRetry->setProperty("variant", QStringLiteral("text"));
    noticeRetry->setCursor(Qt::PointingHandCursor);
    noticeRow->addWidget(noticeRetry, 0, Qt::AlignVCenter);
    m_notice->hide();
    layout->addWidget(m_notice);

    // Adding a page to the stack makes the stack its parent, which is how `rows` and `empty`
    // become owned here.
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);

    m_idle = new QWidget(m_stack);
    m_stack->addWidget(m_idle);

    m_loading = dialogchrome::loadingState(m_stack);
    m_stack->addWidget(m_loading);

    m_empty = empty;
    m_stack->addWidget(m_empty);

    m_rowsPage = rows;
    m_stack->addWidget(m_rowsPage);

    m_failed = new RetryState(texts.failedTitle, texts.retryText, m_stack);
    m_stack->addWidget(m_failed);

    connect(noticeRetry, &QPushButton::clicked, this, &ListStateView::retryRequested);
    connect(m_failed, &RetryState::retryRequested, this, &ListStateView::retryRequested);
    // Comes last because it touches the notice and the stack pages. No read is followed yet, so
    // the idle page appears.
    render();
}

void ListStateView::follow(const ReadStatus* read, std::function<int()> readRows,
                           std::function<int()> shownRows) {
    // Drops the old read's connections to this view, so that its later changes no longer cause a
    // redraw. A null `read` is allowed and returns the view to idle.
    if (m_read)
        disconnect(m_read, nullptr, this, nullptr);
    m_read = read;
    // Both counters are in place before render() below calls them.
    m_readRows = std::move(readRows);
    m_shownRows = std::move(shownRows);
    if (m_read)
        connect(m_read, &ReadStatus::changed, this, &ListStateView::render);
    render();
}

void ListStateView::refresh() {
    render();
}

void ListStateView::setIdlePage(QWidget* idle) {
    // Asked before the removal, because taking the current page out makes the stack select another
    // one.
    const bool shown = m_stack->currentWidget() == m_idle;
    m_stack->removeWidget(m_idle);
    m_idle->deleteLater();
    m_idle = idle;
    m_stack->insertWidget(0, m_idle);
    if (shown)
        showPage(m_idle);
}

ListStateView::State ListStateView::state() const {
    if (!m_read)
        return State::Idle;
    switch (m_read->phase()) {
    case ReadStatus::Phase::Idle:
        return State::Idle;
    case ReadStatus::Phase::Reading:
        return State::Loading;
    case ReadStatus::Phase::Read:
        return State::Loaded;
    case ReadStatus::Phase::Failed:
        return State::Failed;
    }
    return State::Idle;
}

bool ListStateView::isCurrent() const {
    return m_read && m_read->isCurrent();
}

// No value means "not known", which callers must keep apart from a known count of 0.
std::optional<int> ListStateView::knownCount() const {
    if (!m_read || !m_read->isKnown())
        return std::nullopt;
    return rowsShown();
}

// Empty without a failure, so the prefix never stands alone; render() relies on this to pick the
// notice text without a reason.
QString ListStateView::failureReason() const {
    if (!m_read || !m_read->failure())
        return {};
    return m_reasonPrefix + m_read->failureReason();
}

QString ListStateView::countText(std::optional<int> count) {
    return count ? display::count(*count) : display::kUnknown.toString();
}

QWidget* ListStateView::shownPage() const {
    return m_stack->currentWidget();
}

// Without a counter the answer is 0, which leads render() to the empty page.
int ListStateView::rowsShown() const {
    return m_shownRows ? m_shownRows() : 0;
}

void ListStateView::render() {
    const ReadStatus::Phase phase = m_read ? m_read->phase() : ReadStatus::Phase::Idle;
    // Counts the read's rows, not the filtered ones. With 12 rows read and a filter that leaves 0,
    // a failed reload still has kept rows and shows the empty page under the notice; had the read
    // given 0 rows, the failed page would appear.
    const bool kept = m_read && m_read->hasValue() && m_readRows && m_readRows() > 0;
    const bool stale = kept && !m_read->isKnown();
    if (stale) {
        const QString reason = failureReason();
        m_noticeText->setText(
            reason.isEmpty()
                ? tr("Not current: these rows are from the last successful read.")
                : tr("Not current: these rows are from the last successful read. %1").arg(reason));
    }
    // Set on each pass, so the notice also disappears once the read is known again.
    m_notice->setVisible(stale);
    // The order of the branches matters. A missing read counts as Idle and is handled here, so the
    // later branches can use m_read without a check. Kept rows come before Failed and loading, so
    // neither replaces rows the user already has.
    if (phase == ReadStatus::Phase::Idle) {
        showPage(m_idle);
    } else if (kept || m_read->isKnown()) {
        showPage(rowsShown() > 0 ? m_rowsPage : m_empty);
    } else if (phase == ReadStatus::Phase::Failed) {
        m_failed->setMessage(failureReason());
        showPage(m_failed);
    } else {
        showPage(m_loading);
    }
    // Emitted on each pass, even when page and count are the same as before.
    emit stateChanged();
}

void ListStateView::showPage(QWidget* page) {
    m_stack->setCurrentWidget(page);
}
