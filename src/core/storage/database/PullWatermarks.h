#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class Connection;

// Where each delta of the pull resumes: the newest server "updated_at" it has read, per table, kept
// in a table of its own. Rows the push marks as synced never move it, so a delivered local write
// cannot make the pull skip other users' changes of the same time.
namespace PullWatermarks {

inline const QString tableName = QStringLiteral("sync_watermarks_table");

QString createTableStatement();
// None before the table's first pull.
std::optional<QDateTime> read(Connection& connection, const QString& table);
// Keeps the newer of the stored time and `serverTime`, in whole seconds.
void advance(Connection& connection, const QString& table, const QDateTime& serverTime);

} // namespace PullWatermarks
