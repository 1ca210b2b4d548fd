/*
 * Stores where a pull has got to, one row per school and table, so that it can go on from there.
 * save() turns the next request's query into JSON text and read() parses it back, giving none when
 * the row is absent or the text does not have the expected form. clear() removes the row.
 */
#include "core/storage/database/PullProgress.h"

#include "core/storage/database/Connection.h"
#include "core/storage/database/SqlValue.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::json;

namespace {
QString queryText(const QueryParams& query) {
    // Starts as an explicit array so that an empty query is written as [] and not as null, which
    // queryFrom would reject. Pairs in an array, such as [["page","2"],["size","50"]], also keep
    // their order and repeated names, which an object would not.
    Json pairs = Json::array();
    for (const auto& [name, value] : query)
        pairs.push_back(Json::array({name.toStdString(), value.toStdString()}));
    return QString::fromStdString(pairs.dump());
}

// A text this client did not write (or a damaged one) gives no query: the pull then starts afresh.
std::optional<QueryParams> queryFrom(const QString& text) {
    // With false as the last argument, malformed text yields a discarded value instead of an
    // exception; that value is not an array, so the next check catches it.
    const Json pairs = Json::parse(text.toStdString(), nullptr, false);
    if (!pairs.is_array())
        return std::nullopt;
    QueryParams query;
    for (const Json& pair : pairs) {
        // The size is tested before the elements are indexed, since indexing a const array past
        // its end is undefined. One bad pair rejects the whole text, because a query with a
        // parameter dropped would ask for something else.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            return std::nullopt;
        query.append({QString::fromStdString(pair[0].get<std::string>()),
                      QString::fromStdString(pair[1].get<std::string>())});
    }
    return query;
}
} // namespace

namespace PullProgress {

QString createTableStatement() {
    return QStringLiteral(
        R"(CREATE TABLE IF NOT EXISTS "sync_pull_progress_table" ()"
        R"("tenant_id" TEXT NOT NULL, "table_name" TEXT NOT NULL, "next_query" TEXT NOT NULL, )"
        R"("next_number" INTEGER NOT NULL, "newest_updated_at" INTEGER, )"
        R"(PRIMARY KEY ("tenant_id", "table_name"));)");
}

std::optional<Entry> read(Connection& connection, const QString& school, const QString& table) {
    Statement statement = connection.prepare(
        QStringLiteral(R"(SELECT "next_query", "next_number", "newest_updated_at" )"
                       R"(FROM "sync_pull_progress_table" WHERE "tenant_id" = ? AND "table_name" = ?;)"));
    statement.bindText(1, school);
    statement.bindText(2, table);
    if (!statement.step())
        return std::nullopt;
    std::optional<QueryParams> query = queryFrom(statement.columnText(0));
    if (!query)
        return std::nullopt;
    Entry entry{std::move(*query), static_cast<int>(statement.columnInt64(1)), std::nullopt};
    // A NULL column read as an integer gives 0 in SQLite, which would pass for a real date, so
    // newest stays empty unless a value is stored.
    if (!statement.isNull(2))
        entry.newest = dateTimeFromSeconds(statement.columnInt64(2));
    return entry;
}

void save(Connection& connection, const QString& school, const QString& table, const Entry& entry) {
    // Replaces the whole row for this school and table. A column added to the table must be listed
    // here as well, or each save would reset it to its default.
    Statement statement = connection.prepare(
        QStringLiteral(R"(INSERT OR REPLACE INTO "sync_pull_progress_table" )"
                       R"(("tenant_id", "table_name", "next_query", "next_number", "newest_updated_at") )"
                       R"(VALUES (?, ?, ?, ?, ?);)"));
    statement.bindText(1, school);
    statement.bindText(2, table);
    statement.bindText(3, queryText(entry.nextQuery));
    statement.bindInt64(4, entry.nextNumber);
    if (entry.newest)
        statement.bindInt64(5, dateTimeToSeconds(*entry.newest));
    else
        statement.bindNull(5);
    statement.step();
}

void clear(Connection& connection, const QString& school, const QString& table) {
    Statement statement = connection.prepare(QStringLiteral(
        R"(DELETE FROM "sync_pull_progress_table" WHERE "tenant_id" = ? AND "table_name" = ?;)"));
    statement.bindText(1, school);
    statement.bindText(2, table);
    statement.step();
}

} // namespace PullProgress
