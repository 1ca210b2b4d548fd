#pragma once

#include "core/platform/GlobalKeyHook.h"

#include <QList>
#include <QObject>
#include <utility>

class QKeyEvent;

// The global key hook as an application-wide event filter. Qt hands a key event first to its
// window and then to the focused control; the hook acts at the window hop only, so each key is
// seen once and before the control.
class QtGlobalKeyHook final : public QObject, public GlobalKeyHook {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtGlobalKeyHook)
public:
    explicit QtGlobalKeyHook(QObject* parent = nullptr);
    ~QtGlobalKeyHook() override;

    Token addHandler(Handler handler) override;
    void removeHandler(Token token) override;

    static GlobalKeyEvent describe(const QKeyEvent& event, QWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<std::pair<Token, Handler>> m_handlers;
    Token m_lastToken = 0;
};
