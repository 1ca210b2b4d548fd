#include "core/utils/Debouncer.h"

Debouncer::Debouncer(std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent)
    , m_delay(delay) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(m_delay);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The action may call run() again, which replaces m_action; keep this one alive meanwhile.
        auto action = std::move(m_action);
        m_action = nullptr;
        if (action)
            action();
    });
}

void Debouncer::run(std::function<void()> action) {
    m_action = std::move(action);
    m_timer.start();
}

void Debouncer::cancel() {
    m_timer.stop();
    m_action = nullptr;
}
