#include "core/sync/PullWorker.h"

#include "core/network/DioClient.h"
#include "core/network/PagedReader.h"
#include "core/network/WirePage.h"
#include "core/storage/database/AppDatabase.h"
#include "core/storage/database/PullProgress.h"
#include "core/storage/database/PullWatermarks.h"
#include "core/sync/ConflictResolver.h"
#include "core/sync/DeltaRecord.h"
#include "core/sync/SyncLogging.h"
#include "core/sync/SyncRows.h"

#include <QElapsedTimer>
#include <QMultiHash>
#include <QSet>
#include <exception>
#include <vector>

namespace {

// The keys of one table's rows, read as two columns once per delta and kept in step with its
// writes: remote_id has no index, so a lookup per record would scan the table once per record, and
// a record whose row does not exist yet costs no lookup at all. Like the store's lookup, a remote id
// that two rows carry is an error.
template <typename Row> class LocalKeys final {
public:
    explicit LocalKeys(DatabaseSession& session) {
        Statement statement =
            session.connection().prepare(QStringLiteral("SELECT local_id, remote_id FROM ") +
                                         quoteIdentifier(QString::fromUtf8(TableSchema<Row>::tableName)));
        while (statement.step()) {
            const QString localId = statement.columnText(0);
            m_localIds.insert(localId);
            if (!statement.isNull(1))
                m_byRemoteId.insert(statement.columnInt64(1), localId);
        }
    }

    // The local row a record concerns: by remote id first, then by its key; none when no row has either.
    std::optional<QString> find(std::optional<qint64> remoteId, const QString& key) const {
        if (remoteId) {
            const qsizetype carriers = m_byRemoteId.count(*remoteId);
            if (carriers > 1)
                throw StoreException(
                    QStringLiteral("Expected one row or none from %1 with remote_id %2, but found %3")
                        .arg(QString::fromUtf8(TableSchema<Row>::tableName))
                        .arg(*remoteId)
                        .arg(carriers));
            if (carriers == 1)
                return m_byRemoteId.value(*remoteId);
        }
        if (m_localIds.contains(key))
            return key;
        return std::nullopt;
    }

    // Room for `records` more rows, so a batch of thousands does not rehash the sets as they grow.
    void reserve(qsizetype records) {
        m_localIds.reserve(m_localIds.size() + records);
        m_byRemoteId.reserve(m_byRemoteId.size() + records);
    }

    void wrote(const QString& localId, std::optional<qint64> from, std::optional<qint64> to) {
        m_localIds.insert(localId);
        if (from == to)
            return;
        if (from)
            m_byRemoteId.remove(*from, localId);
        if (to)
            m_byRemoteId.insert(*to, localId);
    }

private:
    QSet<QString> m_localIds;
    QMultiHash<qint64, QString> m_byRemoteId;
};

// What every record of a delta carries, read once.
struct ServerFields {
    std::optional<qint64> remoteId;
    QString key;
    QDateTime serverTime;
    QDateTime now;
};

// The slots every row written from the server's data shares; the row is keyed by the record until
// its local row is known.
template <typename Companion> Companion fromServer(const ServerFields& fields, bool isDeleted) {
    Companion change;
    change.localId = fields.key;
    change.remoteId = fields.remoteId;
    change.syncStatus = SyncRows::syncedStatus;
    change.updatedAt = fields.serverTime;
    change.lastSyncedAt = std::optional<QDateTime>(fields.now);
    change.isDeleted = isDeleted;
    return change;
}

StudentsTableCompanion studentFromServer(const DeltaRecord& record, const ServerFields& fields) {
    auto change = fromServer<StudentsTableCompanion>(fields, record.isDeleted());
    change.tenantId = record.text("tenant_id");
    change.admissionNumber = record.text("admission_number");
    change.firstName = record.text("first_name");
    change.lastName = record.text("last_name");
    change.gender = record.text("gender");
    change.className = record.text("class_name");
    change.sectionName = record.text("section_name");
    change.parentContact = record.optionalText("parent_phone").value_or(record.text("parent_contact"));
    change.photoPath = record.optionalText("photo_path");
    return change;
}

// Students: a local change the server has not seen wins unless the server's record is newer.
std::optional<StudentsTableCompanion> settleStudent(StudentsTableCompanion change, const ServerFields& fields,
                                                    const std::optional<StudentsTableData>& local) {
    if (local && local->syncStatus != SyncRows::syncedStatus && !(fields.serverTime > local->updatedAt))
        return std::nullopt;
    return change;
}

AttendanceTableCompanion attendanceFromServer(const DeltaRecord& record, const ServerFields& fields) {
    auto change = fromServer<AttendanceTableCompanion>(fields, record.isDeleted());
    change.tenantId = record.text("tenant_id");
    change.studentLocalId = record.text("student_local_id");
    change.attendanceDate = record.dateTime("attendance_date", fields.now);
    change.status = record.optionalText("status").value_or(QStringLiteral("present"));
    change.remarks = record.optionalText("remarks");
    return change;
}

// Attendance: merged by status; a pending local mark that differs is kept with the server's in its remarks.
std::optional<AttendanceTableCompanion> settleAttendance(AttendanceTableCompanion change,
                                                         const std::optional<AttendanceTableData>& local,
                                                         const ConflictResolver& resolver) {
    std::optional<LocalAttendanceMark> mark;
    if (local)
        mark = LocalAttendanceMark{local->status, local->syncStatus};
    if (resolver.resolveAttendanceConflict(mark, *change.status) !=
        AttendanceMergeAction::keepLocalWithConflict)
        return change;
    AttendanceTableCompanion keep = local->toCompanion();
    keep.remarks = std::optional<QString>(ConflictResolver::conflictRemarks(*change.status, local->remarks));
    return keep;
}

FeeReceiptsTableCompanion feeReceiptFromServer(const DeltaRecord& record, const ServerFields& fields) {
    auto change = fromServer<FeeReceiptsTableCompanion>(fields, record.isDeleted());
    change.tenantId = record.text("tenant_id");
    change.receiptNumber = record.text("receipt_number");
    change.studentLocalId = record.text("student_local_id");
    change.cashierUsername = record.text("cashier_username");
    change.paymentMode = record.optionalText("payment_mode").value_or(QStringLiteral("cash"));
    change.amountPaid = record.number("amount_paid", 0.0);
    change.paymentDate = record.dateTime("payment_date", fields.now);
    return change;
}

// A server record read off its page ahead of its batch's write: what it carries, and the change it
// makes of a row that does not exist yet.
template <typename Companion> struct PulledRecord {
    ServerFields fields;
    Companion change;
};

// One page's records as the changes `fromServer(record, fields)` makes of them. `newest` becomes the
// newest "updated_at" of the records, those the write will leave alone included: once a local change
// reaches the server, its record comes back with a newer time.
template <typename Companion, typename FromServer>
std::vector<PulledRecord<Companion>> readPage(const WirePage& page, const QDateTime& now,
                                              std::optional<QDateTime>& newest, FromServer fromServer) {
    std::vector<PulledRecord<Companion>> records;
    records.reserve(static_cast<std::size_t>(page.size()));
    for (const simdjson::dom::element element : page) {
        if (!element.is_object())
            continue;
        const DeltaRecord record(element);
        const QDateTime serverTime = record.dateTime("updated_at", QDateTime());
        if (serverTime.isValid() && (!newest || serverTime > *newest))
            newest = serverTime;
        ServerFields fields{record.remoteId(), record.key(), serverTime.isValid() ? serverTime : now, now};
        Companion change = fromServer(record, fields);
        records.push_back({std::move(fields), std::move(change)});
    }
    return records;
}

// Read records written into their table: each finds its local row, and `settle(change, fields, local
// row)` gives the write, none leaving the row alone; a row found keeps its local id.
template <typename Row, typename Companion, typename Settle>
int applyRecords(DatabaseSession& session, LocalKeys<Row>& keys,
                 std::vector<PulledRecord<Companion>>& records, Settle settle) {
    int written = 0;
    for (PulledRecord<Companion>& read : records) {
        std::optional<Row> local;
        if (const std::optional<QString> localId = keys.find(read.fields.remoteId, read.fields.key))
            local =
                session.selectSingleOrNone<Row>(Query{col::eq(SyncRows::localIdColumn, *localId), {}, {}});
        std::optional<Companion> change = settle(std::move(read.change), read.fields, local);
        if (!change)
            continue;
        if (local)
            change->localId = local->localId;
        session.insertOrUpdate(*change);
        keys.wrote(*change->localId, local ? local->remoteId : std::nullopt,
                   change->remoteId.value_or(local ? local->remoteId : std::nullopt));
        ++written;
    }
    return written;
}

// The query numbered pages build on: a kept page's query without its page number.
QueryParams firstPageQuery(QueryParams query) {
    query.removeIf([](const QPair<QString, QString>& item) { return item.first == QLatin1String("page"); });
    return query;
}
} // namespace

PullWorker::PullWorker(AppDatabase& database, DioClient& client, ConflictResolver& resolver)
    : m_database(database)
    , m_client(client)
    , m_resolver(resolver) {}

QCoro::Task<PullSummary> PullWorker::pullAllDeltas(std::optional<QString> session) {
    PullSummary summary;
    auto students = pullDelta(Delta::students, session);
    summary.students = co_await std::move(students);
    auto attendance = pullDelta(Delta::attendance, session);
    summary.attendance = co_await std::move(attendance);
    auto feeReceipts = pullDelta(Delta::feeReceipts, session);
    summary.feeReceipts = co_await std::move(feeReceipts);
    co_return summary;
}

QCoro::Task<int> PullWorker::pullStudentsDelta() {
    return pullDelta(Delta::students);
}

QCoro::Task<int> PullWorker::pullAttendanceDelta() {
    return pullDelta(Delta::attendance);
}

QCoro::Task<int> PullWorker::pullFeeReceiptsDelta() {
    return pullDelta(Delta::feeReceipts);
}

QCoro::Task<int> PullWorker::pullDelta(Delta delta, std::optional<QString> session) {
    switch (delta) {
    case Delta::students:
        return pullTable<StudentsTableData, StudentsTableCompanion>(
            QStringLiteral("/students/"), studentFromServer, settleStudent, session);
    case Delta::attendance:
        return pullTable<AttendanceTableData, AttendanceTableCompanion>(
            QStringLiteral("/attendance/"), attendanceFromServer,
            [this](AttendanceTableCompanion change, const ServerFields&,
                   const std::optional<AttendanceTableData>& local) {
                return settleAttendance(std::move(change), local, m_resolver);
            },
            session);
    case Delta::feeReceipts:
        break;
    }
    // Fee receipts: the server's record always wins.
    return pullTable<FeeReceiptsTableData, FeeReceiptsTableCompanion>(
        QStringLiteral("/fees/receipts/"), feeReceiptFromServer,
        [](FeeReceiptsTableCompanion change, const ServerFields&,
           const std::optional<FeeReceiptsTableData>&) { return std::optional(std::move(change)); },
        session);
}

template <typename Row, typename Companion, typename FromServer, typename Settle>
QCoro::Task<int> PullWorker::pullTable(QString path, FromServer fromServer, Settle settle,
                                       std::optional<QString> session) {
    const QString table = QString::fromUtf8(TableSchema<Row>::tableName);
    // The school whose records this pull reads: its pages go under that school only, and its
    // watermark and progress are that school's, so a switch can neither resume it under another
    // school nor move where another school's pull starts.
    auto tenantTask = m_client.tenantId();
    const std::optional<QString> signedIn = co_await std::move(tenantTask);
    const QString school = signedIn.value_or(QString());
    const auto readProgress = [&school, &table](DatabaseSession& session) {
        return PullProgress::read(session.connection(), school, table);
    };
    auto transactionTask = m_database.transaction(readProgress);
    const std::optional<PullProgress::Entry> progress = co_await std::move(transactionTask);
    auto getPullWatermarkTask = m_database.getPullWatermark(school, table);
    std::optional<QDateTime> watermark = co_await std::move(getPullWatermarkTask);
    // Records of the watermark's own second (and any written a moment out of order) come again;
    // the conflict rules make a second read harmless.
    if (watermark)
        watermark = watermark->addSecs(-watermarkOverlapSeconds);
    int written = 0;
    qsizetype received = 0;
    try {
        std::optional<PageCursor> cursor;
        std::optional<QDateTime> newest;
        if (progress) {
            qCInfo(lcSyncPull) << "The" << table << "pull resumes at page" << progress->nextNumber;
            cursor.emplace(m_client, path, firstPageQuery(progress->nextQuery), pageSize,
                           PageCursor::Position{progress->nextQuery, progress->nextNumber});
            newest = progress->newest;
        } else {
            const QueryParams since{{QStringLiteral("updated_since"), watermarkText(watermark)}};
            cursor.emplace(m_client, path, since, pageSize);
        }
        if (!school.isEmpty())
            cursor->bindToSchool(school);
        cursor->bindToSession(session);
        std::optional<LocalKeys<Row>> keys; // read once, kept in step with every batch's writes
        // In UTC: every row stores it, and writing a local time costs a zone lookup each time.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        std::vector<std::vector<PulledRecord<Companion>>> batch; // the read records, a list per page
        PullProgress::Entry reached;
        QElapsedTimer sinceCommit;
        sinceCommit.start();
        QCoro::Task<std::optional<WirePage>> reading = cursor->next();
        while (true) {
            std::optional<WirePage> page;
            std::exception_ptr readFailure;
            try {
                page = co_await reading;
            } catch (...) {
                readFailure = std::current_exception();
            }
            const bool ended = !page && !readFailure;
            // A failure that stops the pull and drops the batch: a record that can't be read, a
            // failed write.
            std::exception_ptr stop;
            bool readingAhead = false;
            if (page) {
                received += page->size();
                reached = {cursor->position().query, cursor->position().number, {}};
                // The next page is asked for before this one is read: its transfer overlaps the reading
                // of this one and the batch's write.
                reading = cursor->next();
                readingAhead = true;
                try {
                    batch.push_back(readPage<Companion>(*page, now, newest, fromServer));
                } catch (...) {
                    stop = std::current_exception();
                }
                if (!stop && sinceCommit.elapsed() < commitInterval.count())
                    continue;
            }
            // A batch of pages commits with the place after it; the last one moves the watermark
            // instead, and pages read before a failed request are kept.
            const auto writeBatch = [&](DatabaseSession& session) {
                if (!keys)
                    keys.emplace(session);
                qsizetype records = 0;
                for (const auto& read : batch)
                    records += static_cast<qsizetype>(read.size());
                keys->reserve(records);
                int applied = 0;
                for (auto& read : batch)
                    applied += applyRecords<Row>(session, *keys, read, settle);
                if (ended) {
                    PullWatermarks::advance(session.connection(), school, table, newest);
                    PullProgress::clear(session.connection(), school, table);
                } else {
                    PullProgress::Entry entry = reached;
                    entry.newest = newest;
                    PullProgress::save(session.connection(), school, table, entry);
                }
                return applied;
            };
            if (!stop && (!batch.empty() || ended)) {
                try {
                    auto transactionTask2 = m_database.transaction(writeBatch);
                    written += co_await std::move(transactionTask2);
                } catch (...) {
                    stop = std::current_exception();
                }
            }
            batch.clear();
            sinceCommit.restart();
            if (stop) {
                // The read ahead uses the cursor, which ends with this call: it is awaited, not left behind.
                if (readingAhead) {
                    try {
                        co_await reading;
                    } catch (...) {
                    }
                }
                std::rethrow_exception(stop);
            }
            if (readFailure)
                std::rethrow_exception(readFailure);
            if (ended)
                break;
        }
        qCInfo(lcSyncPull) << "Pulled" << written << table << "of" << received << "records";
    } catch (const std::exception& error) {
        qCWarning(lcSyncPull) << "The" << table << "pull stopped after" << written
                              << "records; the next pull goes on from there:" << error.what();
    }
    co_return written;
}
