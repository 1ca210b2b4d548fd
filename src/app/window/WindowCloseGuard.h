#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Keeps the main window from closing over work that would be lost or left unknown. A close (the
// title bar, the desktop's own close, the tray's Exit) while a write waits for the server's answer
// says so and waits for it: the window closes by itself once the answer is in, or at once when the
// user chooses "Close anyway", which leaves a write kept on this computer to be confirmed at the next
// start. Then, while a page or an open dialog holds edits saved nowhere, it asks whether to discard
// them. Declining either leaves the window as it was.
class WindowCloseGuard final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowCloseGuard)

public:
    // Watches `window`, whose child it becomes.
    explicit WindowCloseGuard(QWidget* window);

    // The guard of `window`, if it has one.
    static WindowCloseGuard* of(const QWidget* window);

    // True when nothing would be lost, or when the user chose to let it go (the window is shown
    // first, so a question asked from the tray can be seen); the next close then goes ahead.
    QCoro::Task<bool> mayClose(QString action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> askThenClose();
    // True once no write waits for an answer, or when the user closes anyway.
    QCoro::Task<bool> waitForWrites(QString action);
    bool nothingAtStake() const;
    void bringForward();

    QPointer<QWidget> m_window;
    bool m_discarded = false;
    bool m_asking = false;
};
