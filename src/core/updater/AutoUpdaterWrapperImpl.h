#pragma once

#include "core/updater/AutoUpdaterWrapper.h"
#include "core/updater/UpdateFeed.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <chrono>

// Our own updater: fetches the feed in the background on a timer and announces a newer release
// through `updateFound`. It never downloads or runs anything.
class AutoUpdaterWrapperImpl final : public QObject, public AutoUpdaterWrapper {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AutoUpdaterWrapperImpl)

public:
    explicit AutoUpdaterWrapperImpl(QObject* parent = nullptr);
    ~AutoUpdaterWrapperImpl() override;

    void setFeedURL(const QString& address) override;
    void setScheduledCheckInterval(int seconds) override;
    void checkForUpdates(bool inBackground) override;

    // The same schedule with a finer unit, for tests.
    void setScheduledCheckPeriod(std::chrono::milliseconds period);
    std::chrono::milliseconds scheduledCheckPeriod() const;
    // A fetch is under way; a check asked for meanwhile is skipped.
    bool isChecking() const { return m_checking; }

    static constexpr qint64 maxFeedBytes = 1024 * 1024;

signals:
    void updateFound(const FeedRelease& release);
    // Every finished check, with or without a newer release; for tests and diagnostics.
    void checkFinished();

private:
    QCoro::Task<> runCheck(bool inBackground);

    QNetworkAccessManager m_network;
    QTimer m_timer;
    QUrl m_feedUrl;
    QString m_announcedVersion;
    bool m_checking = false;
};
