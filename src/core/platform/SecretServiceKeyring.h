#pragma once

#include "core/platform/Keyring.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

namespace QKeychain {
class Job;
}

// The desktop's keyring: the Secret Service on the session bus (GNOME Keyring, KWallet), reached
// through QtKeychain. Its jobs answer through signals; each call here waits for the answer in a
// local event loop (user input held back) for at most the time-out, so the caller sees one
// finished operation. A keyring that does not answer in time is "not answering this time", never
// an absent entry. One job runs at a time: a call made while another waits first lets it finish.
class SecretServiceKeyring final : public QObject, public Keyring {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SecretServiceKeyring)

public:
    // Long enough for the user to answer the desktop's unlock prompt.
    static constexpr std::chrono::milliseconds answerTimeout{60000};

    // `service` names the application's entries in the keyring.
    explicit SecretServiceKeyring(QString service, std::chrono::milliseconds timeout = answerTimeout);

    Answer lookup(const QString& account) override;
    Answer store(const QString& account, const QByteArray& secret) override;
    Answer erase(const QString& account) override;

Q_SIGNALS:
    void idle();

private:
    std::optional<Answer> missingService() const;
    Answer confirmAbsent(const QString& account) const;
    bool waitForEarlierJob();
    Answer run(QKeychain::Job* job, const std::function<Answer(QKeychain::Job*)>& interpret);

    QString m_service;
    std::chrono::milliseconds m_timeout;
    bool m_busy = false;
};
