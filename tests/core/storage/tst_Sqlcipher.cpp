/*
 * Checks that the linked SQLite library encrypts a database under a key, by writing one row and
 * reopening the file with the right key, no key and a wrong key.
 */
#include "support/TestAppDir.h"

#include <QTest>
#include <sqlite3.h>

namespace {
// Owns one connection; each block in the test closes it before the next opens the same file.
struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const QString& path) { sqlite3_open(path.toUtf8().constData(), &handle); }
    ~Db() { sqlite3_close(handle); }
    int exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }
    // First column of the first row, or an empty string when the statement fails or has no row.
    QString scalar(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        QString value;
        if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return value;
    }
};
} // namespace

class SqlcipherTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keyedStoreReadsBackOnlyWithItsKey() {
        TestAppDir dir;
        const QString path = dir.path() + "/store.sqlite";
        {
            Db db(path);
            QCOMPARE(db.exec("PRAGMA key = 'correct horse';"), SQLITE_OK);
            QVERIFY(db.scalar("PRAGMA cipher_version;").startsWith("4."));
            QCOMPARE(db.exec("CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('secret');"), SQLITE_OK);
        }
        {
            Db db(path);
            QCOMPARE(db.exec("PRAGMA key = 'correct horse';"), SQLITE_OK);
            QCOMPARE(db.scalar("SELECT v FROM t;"), QStringLiteral("secret"));
        }
        {
            Db db(path);
            // Opening without a key succeeds; the first read of the file is what fails.
            QCOMPARE(db.exec("SELECT count(*) FROM sqlite_master;"), SQLITE_NOTADB);
        }
        {
            Db db(path);
            // The result is not checked, since a wrong key shows only at the next read.
            db.exec("PRAGMA key = 'wrong';");
            QCOMPARE(db.exec("SELECT count(*) FROM sqlite_master;"), SQLITE_NOTADB);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("secret"));
    }
};

QTEST_GUILESS_MAIN(SqlcipherTest)
#include "tst_Sqlcipher.moc"
