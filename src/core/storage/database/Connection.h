#pragma once

#include "core/storage/database/Statement.h"

#include <QString>

struct sqlite3;

// One open SQLite database handle. Move-only; closed on destruction.
class Connection final {
public:
    // How long a statement waits for a lock another connection (another process) holds before it
    // fails as busy: long enough for another's commit, short enough not to hang the interface.
    static constexpr int busyTimeoutMs = 2000;

    // Opens the file for reading and writing, creating it when missing unless `create` is false;
    // its statements wait up to busyTimeoutMs for a lock. Throws SqliteException.
    static Connection open(const QString& path, bool create = true);

    Connection() = default;
    ~Connection();
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    void close() noexcept;

    // Runs one or more statements that take no values and return no rows.
    void execute(const QString& sql);
    void executeUtf8(const QByteArray& utf8Sql);
    Statement prepare(const QString& sql);
    // The first column of the first row, or a null string when there is no row.
    QString queryText(const QString& sql);
    qint64 queryInt64(const QString& sql);

    int changes() const;
    qint64 lastInsertRowId() const;
    // The file of the main database; empty for a store in memory.
    QString path() const;
    bool inTransaction() const;

    sqlite3* handle() const { return m_db; }

private:
    explicit Connection(sqlite3* db)
        : m_db(db) {}
    [[noreturn]] void fail(int code) const;

    sqlite3* m_db = nullptr;

    friend class Transaction;
    int m_transactionDepth = 0;
};
