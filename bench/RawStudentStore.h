// The yardstick of the store benchmarks: 10,000-row student writes through raw SQLCipher (one
// prepared statement, one transaction), with no layer of ours in between.
#pragma once

#include "core/storage/database/StoreKey.h"
#include "support/TestAppDir.h"
#include "support/TestStore.h"

#include <QList>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace rawstore {

// Opens an encrypted SQLite file, creates one table in it and writes student rows through a single
// prepared upsert. The constructor opens, keys, creates the table and prepares the statement in
// that order, and each step needs the one before it. A caller can then run clear and upsertAll
// repeatedly on the same connection and statement. A failed open, step or commit prints SQLite's
// message and aborts, so no figure comes from a store that did not open.
inline void check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// The length is in bytes and a QChar takes two, so "Ali" passes 6. SQLITE_STATIC makes SQLite keep
// the pointer instead of copying the text, so the string's buffer must stay alive and unchanged
// until the statement has been stepped.
inline void bindText(sqlite3_stmt* s, int i, const QString& v) {
    sqlite3_bind_text16(s, i, v.constData(), static_cast<int>(v.size() * 2), SQLITE_STATIC);
}

// A keyed store file in a temporary folder holding only students_table.
struct RawStudentStore {
    TestAppDir dir;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;

    RawStudentStore() {
        check(sqlite3_open_v2((dir.path() + "/raw.sqlite").toUtf8().constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
              db);
        // The key must be set before the file is first read or written: a table created earlier
        // would land in an unencrypted file.
        const QByteArray key = "PRAGMA key = '" + generateStoreKey().toUtf8() + "';";
        check(sqlite3_exec(db, key.constData(), nullptr, nullptr, nullptr), db);
        check(sqlite3_exec(db, "PRAGMA cipher_compatibility = 4; PRAGMA foreign_keys = ON;", nullptr, nullptr,
                           nullptr),
              db);
        // This second database only lends the text of its CREATE TABLE statement, so the raw table
        // has the application's own columns and constraints.
        TestKeyStore unused;
        auto definitions = makeTestDatabase(unused);
        check(sqlite3_exec(db, definitions->studentsTable().createTableStatement().toUtf8().constData(),
                           nullptr, nullptr, nullptr),
              db);
        const char* sql =
            "INSERT INTO students_table (local_id, remote_id, tenant_id, admission_number, first_name, "
            "last_name, gender, class_name, section_name, parent_contact, photo_path, sync_status, "
            "updated_at, last_synced_at, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT (local_id) DO UPDATE SET remote_id = excluded.remote_id, tenant_id = "
            "excluded.tenant_id, admission_number = excluded.admission_number, first_name = "
            "excluded.first_name, last_name = excluded.last_name, gender = excluded.gender, class_name = "
            "excluded.class_name, section_name = excluded.section_name, parent_contact = "
            "excluded.parent_contact, photo_path = excluded.photo_path, sync_status = excluded.sync_status, "
            "updated_at = excluded.updated_at, last_synced_at = excluded.last_synced_at, is_deleted = "
            "excluded.is_deleted";
        check(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr), db);
    }
    ~RawStudentStore() {
        // The statement goes before its connection; with one still open, sqlite3_close_v2 would
        // put off the real close.
        sqlite3_finalize(upsert);
        sqlite3_close_v2(db);
    }
    RawStudentStore(const RawStudentStore&) = delete;
    RawStudentStore& operator=(const RawStudentStore&) = delete;

    void clear() { check(sqlite3_exec(db, "DELETE FROM students_table", nullptr, nullptr, nullptr), db); }

    // Every slot of `rows` must be present (remote id and both times included).
    void upsertAll(const QList<StudentsTableCompanion>& rows) {
        // One transaction around the loop means one commit for the whole list instead of one per
        // row.
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (const StudentsTableCompanion& c : rows) {
            bindText(upsert, 1, *c.localId);
            // The first star opens the companion's slot, the second the nullable value inside it.
            sqlite3_bind_int64(upsert, 2, **c.remoteId);
            bindText(upsert, 3, *c.tenantId);
            bindText(upsert, 4, *c.admissionNumber);
            bindText(upsert, 5, *c.firstName);
            bindText(upsert, 6, *c.lastName);
            bindText(upsert, 7, *c.gender);
            bindText(upsert, 8, *c.className);
            bindText(upsert, 9, *c.sectionName);
            bindText(upsert, 10, *c.parentContact);
            sqlite3_bind_null(upsert, 11);
            bindText(upsert, 12, *c.syncStatus);
            // Times are stored in whole seconds: 1,999 ms becomes 1.
            sqlite3_bind_int64(upsert, 13, c.updatedAt->toMSecsSinceEpoch() / 1000);
            sqlite3_bind_int64(upsert, 14, (*c.lastSyncedAt)->toMSecsSinceEpoch() / 1000);
            sqlite3_bind_int64(upsert, 15, *c.isDeleted ? 1 : 0);
            check(sqlite3_step(upsert), db);
            // A stepped statement refuses new bindings until it is reset.
            sqlite3_reset(upsert);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
};

} // namespace rawstore
