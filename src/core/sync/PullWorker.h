#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

class AppDatabase;
class ConflictResolver;
class DatabaseSession;
class DioClient;
class QDateTime;
class WirePage;

// The outcome of pullAllDeltas: how many server records each delta wrote.
struct PullSummary {
    int students = 0;
    int attendance = 0;
    int feeReceipts = 0;
};

// Brings the server's changes to students, attendance and fee receipts into the local store. Each
// delta reads every page changed since its table's pull watermark (less a small overlap), then writes
// them and the newest server time among them in one local transaction under the table's rule; any
// failure of a delta writes none of its records and keeps its watermark.
class PullWorker final {
public:
    static constexpr int pageSize = 200;
    // How far before its watermark a delta asks again.
    static constexpr int watermarkOverlapSeconds = 1;

    PullWorker(AppDatabase& database, DioClient& client, ConflictResolver& resolver);
    PullWorker(const PullWorker&) = delete;
    PullWorker& operator=(const PullWorker&) = delete;

    // The three deltas in turn. A failure to read a watermark reaches the caller; any other failure
    // of a delta makes it count 0 and the next one still runs.
    QCoro::Task<PullSummary> pullAllDeltas();
    QCoro::Task<int> pullStudentsDelta();
    QCoro::Task<int> pullAttendanceDelta();
    QCoro::Task<int> pullFeeReceiptsDelta();

    // The records of one answer body.
    static QList<nlohmann::ordered_json> _extractResults(const nlohmann::ordered_json& body);

private:
    enum class Delta { students, attendance, feeReceipts };
    QCoro::Task<int> pullDelta(Delta delta);
    // Writes the pages' records; `newest` becomes the newest server time among them.
    int apply(Delta delta, DatabaseSession& session, const std::vector<WirePage>& pages,
              std::optional<QDateTime>& newest);

    AppDatabase& m_database;
    DioClient& m_client;
    ConflictResolver& m_resolver;
};
