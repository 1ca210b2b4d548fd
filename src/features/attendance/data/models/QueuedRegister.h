#pragma once

#include <QString>
#include <optional>

// Which attendance register a queued write carries: the school, class, section and day it was taken
// for. Stored as the write's entity reference, so a later save of the same register can find the row
// it replaces and the synchronisation centre can name it in the office's words.
struct QueuedRegister {
    QString school;
    QString className;
    QString section;
    QString date; // yyyy-MM-dd

    // The outbox row's entity_local_id.
    QString reference() const;
    // None for a reference that names no register (a key, as older clients stored there).
    static std::optional<QueuedRegister> fromReference(const QString& reference);

    // The turn in which a save of the register and the replays of its queued copies are sent, one
    // at a time: shared by the school's registers of the day, so a copy queued by an earlier client,
    // which names neither class nor section, takes turns with them too.
    QString sendTurn() const { return sendTurnOf(school, date); }
    static QString sendTurnOf(const QString& school, const QString& date);

    bool operator==(const QueuedRegister&) const = default;
};
