/*
 * Wraps one SQLite handle: opening configures it, statements are run or prepared on it, and
 * closing or moving away leaves the object empty with a null handle. Failed SQLite calls become
 * SqliteException, mostly through fail(), which reads the error from the handle. The two query
 * helpers build on prepare() and read at most one row.
 */
#include "core/storage/database/Connection.h"

#include "core/storage/database/StoreException.h"

#include <sqlite3.h>
#include <utility>

Connection Connection::open(const QString& path, bool create) {
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(
        path.toUtf8().constData(), &db,
        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
        const int extended = db ? sqlite3_extended_errcode(db) : code;
        // SQLite can hand back a handle even when opening fails, so it is closed here, after the
        // message and code were read from it.
        sqlite3_close_v2(db);
        throw SqliteException(extended, message);
    }
    // From here on result codes carry their detail: a busy snapshot arrives as 517, whose low byte
    // (517 & 255 = 5) is the plain SQLITE_BUSY.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return Connection(db);
}

Connection::~Connection() {
    close();
}

Connection::Connection(Connection&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_transactionDepth(std::exchange(other.m_transactionDepth, 0)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // The handle held so far is closed first, or overwriting the pointer would leak it.
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_transactionDepth = std::exchange(other.m_transactionDepth, 0);
    }
    return *this;
}

void Connection::close() noexcept {
    // close_v2 defers the close until the last prepared statement is finalised.
    if (m_db)
        sqlite3_close_v2(std::exchange(m_db, nullptr));
    m_transactionDepth = 0;
}

void Connection::fail(int code) const {
    if (!m_db)
        throw SqliteException(code, QString::fromUtf8(sqlite3_errstr(code)));
    // SQLite keeps only the latest error per handle, so this must run before another call on the
    // same connection.
    throw SqliteException(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
}

void Connection::execute(const QString& sql) {
    executeUtf8(sql.toUtf8());
}

void Connection::executeUtf8(const QByteArray& utf8Sql) {
    if (!m_db)
        fail(SQLITE_MISUSE);
    // Stops at the first statement that fails; outside a transaction, the ones before it stay
    // applied.
    const int code = sqlite3_exec(m_db, utf8Sql.constData(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        fail(code);
}

Statement Connection::prepare(const QString& sql) {
    if (!m_db)
        fail(SQLITE_MISUSE);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    const int code = sqlite3_prepare_v3(m_db, text.constData(), static_cast<int>(text.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK)
        fail(code);
    return Statement(m_db, statement);
}

QString Connection::queryText(const QString& sql) {
    Statement statement = prepare(sql);
    // A NULL in the first column gives a null string too, just as a missing row does.
    return statement.step() && !statement.isNull(0) ? statement.columnText(0) : QString();
}

qint64 Connection::queryInt64(const QString& sql) {
    Statement statement = prepare(sql);
    return statement.step() ? statement.columnInt64(0) : 0;
}

int Connection::changes() const {
    return sqlite3_changes(m_db);
}

QString Connection::path() const {
    const char* file = m_db ? sqlite3_db_filename(m_db, "main") : nullptr;
    return file ? QString::fromUtf8(file) : QString();
}

qint64 Connection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(m_db);
}

bool Connection::inTransaction() const {
    // SQLite turns autocommit off from BEGIN until the commit or rollback, including a rollback it
    // makes by itself after some errors.
    return m_db && !sqlite3_get_autocommit(m_db);
}
