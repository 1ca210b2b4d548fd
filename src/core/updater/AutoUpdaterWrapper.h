#pragma once

#include <QString>

// The background updater: reads the release feed on a schedule and tells the user about a newer
// release. Installing is left to the user.
class AutoUpdaterWrapper {
public:
    virtual ~AutoUpdaterWrapper() = default;

    virtual void setFeedURL(const QString& address) = 0;
    virtual void setScheduledCheckInterval(int seconds) = 0;
    // A background check tells the user only about a release not yet announced in this run.
    virtual void checkForUpdates(bool inBackground) = 0;
};
