#include "core/storage/database/DatabaseConnection.h"

#include "core/storage/SecureStorageService.h"
#include "core/storage/database/StorageLog.h"
#include "core/storage/database/StoreException.h"
#include "core/utils/PrivateFolder.h"
#include "core/utils/SetAsideFiles.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

DatabaseConnection::DatabaseConnection(StoreKeyAccess keyAccess, QString folder, QObject* parent)
    : QObject(parent)
    , m_keyAccess(std::move(keyAccess))
    , m_folder(std::move(folder)) {}

DatabaseConnection::~DatabaseConnection() {
    // Neither worker may outlive the members it uses, and the page check's connection to the file
    // must be closed before anyone moves or deletes the file.
    m_fileOpening.waitForFinished();
    m_key.fill(QLatin1Char('0'));
    m_pageCheck.waitForFinished();
}

QCoro::Task<Connection*> DatabaseConnection::open() {
    switch (m_state) {
    case State::open:
        co_return &m_connection;
    case State::failed:
        std::rethrow_exception(m_lastError);
    case State::opening:
        co_await qCoro(this, &DatabaseConnection::openingFinished);
        if (m_state == State::open)
            co_return &m_connection;
        std::rethrow_exception(m_lastError);
    case State::closed:
        break;
    }
    co_await runOpening();
    co_return &m_connection;
}

namespace {
bool isLockedByAnother(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const SqliteException& failure) {
        return failure.primaryCode() == SQLITE_BUSY || failure.primaryCode() == SQLITE_LOCKED;
    } catch (...) {
        return false;
    }
}
} // namespace

QCoro::Task<> DatabaseConnection::runOpening() {
    m_state = State::opening;
    ++m_attempts;
    std::exception_ptr error;
    bool remember = false;

    // Folder and key are settled once; a later retry starts from the file.
    if (m_path.isEmpty()) {
        try {
            QString folder = m_folder;
            if (folder.isEmpty())
                folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
            if (folder.isEmpty())
                throw StoreException(QStringLiteral("The application data folder is unknown"));
            const QString path = QDir(folder).filePath(fileName);
            // A store file whose key is gone can never be read again, and a new key must not be
            // used on it.
            std::function<void()> setAside = [this, path] {
                setAsideStore(path, QStringLiteral("The store key is gone"));
            };
            QCoro::Task<QString> key = obtainStoreKey(m_keyAccess, std::move(setAside));
            m_key = co_await std::move(key);
            m_folder = folder;
            m_path = path;
        } catch (...) {
            error = std::current_exception();
            remember = true;
        }
    }
    // Another copy may hold the store for longer than a statement waits (while it makes a new store
    // and derives its key, say), or just when the journal mode is switched: the opening tries again
    // for a while, without blocking, and after that the next statement tries again; any other
    // failure of the schema step stays for the run.
    const QDeadlineTimer patience(lockedOpeningWait);
    while (!error) {
        // The file's key derivation alone takes a few hundred milliseconds: the file is opened on a
        // worker thread. While the state is `opening` nothing on this thread touches the connection
        // (every statement waits in open()), and SQLite lets a connection move between threads that
        // do not use it at the same time.
        const bool lastTry = patience.hasExpired();
        auto* watcher = new QFutureWatcher<FileOpening>(this);
        watcher->setFuture(QtConcurrent::run([this, lastTry] { return openAndPrepareFile(lastTry); }));
        m_fileOpening = watcher->future();
        co_await qCoro(watcher, &QFutureWatcherBase::finished);
        watcher->deleteLater();
        const FileOpening opened = m_fileOpening.result();
        error = opened.error;
        remember = opened.remember;
        if (!error || !isLockedByAnother(error))
            break;
        m_connection.close();
        remember = false;
        if (patience.hasExpired())
            break;
        error = nullptr;
        QCoro::Task<> pause = QCoro::sleepFor(lockedRetryPause);
        co_await std::move(pause);
        ++m_attempts;
    }
    if (!error)
        checkPagesBeside(m_key);
    finishOpening(error, remember);
    if (error)
        std::rethrow_exception(error);
}

DatabaseConnection::FileOpening DatabaseConnection::openAndPrepareFile(bool lastTry) {
    FileOpening outcome;
    try {
        openFile();
    } catch (...) {
        outcome.error = std::current_exception();
        return outcome;
    }
    if (m_schemaStep) {
        try {
            runSchemaStep();
        } catch (...) {
            outcome.error = std::current_exception();
            outcome.remember = true;
            m_connection.close();
            return outcome;
        }
    }
    try {
        useWriteAheadLog(m_connection);
    } catch (const SqliteException& failure) {
        // The switch needs the store to itself: it fails after the busy timeout while another copy
        // reads it, and at once, without waiting, while another writes. The opening tries again
        // rather than leave every copy on the rollback journal, whose commits hold the store several
        // times longer and keep out readers.
        if (!lastTry && isLockedByAnother(std::current_exception())) {
            outcome.error = std::current_exception();
            m_connection.close();
            return outcome;
        }
        // The rollback journal is as safe, only slower.
        qCWarning(lcStorage) << "The store keeps its journal mode:" << failure.what();
    }
    return outcome;
}

namespace {
// The file cannot be read with the key: a wrong key, or a truncated, zeroed, damaged or foreign file.
bool isUnreadableStore(const SqliteException& failure) {
    return failure.primaryCode() == SQLITE_NOTADB || failure.primaryCode() == SQLITE_CORRUPT;
}
} // namespace

namespace {
// The key statement is the one text built into SQL: its quotes doubled, and wiped once used.
void applyStoreKey(Connection& connection, const QString& key) {
    QByteArray keyStatement =
        "PRAGMA key = '" + QString(key).replace(QLatin1Char('\''), QStringLiteral("''")).toUtf8() + "';";
    try {
        connection.executeUtf8(keyStatement);
    } catch (const SqliteException& failure) {
        keyStatement.fill('\0');
        // SQLite's message could quote the statement, and with it the key.
        throw SqliteException(failure.code(), QStringLiteral("The store key could not be applied"));
    }
    keyStatement.fill('\0');
}

// Pages whose authentication code fails, in SQLite's words; empty when every page is whole. The
// file's pages are checked directly (none is decrypted); a failure is confirmed by SQLite's own
// reading, which takes a page's newer copy from the write-ahead log where there is
// one (a checkpoint cut short by a crash is not damage).
QString pageDamage(Connection& connection) {
    Statement check = connection.prepare(QStringLiteral("PRAGMA cipher_integrity_check;"));
    if (!check.step())
        return {};
    const QString firstFailure = check.columnText(0);
    try {
        const QString verdict = connection.queryText(QStringLiteral("PRAGMA quick_check;"));
        return verdict == QLatin1String("ok") ? QString() : firstFailure + QStringLiteral("; ") + verdict;
    } catch (const SqliteException& failure) {
        if (!isUnreadableStore(failure))
            throw;
        return firstFailure;
    }
}
} // namespace

void DatabaseConnection::runSchemaStep() {
    const QString damageNote = m_path + damageNoteSuffix;
    const bool damageNoted = QFile::exists(damageNote);
    QString unreadable;
    try {
        // The last run found a damaged page: checked again here, before the schema step writes.
        if (damageNoted)
            unreadable = pageDamage(m_connection);
        if (unreadable.isEmpty()) {
            m_schemaStep(m_connection);
            if (damageNoted)
                QFile::remove(damageNote); // mended since (a newer copy of the page was in the log)
            return;
        }
    } catch (const SqliteException& failure) {
        if (!isUnreadableStore(failure))
            throw;
        unreadable = QString::fromUtf8(failure.what());
    }
    qCWarning(lcStorage).noquote() << "The local store cannot be read with its key:" << unreadable;
    // It would fail at every start: it is moved aside like a keyless one, and a new store begins.
    m_connection.close();
    setAsideStore(m_path, QStringLiteral("The store cannot be read with its key"));
    QFile::remove(damageNote);
    openFile();
    m_schemaStep(m_connection);
}

QString DatabaseConnection::checkEveryPage(const QString& path, QString key) {
    try {
        Connection connection = Connection::open(path, false);
        applyStoreKey(connection, key);
        key.fill(QLatin1Char('0'));
        connection.execute(QStringLiteral("PRAGMA cipher_compatibility = 4;"));
        return pageDamage(connection);
    } catch (const std::exception& failure) {
        key.fill(QLatin1Char('0'));
        qCInfo(lcStorage) << "The check of every page of the local store did not run:" << failure.what();
        return {};
    }
}

void DatabaseConnection::checkPagesBeside(QString key) {
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QString damage = watcher->result();
        if (!damage.isEmpty())
            notePageDamage(damage);
        emit pageCheckFinished();
    });
    m_pageCheck = QtConcurrent::run(&checkEveryPage, m_path, std::move(key));
    watcher->setFuture(m_pageCheck);
}

void DatabaseConnection::notePageDamage(const QString& reason) {
    qCWarning(lcStorage).noquote() << "A page of the local store is damaged (" + reason +
                                          "); the store is moved aside at the next start.";
    QFile note(m_path + damageNoteSuffix);
    if (!note.open(QIODevice::WriteOnly | QIODevice::Truncate) || note.write(reason.toUtf8()) < 0)
        qCWarning(lcStorage).noquote()
            << "The damage could not be noted beside the store:" << note.errorString();
    emit pageDamageFound(reason);
}

void DatabaseConnection::setAsideStore(const QString& path, const QString& why) {
    // Moved aside with its journals (its queued writes stay in it), never deleted.
    QStringList files;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        files << path + QLatin1String(suffix);
    const bool storeExisted = QFile::exists(path);
    QStringList moved;
    try {
        moved = setAsideFiles(files);
    } catch (const std::exception& error) {
        throw StoreException(why + QStringLiteral(" and the old store could not be moved aside: ") +
                             QString::fromUtf8(error.what()));
    }
    if (moved.isEmpty())
        return;
    if (storeExisted)
        m_setAsideByOpening = moved.front();
    qCWarning(lcStorage).noquote() << why + QStringLiteral("; the store was moved aside as")
                                   << moved.join(QStringLiteral(", ")) << "and a new store begins.";
}

namespace {
// The store and its folder are the user's own: a new folder is 0700 and a new file 0600 (SQLite
// would make it 0644; its journal files copy the store file's mode).
void prepareOwnerOnlyFiles(const QString& folder, const QString& path) {
    if (!ensurePrivateFolder(folder))
        throw StoreException(QStringLiteral("Could not create the private folder %1").arg(folder));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    else if (errno != EEXIST)
        throw StoreException(QStringLiteral("Could not create the store file %1").arg(path));
}
} // namespace

void DatabaseConnection::openFile() {
    prepareOwnerOnlyFiles(m_folder, m_path);
    Connection connection = Connection::open(m_path);

    applyStoreKey(connection, m_key);

    // Without the encryption extension the key statement is silently ignored and the file would be
    // written in the clear; refuse rather than do that.
    if (connection.queryText(QStringLiteral("PRAGMA cipher_version;")).isEmpty())
        throw StoreException(
            QStringLiteral("The SQLite library has no encryption support; the store stays closed"));

    try {
        connection.execute(QStringLiteral("PRAGMA cipher_compatibility = 4;"));
    } catch (const SqliteException& failure) {
        qCWarning(lcStorage) << "cipher_compatibility was refused:" << failure.what();
    }
    connection.execute(QStringLiteral("PRAGMA foreign_keys = ON;"));
    m_connection = std::move(connection);
}

// The write-ahead log with full synchronisation: a commit is one synced append to the log, where the
// rollback journal syncs the journal, the store and the folder, and a commit is as durable as before.
// A store written with the rollback journal converts here with its rows; the mode is kept in the
// file. Runs once the schema step has read the file, so a wrong key still fails there. Throws
// SqliteException when the mode could not be set.
void DatabaseConnection::useWriteAheadLog(Connection& connection) {
    const QString mode = connection.queryText(QStringLiteral("PRAGMA journal_mode = WAL;"));
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        qCWarning(lcStorage) << "The store keeps the" << mode << "journal; commits are slower";
    connection.execute(QStringLiteral("PRAGMA synchronous = FULL;"));
}

namespace {
QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
} // namespace

void DatabaseConnection::finishOpening(std::exception_ptr error, bool remember) {
    m_lastError = error;
    if (!m_setAsideByOpening.isEmpty())
        m_setAsideStorePath = std::exchange(m_setAsideByOpening, QString());
    if (!error) {
        m_state = State::open;
        m_key.fill(QLatin1Char('0'));
        m_key.clear();
    } else {
        m_state = remember ? State::failed : State::closed;
        m_connection.close();
        qCWarning(lcStorage).noquote() << "Opening the local store failed"
                                       << (remember ? "for this run:" : "(will retry):") << describe(error);
    }
    emit openingFinished();
}

std::unique_ptr<DatabaseConnection> openConnection(SecureStorageService& storage) {
    StoreKeyAccess access{
        [&storage] { return storage.read(localStoreKeyName); },
        [&storage](QString key) { return storage.write(localStoreKeyName, std::move(key)); }};
    return std::make_unique<DatabaseConnection>(std::move(access));
}
