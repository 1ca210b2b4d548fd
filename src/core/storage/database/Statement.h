#pragma once

#include <QString>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement. Move-only; finalised on destruction. Values are always bound, never
// spliced into the SQL text. Bound text is kept alive by the statement itself, so callers may
// pass temporaries.
class Statement final {
public:
    Statement() = default;
    Statement(sqlite3* db, sqlite3_stmt* handle);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, as in SQLite.
    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindReal(int index, double value);
    void bindText(int index, const QString& value);

    // Runs one step: true when a row is ready, false when the statement is done. Throws on error.
    bool step();
    // Makes the statement ready to run again (bindings stay until rebound).
    void reset() noexcept;

    int columnCount() const;
    bool isNull(int column) const;
    qint64 columnInt64(int column) const;
    double columnReal(int column) const;
    QString columnText(int column) const;
    // The stored UTF-8 bytes, valid until the next step or reset.
    std::string_view columnUtf8(int column) const;

    sqlite3_stmt* handle() const { return m_handle; }

private:
    [[noreturn]] void fail(int code) const;
    void check(int code) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_handle = nullptr;
    std::vector<QString> m_boundText;
};

// Resets a statement when the scope ends, so a failure never leaves it half-run.
class StatementReset final {
public:
    explicit StatementReset(Statement& statement)
        : m_statement(statement) {}
    ~StatementReset() { m_statement.reset(); }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    Statement& m_statement;
};
