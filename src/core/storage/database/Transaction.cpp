#include "core/storage/database/Transaction.h"

#include "core/storage/database/Connection.h"
#include "core/storage/database/StorageLog.h"

#include <exception>

namespace {
QString savepointName(int depth) {
    return QStringLiteral("orvo_sp_") + QString::number(depth);
}
} // namespace

Transaction::Transaction(Connection& connection)
    : m_connection(connection)
    , m_depth(connection.m_transactionDepth + 1) {
    // The write lock is taken at the start, waiting for another process's commit: a transaction that
    // read first could not wait for it later, its snapshot being older than that commit.
    m_connection.execute(m_depth == 1 ? QStringLiteral("BEGIN IMMEDIATE")
                                      : QStringLiteral("SAVEPOINT ") + savepointName(m_depth));
    m_connection.m_transactionDepth = m_depth;
}

Transaction::~Transaction() {
    if (m_finished)
        return;
    m_connection.m_transactionDepth = m_depth - 1;
    try {
        if (m_depth == 1) {
            // SQLite already rolled back by itself after some errors (a full disk, for one).
            if (m_connection.inTransaction())
                m_connection.execute(QStringLiteral("ROLLBACK"));
        } else {
            m_connection.execute(QStringLiteral("ROLLBACK TO ") + savepointName(m_depth));
            m_connection.execute(QStringLiteral("RELEASE ") + savepointName(m_depth));
        }
    } catch (const std::exception& error) {
        qCWarning(lcStorage) << "Rolling back a transaction failed:" << error.what();
    }
}

void Transaction::commit() {
    m_connection.execute(m_depth == 1 ? QStringLiteral("COMMIT")
                                      : QStringLiteral("RELEASE ") + savepointName(m_depth));
    m_finished = true;
    m_connection.m_transactionDepth = m_depth - 1;
}
