#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// Runs an action once typing has paused: each run() restarts the delay and replaces the action.
class Debouncer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Debouncer)
public:
    static constexpr std::chrono::milliseconds kDefaultDelay{350};

    explicit Debouncer(std::chrono::milliseconds delay = kDefaultDelay, QObject* parent = nullptr);

    void run(std::function<void()> action);
    void cancel();
    bool isPending() const { return m_timer.isActive(); }
    std::chrono::milliseconds delay() const { return m_delay; }

private:
    std::chrono::milliseconds m_delay;
    QTimer m_timer;
    std::function<void()> m_action;
};
