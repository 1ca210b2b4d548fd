/*
 * Covers the life of the store file on disk: how it is created, keyed, upgraded, checked for
 * damage and set aside. Most tests prepare a folder and a key store of their own, bring the file
 * into some state with a raw connection or by editing its bytes, and then let a new database open
 * it. Opening happens at the first statement, so the order of steps matters: the file must be
 * prepared and closed before that statement. Results are read through the database itself, through
 * a second raw connection, or from the file's bytes and permissions.
 */
#include "app/ServiceRegistrations.h"
#include "core/platform/FileSecureKeyValueStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/storage/database/StoreKey.h"
#include "support/AwaitTask.h"
#include "support/StoreRows.h"
#include "support/TestAppDir.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

namespace {
// Sorted by rowid, which gives the order in which the tables were created. SQLite's own tables,
// such as the sqlite_sequence it makes for AUTOINCREMENT, are left out.
QStringList tableNames(Connection& connection) {
    QStringList names;
    Statement statement =
        connection.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                          "name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    while (statement.step())
        names << statement.columnText(0);
    return names;
}

// The order is part of the expectation: it is compared with the order of creation, and the first
// four entries are what a version-1 store has. A new table belongs at the place where the upgrade
// creates it.
const QStringList kAllTables = {"sync_outbox_table",         "students_table",
                                "attendance_table",          "fee_receipts_table",
                                "exam_marks_table",          "library_books_table",
                                "library_circulation_table", "sync_watermarks_table",
                                "sync_outbox_tenants_table", "sync_pull_progress_table",
                                "sync_outbox_recorded_table"};

} // namespace

class StoreOpeningTest : public QObject {
    Q_OBJECT

private:
    // Must name the same file that the database opens, since the tests prepare, damage and inspect
    // the store through this path.
    QString storePath(const TestAppDir& dir) const {
        return dir.appDataPath() + "/orvo_offline_encrypted.sqlite";
    }

    // A store at user_version 1 with the first four tables and one student, or with some of the
    // version-2 tables already made by an upgrade that stopped halfway; "*" makes a version-2 store
    // with all seven.
    void writeVersionOneStore(const QString& path, const QString& key, const QStringList& extraTables) {
        // SQLite creates a missing file but not a missing folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // A key store of its own, so that the counters and the key of the test's real key store
        // stay untouched. The scratch database opens no file, since only its table definitions are
        // asked for.
        TestKeyStore scratchKeys;
        auto scratch = makeTestDatabase(scratchKeys); // only for its table definitions
        Connection raw = openRawStore(path, key);
        for (const TableInfo* table : scratch->allSchemaEntities()) {
            const int order = kAllTables.indexOf(table->actualTableName());
            if (order < 4 || extraTables.contains(table->actualTableName()) || extraTables.contains("*"))
                raw.execute(table->createTableStatement());
        }
        raw.execute(
            QStringLiteral("INSERT INTO students_table (local_id, tenant_id, admission_number, first_name, "
                           "last_name, gender, class_name, section_name, parent_contact) VALUES "
                           "('s1', 't1', 'A1', 'Asha', 'Rao', 'f', '5', 'B', '123');"));
        // Two extra tables still leave the version at 1: that is the upgrade that stopped before
        // it could record its new version.
        raw.execute(QStringLiteral("PRAGMA user_version = %1;").arg(extraTables.contains("*") ? 2 : 1));
    }

private Q_SLOTS:
    // Only the user may read the store or list its folder.
    void newStoreIsPrivateToItsUser() {
        TestAppDir dir;
        TestKeyStore keys;
        QVERIFY(!QFileInfo::exists(dir.appDataPath()));
        auto db = makeTestDatabase(keys);
        awaitTask(db->insert(sampleStudent("s1")));

        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        const auto anyoneElse = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                QFile::WriteOther | QFile::ExeOther;
        const QFile::Permissions folder = QFileInfo(dir.appDataPath()).permissions();
        // The mask drops the flags Qt adds for the current user and keeps owner, group and others.
        // The folder needs the owner's execute right as well, or it could not be entered; the file
        // must not have it.
        QCOMPARE(folder & (ownerOnly | QFile::ExeOwner | anyoneElse), ownerOnly | QFile::ExeOwner);
        const QFile::Permissions file = QFileInfo(storePath(dir)).permissions();
        QCOMPARE(file & (ownerOnly | QFile::ExeOwner | anyoneElse), ownerOnly);
        QCOMPARE(awaitTask(db->getAllStudents()).size(), 1);
    }

    // The secure store may write first, at sign-in: the data folder it creates is private too.
    void theFolderIsPrivateWhenTheSecureStoreWritesFirst() {
        TestAppDir dir;
        QVERIFY(!QFileInfo::exists(dir.appDataPath()));
        // The secure store gets the data folder itself, which does not exist yet, so this write is
        // what creates it.
        FileSecureKeyValueStore keyValues(dir.appDataPath());
        SecureStorageService storage(keyValues);
        awaitTask(storage.write(QStringLiteral("orvo_local_store_key"), QStringLiteral("k")));
        const auto anyoneElse = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(dir.appDataPath()).permissions() & anyoneElse, QFile::Permissions());
    }

    void newStoreGetsEveryTableTheCurrentVersionAndAKeptKey() {
        TestAppDir dir;
        TestKeyStore keys;
        auto db = makeTestDatabase(keys);
        // Making the database object neither creates the file nor asks for the key.
        QVERIFY(!QFile::exists(storePath(dir))); // nothing happens before the first statement
        QCOMPARE(keys.reads, 0);

        QCOMPARE(awaitTask(db->getAllStudents()).size(), 0);

        QVERIFY(keys.key.has_value());
        // 64 hexadecimal digits are 32 bytes of key.
        QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(*keys.key).hasMatch());
        QCOMPARE(keys.writes, 1);
        Connection raw = openRawStore(storePath(dir), keys.key);
        QCOMPARE(tableNames(raw), kAllTables);
        QCOMPARE(raw.queryInt64("PRAGMA user_version;"), AppDatabase::schemaVersion);
        // SQLite makes indexes of its own for unique columns and text primary keys. They are
        // filtered out, so the one declared index remains.
        QCOMPARE(raw.queryText("SELECT group_concat(name) FROM sqlite_master WHERE type = 'index' AND name "
                               "NOT LIKE 'sqlite_autoindex%'"),
                 QStringLiteral("sync_outbox_target"));

        // The same key is used at every later opening.
        auto again = makeTestDatabase(keys);
        awaitTask(again->insert(sampleStudent("s1")));
        QCOMPARE(keys.writes, 1);
        QCOMPARE(awaitTask(again->getAllStudents()).size(), 1);
    }

    // Uses the real secure storage in place of the test key store, so the key makes the whole way
    // into a file and back.
    void keyIsKeptInSecureStorageAndLostWithADamagedOne() {
        TestAppDir dir;
        FileSecureKeyValueStore keyValues(dir.path() + "/secure");
        SecureStorageService storage(keyValues);
        {
            AppDatabase db(openConnection(storage));
            awaitTask(db.insert(sampleStudent("s1")));
        }
        const std::optional<QString> key = awaitTask(storage.read("orvo_local_store_key"));
        QVERIFY(key && QRegularExpression("^[0-9a-f]{64}$").match(*key).hasMatch());
        {
            AppDatabase reopened(openConnection(storage));
            QCOMPARE(awaitTask(reopened.getAllStudents()).size(), 1);
            QCOMPARE(awaitTask(storage.read("orvo_local_store_key")), key);
        }

        // The secure store's own key is lost before the next start: both stores are set aside, and
        // a fresh one works.
        QVERIFY(QFile::remove(keyValues.keyFilePath()));
        FileSecureKeyValueStore nextStart(dir.path() + "/secure");
        SecureStorageService nextStorage(nextStart);
        AppDatabase fresh(openConnection(nextStorage));
        QCOMPARE(awaitTask(fresh.getAllStudents()).size(), 0);
        awaitTask(fresh.insert(sampleStudent("s2")));
        // The old database file was renamed, not deleted, and the check of the secure folder
        // expects one file set aside there too.
        QVERIFY(QFile::exists(fresh.connection().setAsideStorePath()));
        QCOMPARE(QDir(dir.path() + "/secure").entryList({"secure_storage.dat.unreadable-*"}).size(), 1);
    }

    void registeredDatabaseOpensNothingUntilItsFirstStatement() {
        TestAppDir dir;
        // The locator is shared by the whole process, so services registered earlier are dropped
        // before the real registrations are made.
        ServiceLocator::instance().reset();
        configureDependencies();
        AppDatabase& db = sl<AppDatabase>();
        QCOMPARE(&sl<AppDatabase>(), &db);
        // Resolving the service, even twice, creates no file; the query after it does.
        QVERIFY(!QFile::exists(storePath(dir)));
        QCOMPARE(awaitTask(db.getAllStudents()).size(), 0);
        QVERIFY(QFile::exists(storePath(dir)));
        // Destroys the database while its folder still exists. The reference above must not be
        // used after this.
        ServiceLocator::instance().reset();
    }

    // The exact text is pinned because existing stores were created from it. No folder is
    // prepared, as building these statements never opens the store.
    void tableStatementsFollowTheColumnRules() {
        TestKeyStore keys;
        auto db = makeTestDatabase(keys);
        QCOMPARE(
            db->syncOutboxTable().createTableStatement(),
            QStringLiteral(
                R"(CREATE TABLE IF NOT EXISTS "sync_outbox_table" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
                R"("idempotency_key" TEXT NOT NULL UNIQUE, "endpoint" TEXT NOT NULL, "http_method" TEXT NOT NULL, )"
                R"("entity_name" TEXT NOT NULL, "entity_local_id" TEXT NOT NULL, "payload_json" TEXT NOT NULL, )"
                R"("status" TEXT NOT NULL DEFAULT 'queued', "retry_count" INTEGER NOT NULL DEFAULT 0, )"
                R"("last_error" TEXT NULL, "created_at" INTEGER NOT NULL DEFAULT )"
                R"((CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)));)"));
        const QString marks = db->examMarksTable().createTableStatement();
        QVERIFY(marks.contains(R"("max_marks" REAL NOT NULL DEFAULT 100.0, "marks_obtained" REAL NULL, )"
                               R"("grade" TEXT NOT NULL DEFAULT '-')"));
        // Booleans are stored as 0 or 1, and the CHECK refuses other numbers.
        QVERIFY(marks.endsWith(R"("is_deleted" INTEGER NOT NULL DEFAULT 0 CHECK ("is_deleted" IN (0, 1)), )"
                               R"(PRIMARY KEY ("local_id"));)"));
        QVERIFY(db->libraryBooksTable().createTableStatement().contains(R"("barcode" TEXT NOT NULL UNIQUE)"));
        QCOMPARE(db->studentsTable().entityName(), QStringLiteral("students_table"));
        // An alias has the columns of its table under another name and does not compare equal to
        // it.
        QCOMPARE(db->studentsTable().createAlias("excluded").aliasedName(), QStringLiteral("excluded"));
        QVERIFY(!(db->studentsTable().createAlias("excluded") == db->studentsTable()));
    }

    // The three rows stand for a store never upgraded, one whose upgrade was cut short, and one
    // already at version 2. All of them must end up with the same tables and version.
    void versionStepOnExistingStores_data() {
        QTest::addColumn<QStringList>("alreadyUpgraded");
        QTest::newRow("version 1") << QStringList();
        QTest::newRow("upgrade stopped after two of three tables")
            << QStringList{"exam_marks_table", "library_books_table"};
        QTest::newRow("version 2") << QStringList{"*"};
    }
    void versionStepOnExistingStores() {
        QFETCH(QStringList, alreadyUpgraded);
        TestAppDir dir;
        TestKeyStore keys;
        // The quote would end the text early if the key were put into its SQL statement without
        // escaping, so a store that opens shows that both sides escape it alike.
        keys.key = QStringLiteral("k'ey with quote");
        writeVersionOneStore(storePath(dir), *keys.key, alreadyUpgraded);

        auto db = makeTestDatabase(keys);
        const QList<StudentsTableData> students = awaitTask(db->getAllStudents());
        QCOMPARE(students.size(), 1);
        QCOMPARE(students.front().localId, QStringLiteral("s1"));
        // A version-1 store has no such table, so counting its rows works only if the upgrade
        // created it.
        QCOMPARE(awaitTask(db->count<LibraryCirculationTableData>()), 0);

        Connection raw = openRawStore(storePath(dir), keys.key);
        // In the store that stopped halfway, the two tables already there are kept and the missing
        // ones follow, which gives the same order as an upgrade in one go.
        QCOMPARE(tableNames(raw), kAllTables);
        QCOMPARE(raw.queryInt64("PRAGMA user_version;"), AppDatabase::schemaVersion);
    }

    // Version 6 kept the pull's watermark and progress per table, whatever school they came from: they
    // go, so each school's next pull reads all its records, and the rows stay.
    void perTablePullStateGoesWithVersionSeven() {
        TestAppDir dir;
        TestKeyStore keys;
        keys.key = generateStoreKey();
        writeVersionOneStore(storePath(dir), *keys.key, {"*"});
        {
            Connection raw = openRawStore(storePath(dir), keys.key);
            raw.execute("CREATE TABLE sync_watermarks_table (table_name TEXT NOT NULL PRIMARY KEY, "
                        "server_updated_at INTEGER NOT NULL);"
                        "INSERT INTO sync_watermarks_table VALUES ('students_table', 1772704800);"
                        "CREATE TABLE sync_pull_progress_table (table_name TEXT NOT NULL PRIMARY KEY, "
                        "next_query TEXT NOT NULL, next_number INTEGER NOT NULL, newest_updated_at INTEGER);"
                        "INSERT INTO sync_pull_progress_table VALUES ('students_table', "
                        "'[[\"updated_since\",\"x\"],[\"page\",\"2\"]]', 2, NULL);"
                        "PRAGMA user_version = 6;");
        }
        auto db = makeTestDatabase(keys);
        QCOMPARE(awaitTask(db->getAllStudents()).size(), 1);
        // Neither a named school nor the empty one may inherit the old watermark; each is asked as
        // if it had never pulled.
        for (const QString school : {"t1", ""}) {
            QVERIFY(!awaitTask(db->getPullWatermark(school, "students_table")));
            QVERIFY(!awaitTask(db->hasPulledWhole(school, "students_table")));
        }
        Connection raw = openRawStore(storePath(dir), keys.key);
        // The table exists again but is empty, so the half-finished page of the old pull is not
        // resumed.
        QCOMPARE(raw.queryInt64("SELECT count(*) FROM sync_pull_progress_table;"), 0);
        QCOMPARE(raw.queryInt64("PRAGMA user_version;"), AppDatabase::schemaVersion);
        // An outbox queued by an earlier client is looked up by target through the index from now on.
        QCOMPARE(raw.queryInt64("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                "name = 'sync_outbox_target' AND tbl_name = 'sync_outbox_table'"),
                 1);
    }

    // A store written with the rollback journal by an earlier client is converted to the write-ahead
    // log at its next opening and keeps its rows; commits stay fully synchronised.
    void rollbackJournalStoreIsConvertedWithItsRows() {
        TestAppDir dir;
        TestKeyStore keys;
        keys.key = generateStoreKey();
        writeVersionOneStore(storePath(dir), *keys.key, {});
        {
            Connection raw = openRawStore(storePath(dir), keys.key);
            // Makes sure the prepared store really uses the rollback journal; otherwise the
            // conversion below would prove nothing.
            QCOMPARE(raw.queryText("PRAGMA journal_mode;"), QStringLiteral("delete"));
        }
        auto db = makeTestDatabase(keys);
        QCOMPARE(awaitTask(db->getAllStudents()).size(), 1);
        // The synchronous setting belongs to a connection and is not kept in the file, so it must
        // be asked of the connection the database itself uses.
        Connection* open = awaitTask(db->connection().open());
        QCOMPARE(open->queryText("PRAGMA journal_mode;"), QStringLiteral("wal"));
        QCOMPARE(open->queryInt64("PRAGMA synchronous;"), 2); // FULL
        awaitTask(db->insert(sampleStudent(QStringLiteral("s2"))));
        db.reset();

        Connection raw = openRawStore(storePath(dir), keys.key);
        QCOMPARE(raw.queryText("PRAGMA journal_mode;"), QStringLiteral("wal")); // kept in the file
        // One student from the old store and one added after the switch.
        QCOMPARE(raw.queryInt64("SELECT count(*) FROM students_table;"), 2);
        QVERIFY(!QFile::exists(storePath(dir) + "-journal"));
    }

    // Another copy in the middle of a read when this one switches the store to the write-ahead log:
    // the switch waits for it, so the store does not stay on the rollback journal for every copy.
    void aStoreAnotherCopyIsReadingStillTakesTheWriteAheadLog() {
        TestAppDir dir;
        TestKeyStore keys;
        keys.key = generateStoreKey();
        awaitTask(makeTestDatabase(keys)->getAllStudents());
        Connection reader = openRawStore(storePath(dir), keys.key);
        reader.execute(QStringLiteral("PRAGMA journal_mode = DELETE;"));
        // The SELECT within an open transaction keeps a read lock until the COMMIT, and SQLite
        // cannot change the journal mode of a file while another connection holds one.
        reader.execute(QStringLiteral("BEGIN; SELECT count(*) FROM students_table;"));

        auto db = makeTestDatabase(keys);
        // Started but not awaited, because the lock in its way is released further down by this
        // same function.
        QCoro::Task<Connection*> opening = db->connection().open();
        // Lets the event loop run until a second attempt is counted or the store is open. Only
        // then does the reader commit, so the switch has met the lock first.
        QTRY_VERIFY(db->connection().openingAttempts() > 1 || db->connection().isOpen());
        reader.execute(QStringLiteral("COMMIT;"));
        Connection* open = awaitTask(std::move(opening));
        QCOMPARE(open->queryText("PRAGMA journal_mode;"), QStringLiteral("wal"));
    }

    // A table is dropped while the version stays current. If the opening ran the table statements
    // anyway, the table would come back, so its absence shows that the version alone decides.
    void currentAndNewerStoresAreLeftAsTheyAre() {
        TestAppDir dir;
        TestKeyStore keys;
        awaitTask(makeTestDatabase(keys)->getAllStudents());
        {
            Connection raw = openRawStore(storePath(dir), keys.key);
            raw.execute("DROP TABLE library_books_table;");
        }
        awaitTask(makeTestDatabase(keys)->getAllStudents());
        {
            Connection raw = openRawStore(storePath(dir), keys.key);
            QVERIFY(!tableNames(raw).contains(
                "library_books_table")); // the current version runs no table statement
            // One above the current version plays a store written by a newer client. It must open
            // without being upgraded or set back.
            raw.execute(QStringLiteral("PRAGMA user_version = %1;").arg(AppDatabase::schemaVersion + 1));
        }
        awaitTask(makeTestDatabase(keys)->getAllStudents());
        Connection raw = openRawStore(storePath(dir), keys.key);
        QVERIFY(!tableNames(raw).contains("library_books_table"));
        // A newer client's version is kept.
        QCOMPARE(raw.queryInt64("PRAGMA user_version;"), AppDatabase::schemaVersion + 1);
    }

    // A store its key cannot read would fail at every start: it is moved aside whole, under a time
    // stamp, a new store opens and works, and the next start moves nothing.
    void anUnreadableStoreIsMovedAside_data() {
        QTest::addColumn<QString>("damage");
        for (const char* damage : {"wrong key", "truncated", "zeroed", "plain SQLite file", "flipped bit"})
            QTest::newRow(damage) << QString::fromLatin1(damage);
    }
    // Each kind of damage starts from a working store with one student. The reading must come back
    // empty, the new store must work, and the file set aside must have the same bytes as the
    // damaged one.
    void anUnreadableStoreIsMovedAside() {
        QFETCH(QString, damage);
        TestAppDir dir;
        TestKeyStore keys;
        awaitTask(makeTestDatabase(keys)->insert(sampleStudent("s1")));
        QFile file(storePath(dir));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Here the file stays as it was and only the key changes; the bytes are written back
        // unaltered below.
        if (damage == "wrong key") {
            keys.key = QStringLiteral("not the key");
        } else if (damage == "truncated") {
            // Less than one page of 4096 bytes, so not even the first page is whole.
            bytes.truncate(1000);
        } else if (damage == "zeroed") {
            bytes.fill('\0');
        } else if (damage == "flipped bit") {
            // Byte 2000 lies in the first page, the one that is read at the opening.
            bytes[2000] = char(bytes[2000] ^ 0x10);
        }
        // Replaces the store with a readable database that has no key. It holds someone's data, so
        // it too must be kept and not overwritten.
        if (damage == "plain SQLite file") {
            file.close();
            QVERIFY(QFile::remove(storePath(dir)));
            Connection plain = openRawStore(storePath(dir), std::nullopt);
            plain.execute("CREATE TABLE notes (text TEXT);");
            plain.execute("INSERT INTO notes VALUES ('mine');");
        } else {
            // Emptied first, because writing the 1000 bytes of the truncated case over the old
            // file would leave its tail in place.
            QVERIFY(file.resize(0));
            file.write(bytes);
            file.close();
        }
        QFile damaged(storePath(dir));
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        // Read again from the disk, so the comparison also fits the plain file, which was not made
        // from the bytes above.
        const QByteArray before = damaged.readAll();
        damaged.close();

        auto db = makeTestDatabase(keys);
        QCOMPARE(awaitTask(db->getAllStudents()).size(), 0);
        awaitTask(db->insert(sampleStudent("s2")));
        QCOMPARE(awaitTask(db->getAllStudents()).size(), 1);
        const QString aside = db->connection().setAsideStorePath();
        QVERIFY2(aside.startsWith(storePath(dir) + ".unreadable-"), qPrintable(aside));
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);

        // Closing and opening once more plays the next start. It finds the student added after the
        // move and sets nothing aside.
        db.reset();
        auto again = makeTestDatabase(keys);
        QCOMPARE(awaitTask(again->getAllStudents()).size(), 1);
        QVERIFY(again->connection().setAsideStorePath().isEmpty());
    }

    // A damaged page that the opening does not read (only the first page is read there) is found by
    // the check of every page that follows the opening; the next start moves the store aside.
    void aDamagedPageIsFoundAndTheStoreMovedAsideAtTheNextStart_data() {
        QTest::addColumn<int>("page"); // 0: the last one
        QTest::newRow("second page") << 2;
        QTest::newRow("last page") << 0;
    }
    void aDamagedPageIsFoundAndTheStoreMovedAsideAtTheNextStart() {
        QFETCH(int, page);
        TestAppDir dir;
        TestKeyStore keys;
        awaitTask(makeTestDatabase(keys)->insert(sampleStudent("s1")));
        QFile file(storePath(dir));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Pages count from 1 and have 4096 bytes, so page 2 gives offset 4096 + 2000 = 6096. For
        // the last page the offset is taken 100 bytes before the end of the file.
        const qsizetype at = page > 0 ? (page - 1) * 4096 + 2000 : bytes.size() - 100;
        bytes[at] = char(bytes[at] ^ 0x10);
        // The length has not changed, so writing from the start replaces the contents with no need
        // to empty the file.
        QVERIFY(file.seek(0));
        file.write(bytes);
        file.close();

        {
            auto db = makeTestDatabase(keys);
            QSignalSpy damage(&db->connection(), &DatabaseConnection::pageDamageFound);
            QSignalSpy checked(&db->connection(), &DatabaseConnection::pageCheckFinished);
            awaitTask(db->connection().open());
            // The opening itself succeeds, and the check reports later by signal. Waiting for its
            // end first makes the count of damage final.
            QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 1, kLoadedMachineWaitMs);
            QCOMPARE(damage.count(), 1);
            // The store in use is not moved under a running database; that is left to the next
            // start.
            QVERIFY(db->connection().setAsideStorePath().isEmpty());
        }

        auto next = makeTestDatabase(keys);
        QSignalSpy damage(&next->connection(), &DatabaseConnection::pageDamageFound);
        QSignalSpy checked(&next->connection(), &DatabaseConnection::pageCheckFinished);
        // The first statement of the next start already meets the new, empty store, so the move
        // happens before any query is answered.
        QCOMPARE(awaitTask(next->getAllStudents()).size(), 0);
        const QString aside = next->connection().setAsideStorePath();
        QVERIFY2(aside.startsWith(storePath(dir) + ".unreadable-"), qPrintable(aside));
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        // The note that carried the finding from one start to the next is removed along with the
        // move, or it would be looked at again at each start.
        QVERIFY(!QFile::exists(storePath(dir) + DatabaseConnection::damageNoteSuffix));
        QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 1, kLoadedMachineWaitMs);
        // The check runs for the new store as well and finds nothing there.
        QCOMPARE(damage.count(), 0);
    }

    // A note of damage that the next check does not confirm (the page was mended from the log) moves
    // nothing and goes.
    void anUnconfirmedDamageNoteMovesNothing() {
        TestAppDir dir;
        TestKeyStore keys;
        awaitTask(makeTestDatabase(keys)->insert(sampleStudent("s1")));
        // An empty file is enough: it is the presence of the note that asks for the check.
        QFile note(storePath(dir) + DatabaseConnection::damageNoteSuffix);
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.close();
        auto db = makeTestDatabase(keys);
        QCOMPARE(awaitTask(db->getAllStudents()).size(), 1);
        QVERIFY(db->connection().setAsideStorePath().isEmpty());
        QVERIFY(!note.exists());
    }

    // A page whose newer copy is in the write-ahead log (a checkpoint cut short by a crash leaves
    // the file's older copy behind) is read from the log: the file's copy is no damage.
    void aPageWhoseNewerCopyIsInTheLogIsNoDamage() {
        TestAppDir dir;
        TestKeyStore keys;
        awaitTask(makeTestDatabase(keys)->insert(sampleStudent("s1")));
        const QString path = storePath(dir);
        Connection writer = openRawStore(path, keys.key);
        // With automatic checkpoints off, the changed page stays in the log and the main file
        // keeps the older copy. The writer is left open to the end, because the last connection to
        // close would copy the log back and delete it.
        writer.execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0;"));
        QCOMPARE(writer.queryText(QStringLiteral("PRAGMA journal_mode;")), QStringLiteral("wal"));
        const int page =
            writer
                .queryText(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'students_table'"))
                .toInt();
        // Page 1 holds the schema, so the table must have its root elsewhere for the edit below to
        // hit the students' page only.
        QVERIFY(page > 1);
        writer.execute(
            QStringLiteral("UPDATE students_table SET first_name = 'Amina' WHERE local_id = 's1';"));
        QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The offset of a byte inside that page, with pages counted from 1. It is computed in 64
        // bits because it is a file position.
        const qint64 at = qint64(page - 1) * 4096 + 2000;
        QVERIFY(file.seek(at));
        char byte = 0;
        QVERIFY(file.getChar(&byte));
        QVERIFY(file.seek(at));
        QVERIFY(file.putChar(char(byte ^ 0x10)));
        file.close();

        // An empty text means that no damage was found. The name read afterwards comes from the
        // log too, so the altered copy in the file is never used.
        QCOMPARE(DatabaseConnection::checkEveryPage(path, *keys.key), QString());
        QCOMPARE(
            writer.queryText(QStringLiteral("SELECT first_name FROM students_table WHERE local_id = 's1'")),
            QStringLiteral("Amina"));
    }

    // A key statement that fails on the page check's own connection is logged without SQLite's
    // text, which quotes the statement and with it the key.
    void aFailedKeyStatementOfThePageCheckLogsNoKey() {
        TestAppDir dir;
        TestKeyStore keys;
        awaitTask(makeTestDatabase(keys)->insert(sampleStudent("s1")));
        // SQLite reads the statement up to the NUL, inside the quoted key, and cannot parse it.
        const QString key = QStringLiteral("hunter2-secret") + QChar(0) + QStringLiteral("tail");
        // Static because the message handler is a plain function pointer: its lambda can capture
        // nothing and reaches the list only this way.
        static QStringList lines;
        lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("app.storage.info=true"));
        // The handler is exchanged just around the call, so that the test's own output goes the
        // usual way again at once.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { lines << message; });
        const QString damage = DatabaseConnection::checkEveryPage(storePath(dir), key);
        qInstallMessageHandler(previous);
        // A check that could not run reports no damage; otherwise a bad key statement would get an
        // intact store moved aside.
        QCOMPARE(damage, QString());
        const QString logged = lines.join(QLatin1Char('\n'));
        // The log must have the line about the check. If nothing had been logged, the missing key
        // text would prove nothing.
        QVERIFY2(logged.contains(QStringLiteral("did not run")), qPrintable(logged));
        QVERIFY2(!logged.contains(QStringLiteral("hunter2")), qPrintable(logged));
    }

    void storeWhoseKeyIsGoneIsMovedAsideBeforeANewKeyIsMade() {
        TestAppDir dir;
        TestKeyStore keys;
        {
            auto db = makeTestDatabase(keys);
            awaitTask(
                db->insert(SyncOutboxTableCompanion::insert("/students/", "s1", "key-1", "{}", "Student")));
        }
        const QString oldKey = *keys.key;
        QFile wal(storePath(dir) + "-wal");
        QVERIFY(wal.open(QIODevice::WriteOnly)); // a journal of the old store must not meet the new one
        wal.close();

        TestKeyStore lostKeys; // the secure store was reset: no key kept
        auto db = makeTestDatabase(lostKeys);
        QCOMPARE(awaitTask(db->getQueuedOutboxRows()).size(), 0);
        QVERIFY(lostKeys.key && *lostKeys.key != oldKey);

        // The old store is kept, whole, under a time-stamped name, and still opens with its own key.
        const QString aside = db->connection().setAsideStorePath();
        QVERIFY2(aside.startsWith(storePath(dir) + ".unreadable-"), qPrintable(aside));
        // The log file is moved under a time-stamped name as well, beside the store it belongs to.
        QCOMPARE(QDir(dir.appDataPath()).entryList({"orvo_offline_encrypted.sqlite-wal.unreadable-*"}).size(),
                 1);
        // The set-aside file still opens with the old key and has its queued row, so unsent work
        // could be recovered from it.
        Connection raw = openRawStore(aside, oldKey);
        QCOMPARE(raw.queryInt64("SELECT COUNT(*) FROM sync_outbox_table;"), 1);

        // A later run with the new key opens the new store and moves nothing.
        auto again = makeTestDatabase(lostKeys);
        QCOMPARE(awaitTask(again->getQueuedOutboxRows()).size(), 0);
        QVERIFY(again->connection().setAsideStorePath().isEmpty());
    }

    // A failure of the file is not remembered: each statement tries to open again until one
    // succeeds. The key was read before the file failed and is reused, so there are two attempts
    // but only one reading of the key.
    void fileFailureIsRetriedAtTheNextStatement() {
        TestAppDir dir;
        const QString blocked = dir.path() + "/blocked";
        QFile blocker(blocked);
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        TestKeyStore keys;
        auto db = makeTestDatabase(keys, blocked + "/store");

        QVERIFY_THROWS_EXCEPTION(StoreException, awaitTask(db->getAllStudents()));
        QVERIFY(!db->connection().isOpen());
        QVERIFY(QFile::remove(blocked));
        QCOMPARE(awaitTask(db->getAllStudents()).size(), 0);
        QCOMPARE(db->connection().openingAttempts(), 2);
        QCOMPARE(keys.reads, 1); // the key is obtained once
    }

    // A store must not be encrypted with a key that was not kept, as nobody could open it later.
    // Unlike a file failure, this one is remembered: the second statement fails with no new
    // attempt, though writing the key would now work.
    void keyThatCannotBeKeptIsRememberedAndNoFileIsWritten() {
        TestAppDir dir;
        TestKeyStore keys;
        keys.failWrites = true;
        auto db = makeTestDatabase(keys);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(db->getAllStudents()));
        keys.failWrites = false;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(db->getAllStudents()));
        QCOMPARE(db->connection().openingAttempts(), 1);
        QVERIFY(!QFile::exists(storePath(dir)));
    }

    void queriesIssuedTogetherShareOneOpening() {
        TestAppDir dir;
        TestKeyStore keys;
        // The delay holds back the reading of the key, so that the second query is issued while
        // the opening for the first is still under way.
        keys.delayMs = 20;
        auto db = makeTestDatabase(keys);
        auto first = db->getAllStudents();
        auto second = db->count<SyncOutboxTableData>();
        // Tasks have a single owner, so each is moved into the wait. Both queries get their answer
        // from the one opening counted below.
        QCOMPARE(awaitTask(std::move(first)).size(), 0);
        QCOMPARE(awaitTask(std::move(second)), 0);
        QCOMPARE(db->connection().openingAttempts(), 1);
        QCOMPARE(keys.reads, 1);
    }

    // The file is opened and keyed on a worker thread: the caller goes on at once, statements issued
    // meanwhile wait for the opening, and the store opened there answers here once it is ready.
    void theStoreOpensOffTheCallersThreadAndIsUsedWhenReady() {
        TestAppDir dir;
        TestKeyStore keys;
        auto db = makeTestDatabase(keys);
        QCoro::Task<> ready = db->ready();
        // The opening has been asked for but cannot be finished yet, as this function has not
        // returned to the event loop since.
        QVERIFY(!db->connection().isOpen());
        // Issued before the store is open: the query has to wait for the opening and neither fail
        // nor start a second one.
        auto early = db->getAllStudents();
        awaitTask(std::move(ready));
        QVERIFY(db->connection().isOpen());
        QCOMPARE(awaitTask(std::move(early)).size(), 0);
        awaitTask(db->insert(sampleStudent("s1")));
        QCOMPARE(awaitTask(db->getAllStudents()).size(), 1);
        QCOMPARE(db->connection().openingAttempts(), 1);
    }

    void fileIsUnreadableWithoutTheKey() {
        TestAppDir dir;
        TestKeyStore keys;
        auto db = makeTestDatabase(keys);
        StudentsTableCompanion c = sampleStudent("s1");
        c.firstName = QStringLiteral("PlaintextMarker");
        awaitTask(db->insert(c));

        // Opening without a key succeeds, as SQLite does not look at the contents before the first
        // statement. That is why only the query stands in the try block.
        Connection unkeyed = openRawStore(storePath(dir), std::nullopt);
        try {
            unkeyed.queryInt64("SELECT count(*) FROM sqlite_master;");
            QFAIL("read without the key");
        } catch (const SqliteException& error) {
            // 26 is SQLITE_NOTADB: without the key the file does not look like a database at all.
            QCOMPARE(error.primaryCode(), 26);
        }
        QFile f(storePath(dir));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(!bytes.contains("PlaintextMarker"));
        // An unencrypted SQLite file begins with this text, so its absence shows that the header
        // is encrypted as well.
        QVERIFY(!bytes.startsWith("SQLite format 3"));
    }
};

QTEST_GUILESS_MAIN(StoreOpeningTest)
#include "tst_StoreOpening.moc"
