#pragma once

#include <QObject>

// The super administrator's platform view flag: in memory only, off at every start.
class PlatformModeController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlatformModeController)

public:
    static PlatformModeController& notifier();
    static bool isPlatformMode();
    // Observers hear only real changes.
    static void setPlatformMode(bool value);

signals:
    void platformModeChanged(bool on);

private:
    PlatformModeController() = default;
};
