/*
 * Keeps lists of unsaved edits per owner as JSON arrays in secure storage, one storage key for
 * each owner. The owner text comes from ownerOf and is hashed into the key. keep, keptFor and
 * forget take the lock m_changes and then use read and write, which take no lock themselves.
 * Holding it from the read to the write stops two overlapping changes from losing each other's
 * edits.
 */
#include "core/storage/KeptEditsStore.h"

#include "core/storage/SecureStorageService.h"

#include <QCryptographicHash>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcKeptEdits, "app.storage.keptedits")

KeptEditsStore::KeptEditsStore(SecureStorageService& storage)
    : m_storage(storage) {}

// The line break keeps pairs apart that would otherwise run together: "1" with "23" and "12" with
// "3" give different owners. A missing id gives an empty owner, for which keep, keptFor and forget
// do nothing.
QString KeptEditsStore::ownerOf(const QString& userId, const QString& schoolId) {
    if (userId.isEmpty() || schoolId.isEmpty())
        return {};
    return userId + QLatin1Char('\n') + schoolId;
}

// The key names no user or school in the clear.
QString KeptEditsStore::keyOf(const QString& owner) {
    const QByteArray digest = QCryptographicHash::hash(owner.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("orvo_kept_edits_") + QString::fromLatin1(digest);
}

QCoro::Task<QList<KeptEdits>> KeptEditsStore::read(const QString& owner) {
    QList<KeptEdits> kept;
    std::optional<QString> text;
    try {
        auto reading = m_storage.read(keyOf(owner));
        text = co_await std::move(reading);
    } catch (const std::exception& error) {
        qCWarning(lcKeptEdits) << "Kept edits unreadable:" << error.what();
    }
    if (!text || text->isEmpty())
        co_return kept;
    // With exceptions switched off, malformed text gives a discarded value, which is not an array
    // and so ends as an empty list.
    const nlohmann::ordered_json list = nlohmann::ordered_json::parse(text->toStdString(), nullptr, false);
    if (!list.is_array())
        co_return kept;
    for (const nlohmann::ordered_json& entry : list) {
        // An entry that cannot be converted is left out, and the others are still returned.
        if (std::optional<KeptEdits> edits = KeptEdits::fromJson(entry))
            kept << std::move(*edits);
    }
    co_return kept;
}

QCoro::Task<> KeptEditsStore::write(const QString& owner, const QList<KeptEdits>& kept) {
    // No edits means no entry: the key is removed instead of storing an empty array.
    if (kept.isEmpty()) {
        auto removing = m_storage.remove(keyOf(owner));
        co_await std::move(removing);
        co_return;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const KeptEdits& edits : kept)
        list.push_back(edits.toJson());
    const QString text = QString::fromStdString(list.dump());
    auto writing = m_storage.write(keyOf(owner), text);
    co_await std::move(writing);
}

// The parameters are taken by value because the coroutine can be suspended, and references to the
// caller's objects might not outlive that.
QCoro::Task<> KeptEditsStore::keep(QString owner, QList<KeptEdits> edits) {
    if (owner.isEmpty() || edits.isEmpty())
        co_return;
    const AsyncMutex::Lock lock = co_await m_changes.lock();
    QList<KeptEdits> kept = co_await read(owner);
    for (KeptEdits& next : edits) {
        // At most one edit per kind remains, the newest, at the end: A1, B1 with a new A2 becomes
        // B1, A2. The removal must come before the move, as it still reads next.kind.
        kept.removeIf([&next](const KeptEdits& earlier) { return earlier.kind == next.kind; });
        kept << std::move(next);
    }
    co_await write(owner, kept);
}

QCoro::Task<QList<KeptEdits>> KeptEditsStore::keptFor(QString owner) {
    if (owner.isEmpty())
        co_return QList<KeptEdits>();
    const AsyncMutex::Lock lock = co_await m_changes.lock();
    co_return co_await read(owner);
}

QCoro::Task<> KeptEditsStore::forget(QString owner, QString kind) {
    if (owner.isEmpty())
        co_return;
    const AsyncMutex::Lock lock = co_await m_changes.lock();
    QList<KeptEdits> kept = co_await read(owner);
    // Storage is written only when something was removed; if that was the last edit, write deletes
    // the key.
    if (kept.removeIf([&kind](const KeptEdits& edits) { return edits.kind == kind; }) > 0)
        co_await write(owner, kept);
}
