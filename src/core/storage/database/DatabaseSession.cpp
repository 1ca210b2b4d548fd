/*
 * Turns queries into SQL with placeholders, reuses prepared statements by their text, and reports
 * which tables were written. Writes inside a transaction gather in m_pendingWrites until
 * flushWrites() hands them on together; outside one the listener hears at once.
 */
#include "core/storage/database/DatabaseSession.h"

DatabaseSession::DatabaseSession(Connection& connection, WriteListener onCommittedWrite)
    : m_connection(connection)
    , m_listener(std::move(onCommittedWrite)) {}

DatabaseSession::CachedStatement& DatabaseSession::cachedStatement(const QString& sql) {
    auto it = m_bySql.find(sql);
    if (it == m_bySql.end())
        it = m_bySql
                 .emplace(sql,
                          std::make_unique<CachedStatement>(CachedStatement{m_connection.prepare(sql), 0}))
                 .first;
    // The statement sits behind a unique_ptr, so its address holds while the map grows.
    return *it->second;
}

DatabaseSession::CachedStatement& DatabaseSession::boundSelect(const QString& prefix, const Query& query) {
    CachedStatement& cached = cachedStatement(selectSql(prefix, query));
    bindArgs(cached.statement, query.where.args(), 1);
    // LIMIT is the last placeholder: with two WHERE values at 1 and 2, it binds at 3.
    if (query.limit)
        cached.statement.bindInt64(static_cast<int>(query.where.args().size()) + 1, *query.limit);
    return cached;
}

QString DatabaseSession::selectSql(const QString& prefix, const Query& query) {
    QString sql = withWhere(prefix, query.where);
    if (!query.orderBy.isEmpty()) {
        QStringList terms;
        for (const OrderBy& order : query.orderBy)
            terms << quoteIdentifier(order.column) +
                         (order.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    // With the number left out of the text, queries differing only in their limit share one cached
    // statement.
    if (query.limit)
        sql += QStringLiteral(" LIMIT ?");
    return sql;
}

QString DatabaseSession::withWhere(QString sql, const Expr& where) {
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql();
    return sql;
}

int DatabaseSession::changedRows(int tableOrder) {
    const int changed = m_connection.changes();
    if (changed > 0)
        wrote(tableOrder);
    return changed;
}

void DatabaseSession::bindArgs(Statement& statement, const QList<SqlValue>& args, int first) {
    for (qsizetype i = 0; i < args.size(); ++i)
        bindSqlValue(statement, first + static_cast<int>(i), args[i]);
}

void DatabaseSession::wrote(int tableOrder) {
    // One bit per table, so orders must lie in 0 to 31: order 3 gives 8, and repeated writes to it
    // add nothing new.
    const std::uint32_t bit = std::uint32_t(1) << tableOrder;
    if (m_connection.inTransaction())
        m_pendingWrites |= bit;
    else if (m_listener)
        m_listener(bit);
}

void DatabaseSession::flushWrites() {
    // Cleared before the listener runs, so bits added during that call are kept for the next
    // flush.
    const std::uint32_t tables = std::exchange(m_pendingWrites, 0);
    if (tables && m_listener)
        m_listener(tables);
}
