#pragma once

#include "core/platform/GlobalKeyHook.h"
#include "features/library/services/BarcodeBurstDetector.h"

#include <QString>
#include <functional>
#include <optional>

// Hands each code a keyboard-wedge scanner types, wherever the focus is, to one callback. It lets
// every character through to the focused control and consumes only the Enter that ends a delivered
// code, so that Enter submits nothing else. Keys into hidden or protected input (passwords), and
// keys the owner's gate turns away, are never read and break a burst.
class HardwareBarcodeScannerListener final {
public:
    using Callback = std::function<void(const QString& code)>;
    using Gate = std::function<bool(const GlobalKeyEvent&)>;
    using MonotonicClock = std::function<BarcodeBurstDetector::Time()>;

    HardwareBarcodeScannerListener(GlobalKeyHook& hook, Callback onBarcodeScanned, Gate gate = {},
                                   MonotonicClock clock = {});
    ~HardwareBarcodeScannerListener();
    HardwareBarcodeScannerListener(const HardwareBarcodeScannerListener&) = delete;
    HardwareBarcodeScannerListener& operator=(const HardwareBarcodeScannerListener&) = delete;

    // Both idempotent.
    void attach();
    void detach();
    bool isAttached() const { return m_token.has_value(); }

    // Recognition for one event; true when it is the Enter ending a delivered code.
    bool handleKeyEvent(const GlobalKeyEvent& event);
    // The characters of the last delivered code as they were typed, blanks included.
    const QString& lastBurst() const { return m_lastBurst; }

private:
    GlobalKeyHook& m_hook;
    Callback m_onBarcodeScanned;
    Gate m_gate;
    MonotonicClock m_clock;
    BarcodeBurstDetector m_detector;
    std::optional<GlobalKeyHook::Token> m_token;
    QString m_lastBurst;
};
