#pragma once

#include <QSet>
#include <QString>
#include <optional>

class DatabaseSession;
struct OutboxTarget;
struct SyncOutboxTableData;

// Queued writes that carry one school's records go only while that school is signed in, and under
// that school's headers: sent under another school's session they would land in the wrong school.
namespace OutboxTenantGuard {

// The schools whose records `row` carries: the school recorded when it was queued, else (queued by
// an earlier release without it) the school of its rows as its target tells it. None when it
// carries no school's records; an empty set when its school cannot be told.
std::optional<QSet<QString>> schoolsOf(DatabaseSession& session, const OutboxTarget& target,
                                       const SyncOutboxTableData& row);

// Why a write of `rowTenants` is held back; none when it may go. `signedInTenant` is the school that
// requests carry now (none when no school is stored).
std::optional<QString> holdReason(const QSet<QString>& rowTenants,
                                  const std::optional<QString>& signedInTenant);

// The note of a write held back because another school is signed in; it names the school by its id.
QString anotherSchoolNote(const QString& school);
// The school (its id) such a note holds a write for; none for any other note.
std::optional<QString> heldFor(const QString& note);
// That note as the office reads it: the school by its name, "another school" when it is not known.
QString heldForText(const QString& schoolName);

} // namespace OutboxTenantGuard
