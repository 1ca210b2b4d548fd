/*
 * Wraps one SQLite statement from binding through stepping to reading columns, and finalises it
 * once. Binding and stepping turn SQLite's error codes into SqliteException, while the column
 * readers pass on what SQLite returns. Columns count from 0, but parameters from 1.
 */
#include "core/storage/database/Statement.h"

#include "core/storage/database/StoreException.h"

#include <sqlite3.h>
#include <utility>

// One slot more than there are parameters, so the 1-based index is used directly and slot 0 stays
// empty.
Statement::Statement(sqlite3* db, sqlite3_stmt* handle)
    : m_db(db)
    , m_handle(handle)
    , m_boundText(static_cast<size_t>(sqlite3_bind_parameter_count(handle)) + 1) {}

Statement::~Statement() {
    if (m_handle)
        sqlite3_finalize(m_handle);
}

// Clearing the source's handle leaves a single owner to finalise it. The kept texts move along,
// since SQLite still points at their characters.
Statement::Statement(Statement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_handle(std::exchange(other.m_handle, nullptr))
    , m_boundText(std::move(other.m_boundText)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The old statement is finalised before its kept texts are replaced, so it never outlives
        // the characters it points to.
        if (m_handle)
            sqlite3_finalize(m_handle);
        m_db = std::exchange(other.m_db, nullptr);
        m_handle = std::exchange(other.m_handle, nullptr);
        m_boundText = std::move(other.m_boundText);
    }
    return *this;
}

void Statement::fail(int code) const {
    // The connection knows the extended code and the detailed message. Without one, only the
    // general text for the code is available.
    const int extended = m_db ? sqlite3_extended_errcode(m_db) : code;
    const QString message =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
    throw SqliteException(extended, message);
}

void Statement::check(int code) const {
    if (code != SQLITE_OK)
        fail(code);
}

void Statement::bindNull(int index) {
    check(sqlite3_bind_null(m_handle, index));
}

void Statement::bindInt64(int index, qint64 value) {
    check(sqlite3_bind_int64(m_handle, index, value));
}

void Statement::bindReal(int index, double value) {
    check(sqlite3_bind_double(m_handle, index, value));
}

void Statement::bindText(int index, const QString& value) {
    // A shared copy keeps the characters alive until the next bind, so SQLite need not copy them.
    // constData() is never null, so an empty (even a null) QString binds as '' and not as NULL.
    QString& kept = m_boundText.at(static_cast<size_t>(index));
    kept = value;
    // The length is in bytes, two for each UTF-16 unit: "abc" passes 6. SQLITE_STATIC tells SQLite
    // to use the characters in place.
    check(sqlite3_bind_text16(m_handle, index, kept.constData(), static_cast<int>(kept.size() * 2),
                              SQLITE_STATIC));
}

bool Statement::step() {
    const int code = sqlite3_step(m_handle);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    fail(code);
}

void Statement::reset() noexcept {
    if (m_handle)
        sqlite3_reset(m_handle);
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_handle);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_handle, column) == SQLITE_NULL;
}

qint64 Statement::columnInt64(int column) const {
    return sqlite3_column_int64(m_handle, column);
}

double Statement::columnReal(int column) const {
    return sqlite3_column_double(m_handle, column);
}

QString Statement::columnText(int column) const {
    const std::string_view text = columnUtf8(column);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string_view Statement::columnUtf8(int column) const {
    // The text is fetched before its length, because this call may convert the value and the byte
    // count must be that of the converted form. NULL gives an empty view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_handle, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(m_handle, column)))
                : std::string_view();
}
