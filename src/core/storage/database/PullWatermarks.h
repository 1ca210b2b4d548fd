#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class Connection;

// Where each delta of the pull resumes, per school and table: the newest server "updated_at" it has
// read, kept in a table of its own. One school's pull never sets where another's starts: a school's
// first pull on this computer reads all its records. Rows the push marks as synced never move it, so
// a delivered local write cannot make the pull skip other users' changes of the same time.
//
// A row also says that a pull of the school's table has read to its end at least once, so the store
// holds every record of it as of that pull (its time is empty when that pull found none).
namespace PullWatermarks {

inline const QString tableName = QStringLiteral("sync_watermarks_table");

QString createTableStatement();
// None before the school's first pull of the table has ended, or while it found no record.
std::optional<QDateTime> read(Connection& connection, const QString& school, const QString& table);
// Whether a pull of the school's table has read to its end at least once.
bool hasEnded(Connection& connection, const QString& school, const QString& table);
// A pull of the school's table ended: keeps the newer of the stored time and `newest` (none when it
// read no record), in whole seconds.
void advance(Connection& connection, const QString& school, const QString& table,
             const std::optional<QDateTime>& newest);

} // namespace PullWatermarks
