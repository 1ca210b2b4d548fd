#include "core/storage/database/AppDatabase.h"

#include "core/storage/database/OutboxRecorded.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/storage/database/PullProgress.h"
#include "core/storage/database/PullWatermarks.h"
#include "core/storage/database/StorageLog.h"
#include "core/storage/database/Transaction.h"

namespace {
template <typename T> const T& lazyTable(std::unique_ptr<T>& slot, AppDatabase* database) {
    if (!slot)
        slot = std::make_unique<T>(database);
    return *slot;
}

const QString kLocalId = QStringLiteral("local_id");
const QString kRemoteId = QStringLiteral("remote_id");
const QString kIsDeleted = QStringLiteral("is_deleted");
} // namespace

AppDatabase::AppDatabase(std::unique_ptr<DatabaseConnection> connection, QObject* parent)
    : QObject(parent)
    , m_connection(std::move(connection)) {
    // The schema step runs on the opening's worker thread: the tables it reads are made here, on
    // the thread that owns the store.
    allSchemaEntities();
    m_connection->setSchemaStep([this](Connection& open) { runSchemaVersionStep(open); });
}

AppDatabase::~AppDatabase() {
    // Statements are finalised before the connection they belong to closes, and the connection
    // goes (waiting for an opening's worker, whose schema step reads the tables) before the tables.
    m_session.reset();
    m_connection.reset();
}

const SyncOutboxTable& AppDatabase::syncOutboxTable() {
    return lazyTable(m_syncOutboxTable, this);
}
const StudentsTable& AppDatabase::studentsTable() {
    return lazyTable(m_studentsTable, this);
}
const AttendanceTable& AppDatabase::attendanceTable() {
    return lazyTable(m_attendanceTable, this);
}
const FeeReceiptsTable& AppDatabase::feeReceiptsTable() {
    return lazyTable(m_feeReceiptsTable, this);
}
const ExamMarksTable& AppDatabase::examMarksTable() {
    return lazyTable(m_examMarksTable, this);
}
const LibraryBooksTable& AppDatabase::libraryBooksTable() {
    return lazyTable(m_libraryBooksTable, this);
}
const LibraryCirculationTable& AppDatabase::libraryCirculationTable() {
    return lazyTable(m_libraryCirculationTable, this);
}

QList<const TableInfo*> AppDatabase::allSchemaEntities() {
    return {&syncOutboxTable(), &studentsTable(),     &attendanceTable(),        &feeReceiptsTable(),
            &examMarksTable(),  &libraryBooksTable(), &libraryCirculationTable()};
}

QCoro::Task<> AppDatabase::ready() {
    QCoro::Task<DatabaseSession*> opening = session();
    co_await std::move(opening);
}

QCoro::Task<DatabaseSession*> AppDatabase::session() {
    Connection* open = co_await m_connection->open();
    if (!m_session)
        m_session = std::make_unique<DatabaseSession>(
            *open, [this](std::uint32_t tables) { onCommittedWrite(tables); });
    co_return m_session.get();
}

void AppDatabase::onCommittedWrite(std::uint32_t tables) {
    QSet<QString> names;
    const QList<const TableInfo*> entities = allSchemaEntities();
    for (qsizetype i = 0; i < entities.size(); ++i)
        if (tables & (std::uint32_t(1) << i))
            names.insert(entities[i]->entityName());
    emit tablesUpdated(names);
}

// The schema version step, in one transaction that holds the write lock from the start: a copy of
// the application opening the same store at the same moment waits, then finds the version written
// and does nothing. A step stopped halfway by an earlier client is completed by "IF NOT EXISTS".
void AppDatabase::runSchemaVersionStep(Connection& connection) {
    Transaction transaction(connection);
    const qint64 version = connection.queryInt64(QStringLiteral("PRAGMA user_version;"));
    if (version == schemaVersion)
        return;
    if (version > schemaVersion) {
        // Written by a newer client: its tables are left alone and its version is kept, so that
        // client still recognises its own schema.
        qCInfo(lcStorage) << "The local store has the newer schema version" << version;
        return;
    }
    if (version == 0) {
        for (const TableInfo* table : allSchemaEntities())
            connection.execute(table->createTableStatement());
    } else if (version == 1) {
        // The marks and library tables came with version 2.
        connection.execute(examMarksTable().createTableStatement());
        connection.execute(libraryBooksTable().createTableStatement());
        connection.execute(libraryCirculationTable().createTableStatement());
    }
    // Up to version 6 the pull kept its watermarks and progress per table, whatever school it read:
    // that state may name another school's records, so it goes, and each school's next pull reads all.
    if (version < 7) {
        connection.execute(QStringLiteral(R"(DROP TABLE IF EXISTS "sync_watermarks_table";)"));
        connection.execute(QStringLiteral(R"(DROP TABLE IF EXISTS "sync_pull_progress_table";)"));
    }
    // The pull's own watermarks came with version 3, the schools of queued writes with version 4,
    // the progress of unfinished pulls with version 5, the recorded copies of queued writes with 6,
    // watermarks and progress per school with 7, the outbox's index of what each copy writes to with 8.
    connection.execute(PullWatermarks::createTableStatement());
    connection.execute(OutboxTenants::createTableStatement());
    connection.execute(PullProgress::createTableStatement());
    connection.execute(OutboxRecorded::createTableStatement());
    // Every save looks up the older copies of what it writes; without the index that reads the whole
    // outbox, payloads and all, and a save slows with every copy queued while offline.
    connection.execute(QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "sync_outbox_target" )"
                                      R"(ON "sync_outbox_table" ("entity_name", "entity_local_id");)"));
    connection.execute(QStringLiteral("PRAGMA user_version = %1;").arg(schemaVersion));
    transaction.commit();
}

QCoro::Task<QList<StudentsTableData>> AppDatabase::getAllStudents() {
    return select<StudentsTableData>(Query{col::eq(kIsDeleted, false), {}, {}});
}

QCoro::Task<QList<AttendanceTableData>> AppDatabase::getAttendanceForDate(QDateTime date) {
    const QDate day = date.date();
    const QDateTime start(day, QTime(0, 0, 0));
    const QDateTime end(day, QTime(23, 59, 59));
    const QString column = QStringLiteral("attendance_date");
    return select<AttendanceTableData>(
        Query{col::ge(column, start) && col::le(column, end) && col::eq(kIsDeleted, false), {}, {}});
}

QCoro::Task<QList<ExamMarksTableData>> AppDatabase::getExamMarksForSchedule(QString examScheduleId) {
    return select<ExamMarksTableData>(
        Query{col::eq(QStringLiteral("exam_schedule_id"), examScheduleId) && col::eq(kIsDeleted, false),
              {{QStringLiteral("roll_number")}},
              {}});
}

QCoro::Task<std::optional<QDateTime>> AppDatabase::getLatestStudentWatermark() {
    return latestWatermark<StudentsTableData>();
}

QCoro::Task<std::optional<QDateTime>> AppDatabase::getLatestAttendanceWatermark() {
    return latestWatermark<AttendanceTableData>();
}

QCoro::Task<std::optional<QDateTime>> AppDatabase::getLatestFeeReceiptWatermark() {
    return latestWatermark<FeeReceiptsTableData>();
}

QCoro::Task<std::optional<QDateTime>> AppDatabase::getPullWatermark(QString school, QString tableName) {
    DatabaseSession* open = co_await session();
    co_return PullWatermarks::read(open->connection(), school, tableName);
}

QCoro::Task<bool> AppDatabase::hasPulledWhole(QString school, QString tableName) {
    DatabaseSession* open = co_await session();
    co_return PullWatermarks::hasEnded(open->connection(), school, tableName);
}

QCoro::Task<std::optional<StudentsTableData>> AppDatabase::getStudentById(QString localId) {
    return selectSingleOrNone<StudentsTableData>(Query{col::eq(kLocalId, localId), {}, {}});
}

QCoro::Task<std::optional<AttendanceTableData>> AppDatabase::getAttendanceById(QString localId) {
    return selectSingleOrNone<AttendanceTableData>(Query{col::eq(kLocalId, localId), {}, {}});
}

QCoro::Task<std::optional<FeeReceiptsTableData>> AppDatabase::getFeeReceiptById(QString localId) {
    return selectSingleOrNone<FeeReceiptsTableData>(Query{col::eq(kLocalId, localId), {}, {}});
}

QCoro::Task<std::optional<StudentsTableData>> AppDatabase::getStudentByRemoteId(qint64 remoteId) {
    return selectSingleOrNone<StudentsTableData>(Query{col::eq(kRemoteId, remoteId), {}, {}});
}

QCoro::Task<std::optional<AttendanceTableData>> AppDatabase::getAttendanceByRemoteId(qint64 remoteId) {
    return selectSingleOrNone<AttendanceTableData>(Query{col::eq(kRemoteId, remoteId), {}, {}});
}

QCoro::Task<std::optional<FeeReceiptsTableData>> AppDatabase::getFeeReceiptByRemoteId(qint64 remoteId) {
    return selectSingleOrNone<FeeReceiptsTableData>(Query{col::eq(kRemoteId, remoteId), {}, {}});
}

Query AppDatabase::queuedOutboxQuery() {
    return Query{col::eq(QStringLiteral("status"), OutboxStatus::queued),
                 {{QStringLiteral("created_at")}, {QStringLiteral("id")}},
                 {}};
}

Query AppDatabase::allOutboxRowsQuery() {
    return Query{{}, {{QStringLiteral("created_at")}, {QStringLiteral("id")}}, {}};
}

QCoro::Task<QList<SyncOutboxTableData>> AppDatabase::getQueuedOutboxRows() {
    return select<SyncOutboxTableData>(queuedOutboxQuery());
}

QCoro::Task<int> AppDatabase::updateOutboxRow(qint64 id, SyncOutboxTableCompanion changes) {
    return update(std::move(changes), col::eq(QStringLiteral("id"), id));
}

QCoro::Task<int> AppDatabase::deleteOutboxRow(qint64 id) {
    return deleteWhere<SyncOutboxTableData>(col::eq(QStringLiteral("id"), id));
}

std::unique_ptr<WatchedQuery<qint64>> AppDatabase::watchQueuedOutboxCount() {
    return watchCount<SyncOutboxTableData>(queuedOutboxQuery().where);
}

std::unique_ptr<WatchedQuery<QList<SyncOutboxTableData>>> AppDatabase::watchOutboxRows() {
    return watchSelect<SyncOutboxTableData>(allOutboxRowsQuery());
}

QCoro::Task<> AppDatabase::batch(std::function<void(Batch&)> fill) {
    DatabaseSession* open = co_await session();
    open->transaction([&fill](DatabaseSession& inner) {
        Batch batch(inner);
        fill(batch);
    });
}
