#pragma once

#include "core/sync/OutboxLocalRows.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class DatabaseSession;
struct SyncOutboxTableData;

// What the outbox knows of one kind of queued write (its target entity, the row's entity_name). The
// feature that queues writes of a kind registers it, so the outbox's core names no feature.
struct OutboxTarget {
    using Settle = std::function<void(DatabaseSession&, const SyncOutboxTableData&,
                                      const std::optional<OutboxDelivery>&)>;
    using Schools = std::function<std::optional<QSet<QString>>(DatabaseSession&, const SyncOutboxTableData&)>;
    using Turn = std::function<QString(DatabaseSession&, const SyncOutboxTableData&)>;
    using Gather = std::function<void(DatabaseSession&, const SyncOutboxTableData& recorded)>;
    using Summary = std::function<QString(const SyncOutboxTableData&)>;

    QString name;
    // The local rows a write holds stop waiting for it (OutboxLocalRows::settle). Unset: it holds none.
    Settle settle;
    // The schools whose records a write carries when it was queued without its school (by an
    // earlier release): the school of its rows. None when it carries no school's records; an empty
    // set when its school cannot be told, which holds it back. Unset: such a write names no school.
    Schools schoolsOfRows;
    // Set when writes of this kind are copies that replace each other: copies of one entity (the
    // same entity_local_id) are sent one at a time, never beside a save of the same entity, under
    // the turn this names; and once the server has recorded one, no copy queued before it is sent.
    Turn turn;
    // Set when only some writes of this kind are such copies: whether a reference (entity_local_id)
    // is the key of one. Writes an earlier release keyed by something copies do not share (another
    // school's sheet of the same name) each go on their own, in their turn.
    using IsKey = std::function<bool(const QString& reference)>;
    IsKey isKey;
    // The local rows of a copy retired unsent because the server recorded a newer save of its
    // entity: they stop waiting for it, but hold older values than the server's, so they never
    // become synced (SyncRows::staleStatus). Unset: they are released as by `settle`.
    using Retired = std::function<void(DatabaseSession&, const SyncOutboxTableData& retired)>;
    Retired retired;
    // Names copies of the entity that `recorded` carries which were queued before the entity
    // reference existed (by an earlier release) with its reference, so they retire with it.
    Gather gatherOlderCopies;
    // Never replayed automatically on a pass after the network came back once it was sent before; a
    // copy that replaces its entity whole (`turn` set) goes again under its own key instead.
    bool sensitive = false;
    // What a write holds, in the office's words. Unset: its target and entity reference.
    Summary summary;

    // Whether `row` is a copy that replaces the older copies of its key (`turn`, `isKey`).
    bool replacesCopies(const SyncOutboxTableData& row) const;
    // The same for a copy about to be queued under `reference`.
    bool replacesCopiesOf(const QString& reference) const;
};

// The registered targets. A write of a target nobody registered is never sent: the client does not
// know what its delivery means for the local rows or under which school it goes.
class OutboxTargets final {
public:
    void add(OutboxTarget target);
    const OutboxTarget* find(const QString& name) const;

private:
    QHash<QString, OutboxTarget> m_targets;
};
