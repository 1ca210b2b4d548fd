/*
 * Fetches the release feed, on a timer or on request, and emits updateFound for a release newer
 * than the running one. Both routes go through checkForUpdates, which lets one fetch run at a
 * time, and then runCheck, which awaits the reply and hands its bytes to UpdateFeed. The feed
 * address has to be set first, since a check without one does nothing. The last announced version
 * is remembered so that timer checks do not repeat it.
 */
#include "core/updater/AutoUpdaterWrapperImpl.h"

#include "core/updater/AppVersion.h"

#include <QCoro/QCoroNetworkReply>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QPointer>

Q_LOGGING_CATEGORY(lcUpdater, "app.updater")

namespace {
constexpr int feedTimeoutMs = 15000;
}

AutoUpdaterWrapperImpl::AutoUpdaterWrapperImpl(QObject* parent)
    : QObject(parent) {
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, [this] { checkForUpdates(true); });
}

AutoUpdaterWrapperImpl::~AutoUpdaterWrapperImpl() = default;

void AutoUpdaterWrapperImpl::setFeedURL(const QString& address) {
    m_feedUrl = QUrl(address);
}

void AutoUpdaterWrapperImpl::setScheduledCheckInterval(int seconds) {
    setScheduledCheckPeriod(std::chrono::seconds(seconds));
}

void AutoUpdaterWrapperImpl::setScheduledCheckPeriod(std::chrono::milliseconds period) {
    // Zero or a negative period switches the schedule off, and scheduledCheckPeriod then reports
    // zero.
    if (period.count() <= 0) {
        m_timer.stop();
        return;
    }
    m_timer.start(period);
}

std::chrono::milliseconds AutoUpdaterWrapperImpl::scheduledCheckPeriod() const {
    return m_timer.isActive() ? m_timer.intervalAsDuration() : std::chrono::milliseconds(0);
}

void AutoUpdaterWrapperImpl::checkForUpdates(bool inBackground) {
    if (m_checking || !m_feedUrl.isValid() || m_feedUrl.isEmpty())
        return;
    runCheck(inBackground);
}

QCoro::Task<> AutoUpdaterWrapperImpl::runCheck(bool inBackground) {
    // This object can be destroyed while the coroutine is suspended, so the guard is taken before
    // the first wait and tested before members are touched again.
    QPointer<AutoUpdaterWrapperImpl> self(this);
    m_checking = true;
    try {
        QNetworkRequest request(m_feedUrl);
        request.setTransferTimeout(feedTimeoutMs);
        // Redirects are followed, but not from https down to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        // The reply belongs to the manager, so it goes with this object.
        QPointer<QNetworkReply> reply(m_network.get(request));
        co_await reply.data();
        if (!self || !reply)
            co_return;
        reply->deleteLater();
        // Cleared before the signals go out, so that a slot may start another check at once. The
        // reply stays readable below because deleteLater acts only after control returns to the
        // event loop.
        m_checking = false;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            qCInfo(lcUpdater) << "Update feed unavailable:" << status << reply->errorString();
        } else if (reply->bytesAvailable() > maxFeedBytes) {
            qCWarning(lcUpdater) << "Update feed too large; ignored.";
        } else if (const auto release =
                       UpdateFeed::newestReleaseAfter(reply->readAll(), AppVersion::current())) {
            // Once 1.4.0 has been announced, background checks stay silent about it, while a
            // requested check announces it again. A later 1.5.0 gets through either way.
            if (!inBackground || release->version != m_announcedVersion) {
                m_announcedVersion = release->version;
                emit updateFound(*release);
            }
        }
        emit checkFinished();
    } catch (const std::exception& error) {
        if (self) {
            m_checking = false;
            qCWarning(lcUpdater) << "Update check failed:" << error.what();
            emit checkFinished();
        }
    }
}
