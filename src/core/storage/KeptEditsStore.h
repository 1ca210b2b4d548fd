#pragma once

#include "core/utils/AsyncMutex.h"
#include "core/utils/KeptEdits.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class SecureStorageService;

// Unsaved edits kept past a session the server ended, for the user and school they were made
// under. They lie in the secure store, encrypted on disk as the session's tokens are, never in the
// clear, and only the same user at the same school is ever handed them.
class KeptEditsStore {
public:
    explicit KeptEditsStore(SecureStorageService& storage);
    KeptEditsStore(const KeptEditsStore&) = delete;
    KeptEditsStore& operator=(const KeptEditsStore&) = delete;

    // Whose edits: one user at one school. Empty when either is unknown, and nothing is kept for it.
    static QString ownerOf(const QString& userId, const QString& schoolId);

    // Keeps `edits` for `owner`, in place of any kept earlier of the same kind.
    QCoro::Task<> keep(QString owner, QList<KeptEdits> edits);
    // What is kept for `owner`, oldest first; nothing when what is stored cannot be read.
    QCoro::Task<QList<KeptEdits>> keptFor(QString owner);
    // Forgets what is kept of `kind` for `owner`.
    QCoro::Task<> forget(QString owner, QString kind);

private:
    static QString keyOf(const QString& owner);
    QCoro::Task<QList<KeptEdits>> read(const QString& owner);
    QCoro::Task<> write(const QString& owner, const QList<KeptEdits>& kept);

    SecureStorageService& m_storage;
    // Each change reads, changes and writes the whole list: one at a time.
    AsyncMutex m_changes;
};
