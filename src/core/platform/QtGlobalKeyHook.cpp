/*
 * Filters the events of the whole application and offers each key press or release that reaches a
 * window to the registered handlers, in the order they were added. eventFilter() turns the event
 * into a GlobalKeyEvent and stops at the first handler that answers true, which also stops Qt from
 * delivering it. Tokens come from a counter that only grows, so a removed handler's token is not
 * handed out again.
 */
#include "core/platform/QtGlobalKeyHook.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <algorithm>

namespace {
bool focusHidesInput() {
    QObject* focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    QInputMethodQueryEvent query(Qt::ImHints);
    // sendEvent() is synchronous, so the answer is in `query` on return; a focus object that sets
    // no hints yields 0, meaning not hidden.
    QCoreApplication::sendEvent(focus, &query);
    const auto hints = Qt::InputMethodHints(query.value(Qt::ImHints).toInt());
    return hints.testAnyFlags(Qt::ImhHiddenText | Qt::ImhSensitiveData);
}
} // namespace

QtGlobalKeyHook::QtGlobalKeyHook(QObject* parent)
    : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

QtGlobalKeyHook::~QtGlobalKeyHook() {
    // The application clears its instance pointer before deleting its children, so a hook owned by
    // it finds null here.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

GlobalKeyHook::Token QtGlobalKeyHook::addHandler(Handler handler) {
    m_handlers.append({++m_lastToken, std::move(handler)});
    return m_lastToken;
}

void QtGlobalKeyHook::removeHandler(Token token) {
    m_handlers.removeIf([token](const auto& entry) { return entry.first == token; });
}

GlobalKeyEvent QtGlobalKeyHook::describe(const QKeyEvent& event, QWindow* window) {
    GlobalKeyEvent key;
    if (event.type() == QEvent::KeyRelease)
        key.kind = GlobalKeyEvent::Kind::Up;
    else
        key.kind = event.isAutoRepeat() ? GlobalKeyEvent::Kind::Repeat : GlobalKeyEvent::Kind::Down;
    // Qt reports the keypad's Enter as Key_Enter, so Key_Return singles out the main one.
    key.isMainEnter = event.key() == Qt::Key_Return;
    key.text = event.text();
    key.window = window;
    return key;
}

bool QtGlobalKeyHook::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWindowType() ||
        m_handlers.isEmpty())
        return false;
    GlobalKeyEvent key = describe(*static_cast<QKeyEvent*>(event), static_cast<QWindow*>(watched));
    key.hiddenInput = focusHidesInput();
    // A handler may add or remove handlers while it runs: each one still registered is asked once.
    QList<Token> tokens;
    for (const auto& entry : std::as_const(m_handlers))
        tokens.append(entry.first);
    for (const Token token : tokens) {
        // With tokens 1, 2 and 3, if handler 1 removes 2 and adds 4, then 2 is skipped and 4 first
        // hears the next key.
        const auto found = std::find_if(m_handlers.cbegin(), m_handlers.cend(),
                                        [token](const auto& entry) { return entry.first == token; });
        if (found == m_handlers.cend())
            continue;
        // The copy keeps the callable alive when a handler removes itself while running.
        const Handler handler = found->second;
        if (handler(key))
            return true;
    }
    return false;
}

GlobalKeyHook& globalKeyHook() {
    static auto* hook = new QtGlobalKeyHook(QCoreApplication::instance());
    return *hook;
}
