/*
 * Passes each write to the session at the moment of the call; nothing is queued here, so the order
 * of calls is the order in which the session receives them.
 */
#pragma once

#include "core/storage/database/DatabaseSession.h"

// A list of writes run together inside one transaction (AppDatabase::batch).
class Batch final {
public:
    explicit Batch(DatabaseSession& session)
        : m_session(session) {}

    template <typename Companion> void insert(const Companion& companion) { m_session.insert(companion); }
    template <typename Companion> void insertOrUpdate(const Companion& companion) {
        m_session.insertOrUpdate(companion);
    }
    template <typename Companion> void insertAllOnConflictUpdate(const QList<Companion>& companions) {
        // One session call per companion, in list order; an empty list makes none.
        for (const Companion& companion : companions)
            m_session.insertOrUpdate(companion);
    }
    template <typename Companion> void update(const Companion& companion, const Expr& where) {
        m_session.update(companion, where);
    }
    template <typename Row> void deleteWhere(const Expr& where) { m_session.deleteWhere<Row>(where); }

private:
    // Borrowed, not owned: the session must outlive the batch.
    DatabaseSession& m_session;
};
