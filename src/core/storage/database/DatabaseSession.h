#pragma once

#include "core/storage/database/Connection.h"
#include "core/storage/database/Query.h"
#include "core/storage/database/Table.h"
#include "core/storage/database/Transaction.h"

#include <QList>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

// The synchronous statements of the open store. AppDatabase's asynchronous operations run here
// once the store is open; a transaction or batch body gets this object and runs its statements
// inside the transaction. Prepared statements are kept and reused: writes by the shape of their
// change-set, reads by their SQL text.
class DatabaseSession final {
public:
    // Called with the set of tables (bit = table order) that a committed write touched.
    using WriteListener = std::function<void(std::uint32_t tables)>;

    DatabaseSession(Connection& connection, WriteListener onCommittedWrite);
    DatabaseSession(const DatabaseSession&) = delete;
    DatabaseSession& operator=(const DatabaseSession&) = delete;

    template <typename Row> QList<Row> select(const Query& query = {});
    // Reads only `columns` of the rows the query finds: onRow(const Statement&) sees each row's
    // values in the order the columns are named. For a write that needs a few fields of many rows.
    template <typename Row, typename Fn>
    void selectColumns(const QStringList& columns, const Query& query, Fn&& onRow);
    // No row gives none, one row gives it, more than one is an error.
    template <typename Row> std::optional<Row> selectSingleOrNone(const Query& query);
    template <typename Row> qint64 count(const Expr& where = {});

    // Validates (as an insert) and inserts; returns the new row's rowid (the outbox's id).
    template <typename Companion> qint64 insert(const Companion& companion);
    // Inserts, or when a row with the same primary key exists sets only the present columns.
    template <typename Companion> void insertOrUpdate(const Companion& companion);
    // Writes the present slots into the rows matching `where`; returns the number of rows changed.
    template <typename Companion> int update(const Companion& companion, const Expr& where);
    template <typename Row> int deleteWhere(const Expr& where);

    // Runs body inside a transaction (a savepoint when nested): every statement takes effect or
    // none does; the body's exception rolls back and propagates.
    template <typename Fn> decltype(auto) transaction(Fn&& body);

    Connection& connection() { return m_connection; }

private:
    enum class WriteKind : std::uint64_t { insert = 1, upsert = 2 };

    struct CachedStatement {
        Statement statement;
        qsizetype lastRowCount = 0; // the list of the next read starts this large
    };
    CachedStatement& cachedStatement(const QString& sql);
    // The kept statement of `prefix` with the query's filter, order and limit, its values bound.
    CachedStatement& boundSelect(const QString& prefix, const Query& query);
    template <typename Row> Statement& writeStatement(WriteKind kind, std::uint64_t mask);
    template <typename Row> static QString writeSql(WriteKind kind, std::uint64_t mask);
    template <typename Row> static const QString& selectPrefix();
    static QString selectSql(const QString& prefix, const Query& query);
    // `sql` followed by " WHERE " and the filter, when there is one.
    static QString withWhere(QString sql, const Expr& where);
    template <typename Row> static QString quotedTable() {
        return quoteIdentifier(QString::fromUtf8(TableSchema<Row>::tableName));
    }
    // The rows the last statement changed; a change is reported for the table.
    int changedRows(int tableOrder);
    static void bindArgs(Statement& statement, const QList<SqlValue>& args, int first);
    void wrote(int tableOrder);
    void flushWrites();

    Connection& m_connection;
    WriteListener m_listener;
    std::uint32_t m_pendingWrites = 0;
    std::unordered_map<QString, std::unique_ptr<CachedStatement>> m_bySql;
    std::unordered_map<std::uint64_t, std::unique_ptr<Statement>> m_writes;
};

// --- implementation ------------------------------------------------------------------------------

template <typename Row> const QString& DatabaseSession::selectPrefix() {
    static const QString prefix = [] {
        QStringList names;
        for (const ColumnInfo& column : schema::columnInfos<Row>())
            names << quoteIdentifier(column.name);
        return QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
               quotedTable<Row>();
    }();
    return prefix;
}

template <typename Row> QList<Row> DatabaseSession::select(const Query& query) {
    CachedStatement& cached = boundSelect(selectPrefix<Row>(), query);
    Statement& statement = cached.statement;
    StatementReset resetter(statement);
    QList<Row> rows;
    rows.reserve(cached.lastRowCount);
    schema::RowReadCache<Row> cache;
    while (statement.step())
        schema::readRowInto(rows.emplaceBack(), statement, cache);
    cached.lastRowCount = rows.size();
    return rows;
}

template <typename Row, typename Fn>
void DatabaseSession::selectColumns(const QStringList& columns, const Query& query, Fn&& onRow) {
    QStringList names;
    names.reserve(columns.size());
    for (const QString& column : columns)
        names << quoteIdentifier(column);
    const QString prefix = QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM ") + quotedTable<Row>();
    Statement& statement = boundSelect(prefix, query).statement;
    StatementReset resetter(statement);
    while (statement.step())
        onRow(std::as_const(statement));
}

template <typename Row> std::optional<Row> DatabaseSession::selectSingleOrNone(const Query& query) {
    QList<Row> rows = select<Row>(query);
    if (rows.size() > 1)
        throw StoreException(QStringLiteral("Expected one row or none from %1, but found %2")
                                 .arg(QString::fromUtf8(TableSchema<Row>::tableName))
                                 .arg(rows.size()));
    if (rows.isEmpty())
        return std::nullopt;
    return std::move(rows.front());
}

template <typename Row> qint64 DatabaseSession::count(const Expr& where) {
    Statement& statement =
        cachedStatement(withWhere(QStringLiteral("SELECT COUNT(*) FROM ") + quotedTable<Row>(), where))
            .statement;
    StatementReset resetter(statement);
    bindArgs(statement, where.args(), 1);
    return statement.step() ? statement.columnInt64(0) : 0;
}

template <typename Row> QString DatabaseSession::writeSql(WriteKind kind, std::uint64_t mask) {
    const auto& infos = schema::columnInfos<Row>();
    const QString table = quotedTable<Row>();
    QStringList names;
    QStringList updates;
    for (std::size_t i = 0; i < infos.size(); ++i) {
        if (!(mask & (std::uint64_t(1) << i)))
            continue;
        const QString name = quoteIdentifier(infos[i].name);
        names << name;
        if (infos[i].name != QLatin1String(TableSchema<Row>::primaryKey))
            updates << name + QStringLiteral(" = \"excluded\".") + name;
    }
    if (mask & (std::uint64_t(1) << schema::rowidBit<Row>)) {
        names << QStringLiteral("\"rowid\"");
        updates << QStringLiteral("\"rowid\" = \"excluded\".\"rowid\"");
    }
    if (names.isEmpty())
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES");
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                  names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                  marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (kind == WriteKind::upsert) {
        sql += QStringLiteral(" ON CONFLICT (") +
               quoteIdentifier(QString::fromUtf8(TableSchema<Row>::primaryKey)) + QStringLiteral(") DO ");
        sql += updates.isEmpty() ? QStringLiteral("NOTHING")
                                 : QStringLiteral("UPDATE SET ") + updates.join(QStringLiteral(", "));
    }
    return sql;
}

template <typename Row> Statement& DatabaseSession::writeStatement(WriteKind kind, std::uint64_t mask) {
    const std::uint64_t key =
        (static_cast<std::uint64_t>(kind) << 60) | (std::uint64_t(TableSchema<Row>::order) << 52) | mask;
    auto it = m_writes.find(key);
    if (it == m_writes.end())
        it = m_writes
                 .emplace(key, std::make_unique<Statement>(m_connection.prepare(writeSql<Row>(kind, mask))))
                 .first;
    return *it->second;
}

template <typename Companion> qint64 DatabaseSession::insert(const Companion& companion) {
    using Row = typename Companion::Row;
    schema::validateCompanion<Row>(companion, true);
    Statement& statement = writeStatement<Row>(WriteKind::insert, schema::presenceMask<Row>(companion));
    StatementReset resetter(statement);
    schema::bindPresent<Row>(statement, companion);
    statement.step();
    wrote(TableSchema<Row>::order);
    return m_connection.lastInsertRowId();
}

template <typename Companion> void DatabaseSession::insertOrUpdate(const Companion& companion) {
    using Row = typename Companion::Row;
    schema::validateCompanion<Row>(companion, true);
    Statement& statement = writeStatement<Row>(WriteKind::upsert, schema::presenceMask<Row>(companion));
    StatementReset resetter(statement);
    schema::bindPresent<Row>(statement, companion);
    statement.step();
    changedRows(TableSchema<Row>::order);
}

template <typename Companion> int DatabaseSession::update(const Companion& companion, const Expr& where) {
    using Row = typename Companion::Row;
    schema::validateCompanion<Row>(companion, false);
    const std::uint64_t mask = schema::presenceMask<Row>(companion);
    if (mask == 0)
        return 0;
    const auto& infos = schema::columnInfos<Row>();
    QStringList sets;
    for (std::size_t i = 0; i < infos.size(); ++i)
        if (mask & (std::uint64_t(1) << i))
            sets << quoteIdentifier(infos[i].name) + QStringLiteral(" = ?");
    if (mask & (std::uint64_t(1) << schema::rowidBit<Row>))
        sets << QStringLiteral("\"rowid\" = ?");
    const QString sql = QStringLiteral("UPDATE ") + quotedTable<Row>() + QStringLiteral(" SET ") +
                        sets.join(QStringLiteral(", "));
    Statement& statement = cachedStatement(withWhere(sql, where)).statement;
    StatementReset resetter(statement);
    const int next = schema::bindPresent<Row>(statement, companion);
    bindArgs(statement, where.args(), next);
    statement.step();
    return changedRows(TableSchema<Row>::order);
}

template <typename Row> int DatabaseSession::deleteWhere(const Expr& where) {
    Statement& statement =
        cachedStatement(withWhere(QStringLiteral("DELETE FROM ") + quotedTable<Row>(), where)).statement;
    StatementReset resetter(statement);
    bindArgs(statement, where.args(), 1);
    statement.step();
    return changedRows(TableSchema<Row>::order);
}

template <typename Fn> decltype(auto) DatabaseSession::transaction(Fn&& body) {
    Transaction transaction(m_connection);
    const bool outermost = transaction.isOutermost();
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Fn&, DatabaseSession&>>) {
            body(*this);
            transaction.commit();
            if (outermost)
                flushWrites();
        } else {
            auto result = body(*this);
            transaction.commit();
            if (outermost)
                flushWrites();
            return result;
        }
    } catch (...) {
        if (outermost)
            m_pendingWrites = 0;
        throw;
    }
}
