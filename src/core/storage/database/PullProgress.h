#pragma once

#include "core/network/ApiPath.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Connection;

// How far an unfinished pull of one school's table has come: the page it reads next and the newest
// server time among the records it has already written. Kept beside the pages' records in each
// page's transaction, so a pull that was interrupted goes on from there, and only under the school
// it was reading; removed when the pull ends and the school's watermark moves.
namespace PullProgress {

inline const QString tableName = QStringLiteral("sync_pull_progress_table");

struct Entry {
    QueryParams nextQuery; // the next page's whole query
    int nextNumber = 1;
    std::optional<QDateTime> newest;
};

QString createTableStatement();
// None when the school's last pull of the table ended (or none has started).
std::optional<Entry> read(Connection& connection, const QString& school, const QString& table);
void save(Connection& connection, const QString& school, const QString& table, const Entry& entry);
void clear(Connection& connection, const QString& school, const QString& table);

} // namespace PullProgress
