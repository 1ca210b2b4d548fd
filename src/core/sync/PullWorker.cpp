#include "core/sync/PullWorker.h"

#include "core/network/DioClient.h"
#include "core/storage/database/AppDatabase.h"
#include "core/sync/ConflictResolver.h"
#include "core/sync/DeltaRecord.h"
#include "core/sync/SyncLogging.h"

#include <QHash>
#include <QUrl>
#include <QUrlQuery>

using json = nlohmann::ordered_json;

namespace {
const QString kSynced = QStringLiteral("synced");
const QString kLocalId = QStringLiteral("local_id");

// remote_id -> local_id of one table, read once per delta and kept in step with its writes.
// remote_id has no index, so a lookup per record would scan the table once per record. Like the
// store's lookup, a remote id that two rows carry is an error.
template <typename Row> class RemoteIdIndex final {
public:
    explicit RemoteIdIndex(DatabaseSession& session) {
        for (const Row& row : session.select<Row>(Query{col::isNotNull(QStringLiteral("remote_id")), {}, {}}))
            m_localIds[*row.remoteId].append(row.localId);
    }

    std::optional<QString> find(qint64 remoteId) const {
        const auto it = m_localIds.constFind(remoteId);
        if (it == m_localIds.cend() || it->isEmpty())
            return std::nullopt;
        if (it->size() > 1)
            throw StoreException(
                QStringLiteral("Expected one row or none from %1 with remote_id %2, but found %3")
                    .arg(QString::fromUtf8(TableSchema<Row>::tableName))
                    .arg(remoteId)
                    .arg(it->size()));
        return it->front();
    }

    void moved(const QString& localId, std::optional<qint64> from, std::optional<qint64> to) {
        if (from == to)
            return;
        if (from)
            m_localIds[*from].removeOne(localId);
        if (to)
            m_localIds[*to].append(localId);
    }

private:
    QHash<qint64, QStringList> m_localIds;
};

// The local row a record concerns: by remote id first, then by its key.
template <typename Row>
std::optional<Row> findLocalRow(DatabaseSession& session, const RemoteIdIndex<Row>& index,
                                std::optional<qint64> remoteId, const QString& key) {
    std::optional<QString> localId;
    if (remoteId)
        localId = index.find(*remoteId);
    return session.selectSingleOrNone<Row>(Query{col::eq(kLocalId, localId.value_or(key)), {}, {}});
}

// The slots every row written from the server's data shares.
template <typename Companion, typename Row>
Companion fromServer(const std::optional<Row>& local, const QString& key, std::optional<qint64> remoteId,
                     const QDateTime& serverTime, const QDateTime& now, bool isDeleted) {
    Companion change;
    change.localId = local ? local->localId : key;
    change.remoteId = remoteId;
    change.syncStatus = kSynced;
    change.updatedAt = serverTime;
    change.lastSyncedAt = std::optional<QDateTime>(now);
    change.isDeleted = isDeleted;
    return change;
}

struct CommonFields {
    std::optional<qint64> remoteId;
    QString key;
    QDateTime serverTime;
};

CommonFields readCommon(const DeltaRecord& record, const QDateTime& now) {
    CommonFields fields;
    fields.remoteId = record.remoteId();
    fields.key = record.key();
    fields.serverTime = record.dateTime("updated_at", now);
    return fields;
}

int applyStudents(DatabaseSession& session, const QList<json>& records, const QDateTime& now) {
    RemoteIdIndex<StudentsTableData> index(session);
    int written = 0;
    for (const json& object : records) {
        if (!object.is_object())
            continue;
        const DeltaRecord record(object);
        const CommonFields common = readCommon(record, now);
        const auto local = findLocalRow(session, index, common.remoteId, common.key);
        // A local change the server has not seen wins unless the server's record is newer.
        if (local && local->syncStatus != kSynced && !(common.serverTime > local->updatedAt))
            continue;
        auto change = fromServer<StudentsTableCompanion>(local, common.key, common.remoteId,
                                                         common.serverTime, now, record.isDeleted());
        change.tenantId = record.text("tenant_id");
        change.admissionNumber = record.text("admission_number");
        change.firstName = record.text("first_name");
        change.lastName = record.text("last_name");
        change.gender = record.text("gender");
        change.className = record.text("class_name");
        change.sectionName = record.text("section_name");
        change.parentContact = record.optionalText("parent_phone").value_or(record.text("parent_contact"));
        change.photoPath = record.optionalText("photo_path");
        session.insertOrUpdate(change);
        index.moved(*change.localId, local ? local->remoteId : std::nullopt, common.remoteId);
        ++written;
    }
    return written;
}

int applyAttendance(DatabaseSession& session, const QList<json>& records, const QDateTime& now,
                    const ConflictResolver& resolver) {
    RemoteIdIndex<AttendanceTableData> index(session);
    int written = 0;
    for (const json& object : records) {
        if (!object.is_object())
            continue;
        const DeltaRecord record(object);
        const CommonFields common = readCommon(record, now);
        const auto local = findLocalRow(session, index, common.remoteId, common.key);
        const QString serverStatus = record.optionalText("status").value_or(QStringLiteral("present"));
        std::optional<LocalAttendanceMark> mark;
        if (local)
            mark = LocalAttendanceMark{local->status, local->syncStatus};
        const AttendanceMergeAction action = resolver.resolveAttendanceConflict(mark, serverStatus);
        const QDateTime attendanceDate = record.dateTime("attendance_date", now);
        if (action == AttendanceMergeAction::keepLocalWithConflict) {
            AttendanceTableCompanion keep = local->toCompanion();
            keep.remarks =
                std::optional<QString>(ConflictResolver::conflictRemarks(serverStatus, local->remarks));
            session.insertOrUpdate(keep);
            ++written;
            continue;
        }
        auto change = fromServer<AttendanceTableCompanion>(local, common.key, common.remoteId,
                                                           common.serverTime, now, record.isDeleted());
        change.tenantId = record.text("tenant_id");
        change.studentLocalId = record.text("student_local_id");
        change.attendanceDate = attendanceDate;
        change.status = serverStatus;
        change.remarks = record.optionalText("remarks");
        session.insertOrUpdate(change);
        index.moved(*change.localId, local ? local->remoteId : std::nullopt, common.remoteId);
        ++written;
    }
    return written;
}

int applyFeeReceipts(DatabaseSession& session, const QList<json>& records, const QDateTime& now) {
    RemoteIdIndex<FeeReceiptsTableData> index(session);
    int written = 0;
    for (const json& object : records) {
        if (!object.is_object())
            continue;
        const DeltaRecord record(object);
        const CommonFields common = readCommon(record, now);
        const auto local = findLocalRow(session, index, common.remoteId, common.key);
        auto change = fromServer<FeeReceiptsTableCompanion>(local, common.key, common.remoteId,
                                                            common.serverTime, now, record.isDeleted());
        change.tenantId = record.text("tenant_id");
        change.receiptNumber = record.text("receipt_number");
        change.studentLocalId = record.text("student_local_id");
        change.cashierUsername = record.text("cashier_username");
        change.paymentMode = record.optionalText("payment_mode").value_or(QStringLiteral("cash"));
        change.amountPaid = record.number("amount_paid", 0.0);
        change.paymentDate = record.dateTime("payment_date", now);
        session.insertOrUpdate(change);
        index.moved(*change.localId, local ? local->remoteId : std::nullopt, common.remoteId);
        ++written;
    }
    return written;
}

QueryParams queryOf(const QUrl& address) {
    QueryParams params;
    const auto items = QUrlQuery(address).queryItems(QUrl::FullyDecoded);
    for (const auto& item : items)
        params.append({item.first, item.second});
    return params;
}

const char* deltaName(int delta) {
    static const char* names[] = {"students", "attendance", "fee receipts"};
    return names[delta];
}
} // namespace

PullWorker::PullWorker(AppDatabase& database, DioClient& client, ConflictResolver& resolver)
    : m_database(database)
    , m_client(client)
    , m_resolver(resolver) {}

QList<json> PullWorker::_extractResults(const json& body) {
    return extractDeltaResults(body);
}

QCoro::Task<PullSummary> PullWorker::pullAllDeltas() {
    PullSummary summary;
    summary.students = co_await pullStudentsDelta();
    summary.attendance = co_await pullAttendanceDelta();
    summary.feeReceipts = co_await pullFeeReceiptsDelta();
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

QCoro::Task<int> PullWorker::pullDelta(Delta delta) {
    std::optional<QDateTime> watermark;
    QString path;
    switch (delta) {
    case Delta::students:
        watermark = co_await m_database.getLatestStudentWatermark();
        path = QStringLiteral("/students/");
        break;
    case Delta::attendance:
        watermark = co_await m_database.getLatestAttendanceWatermark();
        path = QStringLiteral("/attendance/");
        break;
    case Delta::feeReceipts:
        watermark = co_await m_database.getLatestFeeReceiptWatermark();
        path = QStringLiteral("/fees/receipts/");
        break;
    }
    try {
        const std::optional<QList<json>> records = co_await fetchAllPages(path, watermarkText(watermark));
        if (!records)
            co_return 0;
        const int written = co_await m_database.transaction(
            [this, delta, &records](DatabaseSession& session) { return apply(delta, session, *records); });
        qCInfo(lcSyncPull) << "Pulled" << written << deltaName(int(delta)) << "of" << records->size()
                           << "records";
        co_return written;
    } catch (const std::exception& error) {
        qCWarning(lcSyncPull) << "The" << deltaName(int(delta))
                              << "delta failed and wrote nothing:" << error.what();
        co_return 0;
    }
}

int PullWorker::apply(Delta delta, DatabaseSession& session, const QList<json>& records) {
    const QDateTime now = QDateTime::currentDateTime();
    switch (delta) {
    case Delta::students:
        return applyStudents(session, records, now);
    case Delta::attendance:
        return applyAttendance(session, records, now, m_resolver);
    case Delta::feeReceipts:
        return applyFeeReceipts(session, records, now);
    }
    return 0;
}

QCoro::Task<std::optional<QList<json>>> PullWorker::fetchAllPages(QString path, QString updatedSince) {
    const QueryParams first{{QStringLiteral("updated_since"), updatedSince},
                            {QStringLiteral("page_size"), QString::number(pageSize)}};
    QueryParams query = first;
    QList<json> all;
    QSet<QString> seenNext;
    json previousFirst;
    for (int page = 1;; ++page) {
        if (page > maxPages)
            throw DeltaRecordError("the delta did not end after " + std::to_string(maxPages) + " pages");
        std::optional<ApiResponse> response;
        try {
            response = co_await m_client.get(path, query);
        } catch (const DioException& error) {
            // Numbered pages past the last one answer 404 on common servers: the delta has ended.
            if (page > 1 && error.statusCode() == 404 && seenNext.isEmpty())
                break;
            throw;
        }
        if (response->statusCode != 200 || response->body.isEmpty()) {
            if (page == 1)
                co_return std::nullopt;
            throw DeltaRecordError("page " + std::to_string(page) + " of the delta gave no records");
        }
        const json body = response->json();
        QList<json> records = extractDeltaResults(body);
        // A server that ignores the page number answers the first page again: that is the end.
        if (page > 1 && seenNext.isEmpty() && !records.isEmpty() && records.front() == previousFirst)
            break;
        if (!records.isEmpty())
            previousFirst = records.front();
        const qsizetype received = records.size();
        all.append(std::move(records));

        if (body.is_object() && body.contains("next")) {
            const json& next = body["next"];
            if (!next.is_string() || next.get<std::string>().empty())
                break;
            const QString address = QString::fromStdString(next.get<std::string>());
            if (seenNext.contains(address))
                throw DeltaRecordError("the delta's next page repeats an earlier one");
            seenNext.insert(address);
            // The next page is asked of the same endpoint: only its query is taken, so an address
            // of another host or path is never followed.
            query = queryOf(QUrl(address));
            continue;
        }
        if (received < pageSize)
            break;
        query = first;
        query.append({QStringLiteral("page"), QString::number(page + 1)});
    }
    co_return all;
}
