#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Keeps the main window from closing over unsaved edits: a close (the title bar, the desktop's own
// close, the tray's Exit) while a page or an open dialog holds edits saved nowhere asks first, and
// the window closes only once the user has chosen to discard them. "Keep editing" leaves the window
// as it was.
class WindowCloseGuard final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowCloseGuard)

public:
    // Watches `window`, whose child it becomes.
    explicit WindowCloseGuard(QWidget* window);

    // The guard of `window`, if it has one.
    static WindowCloseGuard* of(const QWidget* window);

    // True when nothing would be lost, or when the user chose to discard it (the window is shown
    // first, so a question asked from the tray can be seen); the next close then goes ahead.
    QCoro::Task<bool> mayClose(QString action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> askThenClose();

    QPointer<QWidget> m_window;
    bool m_discarded = false;
    bool m_asking = false;
};
