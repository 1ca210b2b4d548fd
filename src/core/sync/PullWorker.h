#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

class AppDatabase;
class ConflictResolver;
class DioClient;
class QDateTime;

// The outcome of pullAllDeltas: how many server records each delta wrote.
struct PullSummary {
    int students = 0;
    int attendance = 0;
    int feeReceipts = 0;
};

// Brings the server's changes to students, attendance and fee receipts into the local store. Each
// delta reads, under the school signed in when it starts and only while it stays signed in, the
// pages changed since that school's watermark of its table (less a small overlap) and writes
// their records under the table's rule, the pages read within a commit interval in one local
// transaction together with the place they reached; with the last batch, the newest server time among the
// records becomes the watermark. A delta that fails keeps the batches it wrote (and the pages read before a
// failed request) and its watermark, and the next pull of the school's table goes on from the place it
// had reached.
class PullWorker final {
public:
    static constexpr int pageSize = 200;
    // How long read pages wait to commit together: each commit syncs the store, so one per page
    // would cost more than the records themselves, while a slow pull still keeps its place often.
    static constexpr std::chrono::milliseconds commitInterval{1000};
    // How far before its watermark a delta asks again.
    static constexpr int watermarkOverlapSeconds = 1;

    PullWorker(AppDatabase& database, DioClient& client, ConflictResolver& resolver);
    PullWorker(const PullWorker&) = delete;
    PullWorker& operator=(const PullWorker&) = delete;

    // The three deltas in turn, each counting the records it wrote. A failure to read a watermark
    // reaches the caller; after any other failure of a delta the next one still runs. Bound to a
    // session, no page is asked for once another session, or none, is signed in.
    QCoro::Task<PullSummary> pullAllDeltas(std::optional<QString> session = std::nullopt);
    QCoro::Task<int> pullStudentsDelta();
    QCoro::Task<int> pullAttendanceDelta();
    QCoro::Task<int> pullFeeReceiptsDelta();

private:
    enum class Delta { students, attendance, feeReceipts };
    QCoro::Task<int> pullDelta(Delta delta, std::optional<QString> session = std::nullopt);
    // One table's delta from `path`: `fromServer` makes a record into the change it brings, and
    // `settle` makes that change and the record's local row into the write.
    template <typename Row, typename Companion, typename FromServer, typename Settle>
    QCoro::Task<int> pullTable(QString path, FromServer fromServer, Settle settle,
                               std::optional<QString> session);

    AppDatabase& m_database;
    DioClient& m_client;
    ConflictResolver& m_resolver;
};
