#pragma once

#include <QSet>
#include <QString>
#include <optional>

class DatabaseSession;
struct SyncOutboxTableData;

// Queued writes that carry one school's records go only while that school is signed in: sent
// under another school's session they would land in the wrong school. Each guarded target names
// how the school of a row is found; a target without an entry is not guarded.
namespace OutboxTenantGuard {

// The schools whose records `row` carries: a register's the school that saved it, a marks sheet's
// the school it was saved under (or, queued by an older client, the schools of its rows). None when
// its target is not guarded or the row carries no school's records; an empty set when the school is
// unknown.
std::optional<QSet<QString>> tenantsOf(DatabaseSession& session, const SyncOutboxTableData& row);

// Why a guarded row is held back; none when it may go. `signedInTenant` is the school that requests
// carry now (none when no school is stored).
std::optional<QString> holdReason(const QSet<QString>& rowTenants,
                                  const std::optional<QString>& signedInTenant);

} // namespace OutboxTenantGuard
