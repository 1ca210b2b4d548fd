/*
 * Stops a window's close event while writes are unanswered or edits are unsaved, asks the user,
 * and closes the window again once that is settled. The event filter refuses the close and starts
 * askThenClose, which awaits mayClose; that first waits for writes, then asks about edits. Consent
 * is kept in m_discarded, so the repeated close passes the filter, while m_asking prevents a
 * second question from opening over the first.
 */
#include "app/window/WindowCloseGuard.h"

#include "core/network/WriteInFlight.h"
#include "core/sync/WritesOnTheirWay.h"
#include "core/utils/UnsavedWork.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/UnsavedWorkQuestion.h"

#include <QEvent>
#include <QWidget>
#include <utility>

namespace {
// Two sources count: the named requests in WriteInFlight and the count in WritesOnTheirWay. Either
// one is enough to hold the window.
bool writesOnTheirWay() {
    return !WriteInFlight::pending().isEmpty() || WritesOnTheirWay::shared().count() > 0;
}

// The writes waiting for an answer, in the office's words.
QString writesWaited() {
    // With no named request, only the WritesOnTheirWay count can be holding the window, so a
    // general phrase stands in.
    const QStringList named = WriteInFlight::pending();
    return named.isEmpty() ? QStringLiteral("a queued write being synchronised")
                           : named.join(QStringLiteral("; "));
}
} // namespace

WindowCloseGuard::WindowCloseGuard(QWidget* window)
    : QObject(window)
    , m_window(window) {
    setObjectName(QStringLiteral("windowCloseGuard"));
    window->installEventFilter(this);
}

// Looks at direct children only, so a guard belonging to a window nested deeper is not returned
// for this one. A null window gives nullptr.
WindowCloseGuard* WindowCloseGuard::of(const QWidget* window) {
    return window ? window->findChild<WindowCloseGuard*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool WindowCloseGuard::nothingAtStake() const {
    return !writesOnTheirWay() && UnsavedWork::heldUnder(m_window).isEmpty();
}

void WindowCloseGuard::bringForward() {
    if (m_window->isMinimized() || !m_window->isVisible()) {
        m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
    }
}

QCoro::Task<bool> WindowCloseGuard::mayClose(QString action) {
    // The window, and this guard as its child, can be destroyed while a question is awaited; after
    // each co_await the members may be touched only if self is still set.
    QPointer<WindowCloseGuard> self(this);
    if (m_discarded || nothingAtStake())
        co_return true;
    if (m_asking)
        co_return false; // the question is open already; its answer decides
    bringForward();
    m_asking = true;
    auto waitForWritesTask = waitForWrites(action);
    bool discard = co_await std::move(waitForWritesTask);
    if (!self)
        co_return discard;
    // The question about edits comes only after the writes are settled or waived; declining the
    // first skips the second.
    if (discard) {
        auto mayDiscardAllTask = unsavedwork::mayDiscardAll(m_window, std::move(action));
        discard = co_await std::move(mayDiscardAllTask);
        if (!self)
            co_return discard;
    }
    m_asking = false;
    // Stored for the close that follows: the event filter spends it. A refusal stores false, so
    // the next close asks again.
    m_discarded = discard;
    co_return discard;
}

QCoro::Task<bool> WindowCloseGuard::waitForWrites(QString action) {
    if (!writesOnTheirWay())
        co_return true;
    const ConfirmationDialog::Question question{
        .title = QStringLiteral("Waiting for the server"),
        .text = QStringLiteral("Waiting for the server's answer to %1. The window closes as soon as it "
                               "comes. %2 anyway: a write kept on this computer is confirmed with the "
                               "server at the next start; any other may or may not have been recorded.")
                    .arg(writesWaited(), action),
        .noLabel = QStringLiteral("Don't close"),
        .yesLabel = QStringLiteral("Close anyway"),
        .destructive = true};
    auto* dialog = new ConfirmationDialog(m_window, question);
    dialog->setObjectName(QStringLiteral("writesOnTheirWayDialog"));
    // The answers coming in answer the question.
    const auto closeOnceAnswered = [dialog] {
        // Runs on each ending but accepts only when both sources are empty: with two writes
        // pending, the first answer leaves the dialog open and the second closes it.
        if (!writesOnTheirWay())
            dialog->accept();
    };
    // The dialog is the context object of both connections, so they end with it and the lambda
    // never uses a deleted dialog.
    connect(&WritesOnTheirWay::shared(), &WritesOnTheirWay::countChanged, dialog, closeOnceAnswered);
    connect(&WriteInFlight::notifier(), &WriteEndNotifier::anyEnded, dialog, closeOnceAnswered);
    dialog->open();
    const QPointer<OverlayDialog> pending = dialog;
    auto waitForTask = OverlayDialog::waitFor(pending);
    const int answer = co_await std::move(waitForTask);
    // Only 1 counts as consent; any other result keeps the window open.
    co_return answer == 1;
}

bool WindowCloseGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    // The exchange comes first, so consent is used up by one close even if nothing is at stake any
    // more. A window shown again later is guarded afresh.
    if (std::exchange(m_discarded, false) || nothingAtStake())
        return false;
    // A close event starts out accepted; it must be ignored for the window to stay, as returning
    // true only keeps the event from the window.
    event->ignore();
    if (!m_asking)
        askThenClose();
    return true;
}

QCoro::Task<> WindowCloseGuard::askThenClose() {
    QPointer<WindowCloseGuard> self(this);
    auto mayCloseTask = mayClose(QStringLiteral("Closing the window"));
    const bool discard = co_await std::move(mayCloseTask);
    // Sends a new close event through the filter, which now lets it pass by the stored consent or
    // because nothing is at stake.
    if (self && discard && m_window)
        m_window->close();
}
