#include "features/library/services/BarcodeBurstDetector.h"

#include <utility>

BarcodeBurstDetector::BarcodeBurstDetector(Time start)
    : m_lastKeyTime(start) {}

std::optional<QString> BarcodeBurstDetector::feed(const GlobalKeyEvent& event, Time at) {
    if (event.kind != GlobalKeyEvent::Kind::Down)
        return std::nullopt;
    // Whole milliseconds, the fraction cut off: 100.9 ms still belongs to the burst.
    if (std::chrono::duration_cast<std::chrono::milliseconds>(at - m_lastKeyTime) > kMaxGap)
        m_buffer.clear();
    m_lastKeyTime = at;

    if (event.isMainEnter) {
        if (m_buffer.isEmpty())
            return std::nullopt;
        QString burst = std::exchange(m_buffer, QString());
        if (burst.trimmed().isEmpty())
            return std::nullopt;
        return burst;
    }
    if (event.text.isEmpty() || event.text == QLatin1String("\r") || event.text == QLatin1String("\n"))
        return std::nullopt;
    m_buffer += event.text;
    return std::nullopt;
}
