#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class QLocalServer;

// One running copy of the application per user: two copies would share one store and one outbox.
// The first start holds a lock file in the data folder (a lock left by a process that was killed is
// taken over) and listens on a per-user local socket; a later start finds the lock held, asks the
// running copy through the socket to bring its window forward, and ends.
class SingleInstanceGuard final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstanceGuard)

public:
    static inline const QString lockFileName = QStringLiteral("orvo_desktop.lock");
    // How long a later start waits for the running copy to answer.
    static constexpr std::chrono::milliseconds answerWait{3000};

    // `folder`: the per-user data folder; `serverName`: the local socket's name (defaultServerName()).
    SingleInstanceGuard(QString folder, QString serverName, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // The socket name of the current user.
    static QString defaultServerName();

    // Takes the lock: true when this process is the running copy, which then listens for later
    // starts. False when another running copy holds it; also when the lock cannot be taken at all
    // (the reason is logged), since a copy that cannot tell must not share the store.
    bool claim();
    // Said by a later start: asks the running copy to bring its window forward. Blocks up to
    // answerWait; true when the running copy answered.
    bool askRunningCopyForward();

Q_SIGNALS:
    // A later start asked for the window.
    void forwardRequested();

private:
    void onConnection();

    QString m_folder;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
