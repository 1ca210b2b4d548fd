#pragma once

#include "core/storage/database/AttendanceTable.h"
#include "core/storage/database/Batch.h"
#include "core/storage/database/DatabaseConnection.h"
#include "core/storage/database/DatabaseSession.h"
#include "core/storage/database/ExamMarksTable.h"
#include "core/storage/database/FeeReceiptsTable.h"
#include "core/storage/database/LibraryBooksTable.h"
#include "core/storage/database/LibraryCirculationTable.h"
#include "core/storage/database/StudentsTable.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "core/storage/database/WatchedQuery.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <memory>

// The encrypted local store: its seven tables, the schema version and every query the app runs on
// it. Each statement waits for the store to be open (its opening, key derivation included, runs on a
// worker thread and holds no statement's caller), then runs to its end on the calling (UI) thread.
// Store errors reach the caller unchanged.
class AppDatabase final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDatabase)

public:
    static constexpr int schemaVersion = 8;

    // No statement runs here; the connection opens at the first one.
    explicit AppDatabase(std::unique_ptr<DatabaseConnection> connection, QObject* parent = nullptr);
    ~AppDatabase() override;

    // Table definitions, in schema order.
    const SyncOutboxTable& syncOutboxTable();
    const StudentsTable& studentsTable();
    const AttendanceTable& attendanceTable();
    const FeeReceiptsTable& feeReceiptsTable();
    const ExamMarksTable& examMarksTable();
    const LibraryBooksTable& libraryBooksTable();
    const LibraryCirculationTable& libraryCirculationTable();
    QList<const TableInfo*> allSchemaEntities();

    DatabaseConnection& connection() { return *m_connection; }

    // --- named queries ---
    QCoro::Task<QList<StudentsTableData>> getAllStudents();
    // Marks from 00:00:00 to 23:59:59 local time of the argument's calendar day, both inclusive.
    QCoro::Task<QList<AttendanceTableData>> getAttendanceForDate(QDateTime date);
    // Ordered by roll_number as text ("1", "10", "2").
    QCoro::Task<QList<ExamMarksTableData>> getExamMarksForSchedule(QString examScheduleId);
    QCoro::Task<std::optional<QDateTime>> getLatestStudentWatermark();
    QCoro::Task<std::optional<QDateTime>> getLatestAttendanceWatermark();
    QCoro::Task<std::optional<QDateTime>> getLatestFeeReceiptWatermark();
    // Where the pull of a school's table resumes (sync_watermarks_table); none before its first pull.
    QCoro::Task<std::optional<QDateTime>> getPullWatermark(QString school, QString tableName);
    // Whether a pull of the school's table has read to its end: only then does the store hold every
    // record of it (as of that pull).
    QCoro::Task<bool> hasPulledWhole(QString school, QString tableName);
    QCoro::Task<std::optional<StudentsTableData>> getStudentById(QString localId);
    QCoro::Task<std::optional<AttendanceTableData>> getAttendanceById(QString localId);
    QCoro::Task<std::optional<FeeReceiptsTableData>> getFeeReceiptById(QString localId);
    // remote_id is not unique: two rows with the argument make these fail.
    QCoro::Task<std::optional<StudentsTableData>> getStudentByRemoteId(qint64 remoteId);
    QCoro::Task<std::optional<AttendanceTableData>> getAttendanceByRemoteId(qint64 remoteId);
    QCoro::Task<std::optional<FeeReceiptsTableData>> getFeeReceiptByRemoteId(qint64 remoteId);

    // --- outbox ---
    // Queued rows, oldest first: by created_at, then by id for rows of the same second.
    QCoro::Task<QList<SyncOutboxTableData>> getQueuedOutboxRows();
    QCoro::Task<int> updateOutboxRow(qint64 id, SyncOutboxTableCompanion changes);
    QCoro::Task<int> deleteOutboxRow(qint64 id);
    // The number of queued rows, re-counted after every write to the outbox.
    std::unique_ptr<WatchedQuery<qint64>> watchQueuedOutboxCount();
    // Every outbox row whatever its status, oldest first.
    std::unique_ptr<WatchedQuery<QList<SyncOutboxTableData>>> watchOutboxRows();
    static Query queuedOutboxQuery();
    static Query allOutboxRowsQuery();

    // --- generic statements on any table ---
    template <typename Row> QCoro::Task<QList<Row>> select(Query query = {});
    template <typename Row> QCoro::Task<std::optional<Row>> selectSingleOrNone(Query query);
    template <typename Row> QCoro::Task<qint64> count(Expr where = {});
    template <typename Companion> QCoro::Task<qint64> insert(Companion companion);
    template <typename Companion> QCoro::Task<> insertOrUpdate(Companion companion);
    template <typename Companion> QCoro::Task<int> update(Companion companion, Expr where);
    template <typename Row> QCoro::Task<int> deleteWhere(Expr where);
    // Runs body(DatabaseSession&) in one transaction and hands back its result; a throwing body
    // rolls everything back and the exception reaches the caller.
    template <typename Fn>
    auto transaction(Fn body) -> QCoro::Task<std::invoke_result_t<Fn&, DatabaseSession&>>;
    QCoro::Task<> batch(std::function<void(Batch&)> fill);

    template <typename Row> std::unique_ptr<WatchedQuery<QList<Row>>> watchSelect(Query query);
    template <typename Row> std::unique_ptr<WatchedQuery<qint64>> watchCount(Expr where = {});

    // The open session; opens the store when needed.
    QCoro::Task<DatabaseSession*> session();
    // Completes once the store is open, opening it when needed; throws the opening's error. Awaited
    // early (after sign-in), it opens the store before the first page needs it.
    QCoro::Task<> ready();

Q_SIGNALS:
    // After every committed write, with the SQL names of the tables it wrote.
    void tablesUpdated(const QSet<QString>& tables);

private:
    void runSchemaVersionStep(Connection& connection);
    void onCommittedWrite(std::uint32_t tables);
    template <typename Row> QCoro::Task<std::optional<QDateTime>> latestWatermark();
    template <typename Row> static QSet<QString> tableSet() {
        return {QString::fromUtf8(TableSchema<Row>::tableName)};
    }

    std::unique_ptr<DatabaseConnection> m_connection;
    std::unique_ptr<DatabaseSession> m_session;
    std::unique_ptr<SyncOutboxTable> m_syncOutboxTable;
    std::unique_ptr<StudentsTable> m_studentsTable;
    std::unique_ptr<AttendanceTable> m_attendanceTable;
    std::unique_ptr<FeeReceiptsTable> m_feeReceiptsTable;
    std::unique_ptr<ExamMarksTable> m_examMarksTable;
    std::unique_ptr<LibraryBooksTable> m_libraryBooksTable;
    std::unique_ptr<LibraryCirculationTable> m_libraryCirculationTable;
};

// --- templates -----------------------------------------------------------------------------------

template <typename Row> QCoro::Task<QList<Row>> AppDatabase::select(Query query) {
    DatabaseSession* session = co_await this->session();
    co_return session->select<Row>(query);
}

template <typename Row> QCoro::Task<std::optional<Row>> AppDatabase::selectSingleOrNone(Query query) {
    DatabaseSession* session = co_await this->session();
    co_return session->selectSingleOrNone<Row>(query);
}

template <typename Row> QCoro::Task<qint64> AppDatabase::count(Expr where) {
    DatabaseSession* session = co_await this->session();
    co_return session->count<Row>(where);
}

template <typename Companion> QCoro::Task<qint64> AppDatabase::insert(Companion companion) {
    DatabaseSession* session = co_await this->session();
    co_return session->insert(companion);
}

template <typename Companion> QCoro::Task<> AppDatabase::insertOrUpdate(Companion companion) {
    DatabaseSession* session = co_await this->session();
    session->insertOrUpdate(companion);
}

template <typename Companion> QCoro::Task<int> AppDatabase::update(Companion companion, Expr where) {
    DatabaseSession* session = co_await this->session();
    co_return session->update(companion, where);
}

template <typename Row> QCoro::Task<int> AppDatabase::deleteWhere(Expr where) {
    DatabaseSession* session = co_await this->session();
    co_return session->deleteWhere<Row>(where);
}

template <typename Fn>
auto AppDatabase::transaction(Fn body) -> QCoro::Task<std::invoke_result_t<Fn&, DatabaseSession&>> {
    DatabaseSession* session = co_await this->session();
    co_return session->transaction(body);
}

template <typename Row> std::unique_ptr<WatchedQuery<QList<Row>>> AppDatabase::watchSelect(Query query) {
    return std::make_unique<WatchedQuery<QList<Row>>>(*this, tableSet<Row>(),
                                                      [this, query] { return select<Row>(query); });
}

template <typename Row> std::unique_ptr<WatchedQuery<qint64>> AppDatabase::watchCount(Expr where) {
    return std::make_unique<WatchedQuery<qint64>>(*this, tableSet<Row>(),
                                                  [this, where] { return count<Row>(where); });
}

template <typename Row> QCoro::Task<std::optional<QDateTime>> AppDatabase::latestWatermark() {
    DatabaseSession* session = co_await this->session();
    const std::optional<Row> newest =
        session->selectSingleOrNone<Row>(Query{{}, {{QStringLiteral("last_synced_at"), true}}, 1});
    co_return newest ? newest->lastSyncedAt : std::nullopt;
}
