#include "core/sync/PushWorker.h"

#include "core/network/DioClient.h"
#include "core/storage/database/AppDatabase.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/sync/AttendanceOutbox.h"
#include "core/sync/OutboxLocalRows.h"
#include "core/sync/OutboxPayloads.h"
#include "core/sync/OutboxTenantGuard.h"
#include "core/sync/QueuedRegister.h"
#include "core/sync/SendTurns.h"
#include "core/sync/SyncLogging.h"

using json = nlohmann::ordered_json;
using OutboxReplay::PushOutcome;

namespace {
// A payload that is JSON goes as JSON; any other text goes byte for byte, so the server receives
// what the writer stored and can refuse it with its own message.
void setBody(RequestOptions& request, const QString& payloadJson) {
    json payload = OutboxPayloads::parsed(payloadJson);
    if (payload.is_discarded())
        request.rawBody = payloadJson.toUtf8();
    else
        request.body = std::move(payload);
}

json answerJson(const QByteArray& body) {
    if (body.isEmpty())
        return json();
    json parsed = ApiResponse::parseWireJson(body);
    return parsed.is_discarded() ? json() : parsed;
}

Query interruptedRows() {
    Query query;
    query.where = col::eq(QStringLiteral("status"), OutboxStatus::processing);
    query.orderBy = {OrderBy{QStringLiteral("created_at")}, OrderBy{QStringLiteral("id")}};
    return query;
}

// A register's copies go one at a time, and never beside a save of the same register.
bool takesTurns(const SyncOutboxTableData& row) {
    return row.targetEntity == QLatin1String("AttendanceBulk");
}
} // namespace

PushWorker::PushWorker(AppDatabase& database, DioClient& client)
    : m_database(database)
    , m_client(client) {}

QCoro::Task<PushResult> PushWorker::processOutbox(bool allowSensitiveReplay) {
    PushResult result;
    result.setAside += co_await recoverInterruptedRows();
    const QList<SyncOutboxTableData> rows = co_await m_database.getQueuedOutboxRows();
    for (const SyncOutboxTableData& row : rows) {
        // Only a row sent before may have landed already; one never attempted is what the outbox
        // holds for the network's return, and goes now with its stored key.
        if (!allowSensitiveReplay && OutboxReplay::isSensitiveTarget(row.targetEntity) &&
            row.retryCount > 0) {
            co_await setStatus(row.id, OutboxStatus::outcomeUnknown, std::nullopt,
                               OutboxReplay::quarantineNote());
            ++result.setAside;
            continue;
        }
        // A row that can never be sent fails alone; the rows behind it still go.
        if (const std::optional<QString> note =
                OutboxReplay::unsendableNote(row.endpoint, row.idempotencyKey, m_client.baseUrl())) {
            qCWarning(lcSyncPush) << "Outbox row" << row.id << "cannot be sent:" << *note;
            co_await setStatus(row.id, OutboxStatus::failed, std::nullopt, *note);
            ++result.refused;
            continue;
        }
        if (const std::optional<QString> hold = co_await tenantHold(row)) {
            qCInfo(lcSyncPush) << "Outbox row" << row.id << row.targetEntity
                               << "held back: it is not the signed-in school's";
            co_await setStatus(row.id, OutboxStatus::queued, std::nullopt, *hold);
            ++result.held;
            continue;
        }
        SendTurns::Turn turn;
        if (takesTurns(row)) {
            QCoro::Task<SendTurns::Turn> waiting = SendTurns::shared().take(row.entityLocalId);
            turn = co_await std::move(waiting);
        }
        // While the pass waited, a later save of its register may have retired the row.
        const bool claimed = co_await claim(row.id);
        if (!claimed) {
            qCInfo(lcSyncPush) << "Outbox row" << row.id << "was settled while the pass ran; not sent";
            continue;
        }
        const PushOutcome outcome = co_await replay(row);
        co_await record(row, outcome);
        turn.release();
        switch (outcome.kind) {
        case PushOutcome::Kind::delivered:
            ++result.delivered;
            break;
        case PushOutcome::Kind::refused:
            ++result.refused;
            break;
        case PushOutcome::Kind::requeued:
            ++result.requeued;
            break;
        }
        if (outcome.stopsPass) {
            result.stoppedOnError = true;
            break;
        }
    }
    co_return result;
}

QCoro::Task<std::optional<QString>> PushWorker::tenantHold(const SyncOutboxTableData& row) {
    DatabaseSession* session = co_await m_database.session();
    const std::optional<QSet<QString>> tenants = OutboxTenantGuard::tenantsOf(*session, row);
    if (!tenants)
        co_return std::nullopt;
    const std::optional<QString> signedIn = co_await m_client.tenantId();
    co_return OutboxTenantGuard::holdReason(*tenants, signedIn);
}

QCoro::Task<int> PushWorker::recoverInterruptedRows() {
    const QList<SyncOutboxTableData> interrupted =
        co_await m_database.select<SyncOutboxTableData>(interruptedRows());
    int setAside = 0;
    for (const SyncOutboxTableData& row : interrupted) {
        if (OutboxReplay::isSensitiveTarget(row.targetEntity)) {
            qCWarning(lcSyncPush) << "Outbox row" << row.id
                                  << "was interrupted mid-send; set aside for verification";
            co_await setStatus(row.id, OutboxStatus::outcomeUnknown, std::nullopt,
                               OutboxReplay::interruptedSensitiveNote());
            ++setAside;
        } else {
            qCInfo(lcSyncPush) << "Outbox row" << row.id << "was interrupted mid-send; queued again";
            co_await setStatus(row.id, OutboxStatus::queued, row.retryCount + 1,
                               OutboxReplay::interruptedNote());
        }
    }
    co_return setAside;
}

QCoro::Task<PushOutcome> PushWorker::replay(const SyncOutboxTableData& row) {
    PushOutcome outcome;
    try {
        RequestOptions request;
        request.method = row.httpMethod.toUpper();
        request.path = OutboxReplay::resolveEndpoint(row.endpoint, m_client.baseUrl());
        setBody(request, row.payloadJson);
        request.headers = {{QByteArrayLiteral("Idempotency-Key"), row.idempotencyKey.toUtf8()}};
        const ApiResponse response = co_await m_client.request(std::move(request));
        outcome = OutboxReplay::outcomeOfAnswer(response.statusCode);
        if (outcome.kind == PushOutcome::Kind::delivered)
            co_await completeDelivery(row, OutboxReplay::remoteIdFrom(answerJson(response.body)));
    } catch (const DioException& error) {
        outcome = OutboxReplay::outcomeOfClientError(error.statusCode(), error.message());
    } catch (const std::exception& error) {
        outcome = OutboxReplay::outcomeOfFailure(QString::fromUtf8(error.what()));
    }
    co_return outcome;
}

QCoro::Task<> PushWorker::completeDelivery(const SyncOutboxTableData& row, std::optional<qint64> remoteId) {
    const QDateTime now = QDateTime::currentDateTime();
    co_await m_database.transaction([&row, remoteId, &now](DatabaseSession& session) {
        // The server now holds this copy of its register: an older one sent after it would take the
        // day back. A write that names no register (an older client's) has no copies.
        if (takesTurns(row) && QueuedRegister::fromReference(row.entityLocalId))
            AttendanceOutbox::retireCopiesBefore(session, row.entityLocalId, row.id);
        OutboxLocalRows::settle(session, row, OutboxDelivery{remoteId, now});
        session.deleteWhere<SyncOutboxTableData>(col::eq(QStringLiteral("id"), row.id));
        OutboxTenants::forget(session.connection(), row.idempotencyKey);
    });
}

QCoro::Task<> PushWorker::record(const SyncOutboxTableData& row, const PushOutcome& outcome) {
    switch (outcome.kind) {
    case PushOutcome::Kind::delivered:
        qCInfo(lcSyncPush) << "Delivered outbox row" << row.id << row.targetEntity;
        co_return;
    case PushOutcome::Kind::refused:
        qCWarning(lcSyncPush) << "Server refused outbox row" << row.id << row.targetEntity;
        co_await setStatus(row.id, OutboxStatus::failed, row.retryCount + 1, outcome.lastError);
        co_return;
    case PushOutcome::Kind::requeued:
        qCInfo(lcSyncPush) << "Outbox row" << row.id << "stays queued:" << outcome.lastError;
        co_await setStatus(row.id, OutboxStatus::queued, row.retryCount + 1, outcome.lastError);
        co_return;
    }
}

QCoro::Task<bool> PushWorker::claim(qint64 id) {
    const auto markProcessing = [id](DatabaseSession& session) {
        SyncOutboxTableCompanion change;
        change.status = OutboxStatus::processing;
        return session.update(change, col::eq(QStringLiteral("id"), id) &&
                                          col::eq(QStringLiteral("status"), OutboxStatus::queued)) > 0;
    };
    co_return co_await m_database.transaction(markProcessing);
}

QCoro::Task<> PushWorker::setStatus(qint64 id, QString status, std::optional<qint64> retryCount,
                                    std::optional<QString> lastError) {
    SyncOutboxTableCompanion change;
    change.status = status;
    change.retryCount = retryCount;
    if (lastError)
        change.lastError = std::optional<QString>(*lastError);
    co_await m_database.updateOutboxRow(id, change);
}
