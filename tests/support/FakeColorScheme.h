// The desktop's light or dark scheme as a test sets it, answering when the test says.
#pragma once

#include "core/platform/DesktopColorScheme.h"

class FakeColorScheme final : public DesktopColorScheme {
public:
    ColorScheme scheme = ColorScheme::unknown;
    bool settledFlag = true;
    int refreshes = 0;

    ColorScheme colorScheme() const override { return scheme; }
    bool isSettled() const override { return settledFlag; }
    void refresh() override { ++refreshes; }
    void change(ColorScheme next) {
        scheme = next;
        emit colorSchemeChanged(next);
    }
    void settleNow() {
        settledFlag = true;
        emit settled();
    }
};
