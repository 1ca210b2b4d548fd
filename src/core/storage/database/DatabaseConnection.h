#pragma once

#include "core/storage/database/Connection.h"
#include "core/storage/database/StoreKey.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class SecureStorageService;

// The store's connection, opened at its first statement (or when ready() is first awaited) and not
// before. Opening: resolve the folder and obtain the key (a failure here is remembered for the rest of the
// process), create the folder, open and key the file, check the encryption extension answers, run the
// per-connection statements (a failure here closes the file, and the next statement tries again), then the
// schema step (a failure is remembered; a file the key cannot read is first moved aside, and the step runs on
// a new store). The file's part of the opening (from opening the file to the schema step) runs on a worker
// thread, so the key's derivation never holds the UI thread.
//
// Once open, every page of the file is checked for its authentication on a worker thread with a
// connection of its own (too slow for the UI thread on a large store). A damaged page is noted beside
// the store; the next opening checks again and, when the damage is confirmed, moves the store aside
// like an unreadable one. One opening runs at a time;
// statements issued meanwhile wait for it and share its outcome.
class DatabaseConnection final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DatabaseConnection)

public:
    static inline const QString fileName = QStringLiteral("orvo_offline_encrypted.sqlite");
    // Beside the store while its last check found a damaged page.
    static inline const QString damageNoteSuffix = QStringLiteral(".damaged");
    using SchemaStep = std::function<void(Connection&)>;
    // How long an opening goes on trying while another copy of the application holds the store, and
    // the pause between its tries.
    static constexpr std::chrono::milliseconds lockedOpeningWait{15000};
    static constexpr std::chrono::milliseconds lockedRetryPause{100};

    // `folder` empty: the per-user application data folder, resolved at the first opening.
    explicit DatabaseConnection(StoreKeyAccess keyAccess, QString folder = {}, QObject* parent = nullptr);
    ~DatabaseConnection() override;

    void setSchemaStep(SchemaStep step) { m_schemaStep = std::move(step); }

    // Opens when needed and hands back the open connection; throws the opening's error.
    QCoro::Task<Connection*> open();
    bool isOpen() const { return m_state == State::open; }
    // The tries of the file so far: one per opening, and one more each time another copy held it.
    int openingAttempts() const { return m_attempts; }
    // The store file, once the first opening resolved it.
    QString filePath() const { return m_path; }
    // Where this run moved a store whose key was gone or that its key could not read; empty when
    // nothing was moved.
    QString setAsideStorePath() const { return m_setAsideStorePath; }

    // Every page of the store at `path` checked on a connection of its own, keyed with `key`: the
    // damage found, or empty. A check that cannot run reports no damage (it is tried again at the
    // next opening). Blocks: the opening runs it on a worker thread.
    static QString checkEveryPage(const QString& path, QString key);

Q_SIGNALS:
    void openingFinished();
    // The check of every page found damage (`reason`); the next opening moves the store aside.
    void pageDamageFound(const QString& reason);
    // The check of every page ended, damage or not.
    void pageCheckFinished();

private:
    enum class State { closed, opening, open, failed };
    struct FileOpening {
        std::exception_ptr error;
        bool remember = false; // the failure holds for the rest of the process
    };

    QCoro::Task<> runOpening();
    // The file opened and keyed, the schema step and the journal mode. Runs on a worker thread. Unless
    // it is the `lastTry`, a journal mode another copy keeps from being set fails it as locked.
    FileOpening openAndPrepareFile(bool lastTry);
    void openFile();
    // The schema step, after every page's check when the last one found damage; a file that cannot
    // be read with the key is set aside and the step runs on a new store.
    void runSchemaStep();
    // Moves the store file and its journals aside under a time stamp; `why` starts the log line.
    void setAsideStore(const QString& path, const QString& why);
    static void useWriteAheadLog(Connection& connection);
    void checkPagesBeside(QString key);
    void notePageDamage(const QString& reason);
    void finishOpening(std::exception_ptr error, bool remember);

    StoreKeyAccess m_keyAccess;
    QString m_folder;
    QString m_path;
    QString m_key;
    QString m_setAsideStorePath;
    QString m_setAsideByOpening; // written by the opening's worker, published when it ends
    SchemaStep m_schemaStep;
    Connection m_connection;
    State m_state = State::closed;
    std::exception_ptr m_lastError;
    int m_attempts = 0;
    QFuture<FileOpening> m_fileOpening;
    QFuture<QString> m_pageCheck;
};

// The store's connection, unopened: it keeps its key in `storage` under "orvo_local_store_key" and
// reads it at the first statement. `storage` must outlive the connection.
std::unique_ptr<DatabaseConnection> openConnection(SecureStorageService& storage);
