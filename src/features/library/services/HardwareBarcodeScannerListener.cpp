#include "features/library/services/HardwareBarcodeScannerListener.h"

#include <utility>

namespace {
BarcodeBurstDetector::Time steadyNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}
} // namespace

HardwareBarcodeScannerListener::HardwareBarcodeScannerListener(GlobalKeyHook& hook, Callback onBarcodeScanned,
                                                               Gate gate, MonotonicClock clock)
    : m_hook(hook)
    , m_onBarcodeScanned(std::move(onBarcodeScanned))
    , m_gate(std::move(gate))
    , m_clock(clock ? std::move(clock) : MonotonicClock(&steadyNow))
    , m_detector(m_clock()) {}

HardwareBarcodeScannerListener::~HardwareBarcodeScannerListener() {
    detach();
}

void HardwareBarcodeScannerListener::attach() {
    if (m_token)
        return;
    m_token = m_hook.addHandler([this](const GlobalKeyEvent& event) { return handleKeyEvent(event); });
}

void HardwareBarcodeScannerListener::detach() {
    if (!m_token)
        return;
    m_hook.removeHandler(*std::exchange(m_token, std::nullopt));
    m_detector.reset();
}

bool HardwareBarcodeScannerListener::handleKeyEvent(const GlobalKeyEvent& event) {
    if (event.hiddenInput || (m_gate && !m_gate(event))) {
        m_detector.reset();
        return false;
    }
    std::optional<QString> burst = m_detector.feed(event, m_clock());
    if (!burst)
        return false;
    m_lastBurst = std::move(*burst);
    m_onBarcodeScanned(m_lastBurst.trimmed());
    return true;
}
