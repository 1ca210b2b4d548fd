/*
 * Sends the writes stored in the outbox to the server, one row at a time, and stores what became
 * of each. A pass first settles rows left in processing by an interrupted run, then reads the
 * queued rows once and takes each through screening, routing to a school, waiting for its turn,
 * claiming, sending and recording. The status column is the shared state: a row goes out only
 * after a transaction has moved it from queued to processing, and it leaves processing when its
 * outcome is stored. Since saves can change the outbox between awaits, the claim reads the row
 * afresh instead of relying on the pass's list.
 */
#include "core/sync/PushWorker.h"

#include "core/network/DioClient.h"
#include "core/network/FailureMessage.h"
#include "core/network/SchoolMismatch.h"
#include "core/network/SignedOut.h"
#include "core/storage/database/AppDatabase.h"
#include "core/storage/database/OutboxTenants.h"
#include "core/sync/OutboxAttempt.h"
#include "core/sync/OutboxCopies.h"
#include "core/sync/OutboxPayloads.h"
#include "core/sync/OutboxTargets.h"
#include "core/sync/OutboxTenantGuard.h"
#include "core/sync/SendTurns.h"
#include "core/sync/SyncLogging.h"
#include "core/sync/WritesOnTheirWay.h"

using json = nlohmann::ordered_json;
using OutboxReplay::PushOutcome;

namespace {
// A payload that is JSON goes as JSON; any other text goes byte for byte, so the server receives
// what the writer stored and can refuse it with its own message.
void setBody(RequestOptions& request, const QString& payloadJson) {
    // Parsing here only decides how the payload travels: a discarded result means the text is not
    // JSON, and the stored string is then sent as raw bytes.
    json payload = OutboxPayloads::parsed(payloadJson);
    if (payload.is_discarded())
        request.rawBody = payloadJson.toUtf8();
    else
        request.body = std::move(payload);
}

// The server's answer as JSON, or a null value when the body is empty or can't be parsed. The
// status code alone decides whether a row was delivered, so an unreadable body costs only the
// remote id that might have been read from it.
json answerJson(const QByteArray& body) {
    if (body.isEmpty())
        return json();
    json parsed = ApiResponse::parseWireJson(body);
    return parsed.is_discarded() ? json() : parsed;
}

// Rows still marked processing. The id settles the order of rows created at the same time, so
// recovery handles them in a fixed order.
Query interruptedRows() {
    Query query;
    query.where = col::eq(QStringLiteral("status"), OutboxStatus::processing);
    query.orderBy = {OrderBy{QStringLiteral("created_at")}, OrderBy{QStringLiteral("id")}};
    return query;
}

Expr outboxRow(qint64 id) {
    return col::eq(QStringLiteral("id"), id);
}

} // namespace

PushWorker::PushWorker(AppDatabase& database, DioClient& client, const OutboxTargets& targets)
    : m_database(database)
    , m_client(client)
    , m_targets(targets) {}

// Each row ends in at most one count. A row that turns out superseded or gone is in none, and
// setAside also includes the rows recovery put aside. With allowSensitiveReplay false, a sensitive
// row that was attempted before is not sent again unless it replaces its copies or carries the
// sent-again note.
QCoro::Task<PushResult> PushWorker::processOutbox(bool allowSensitiveReplay, std::optional<QString> session) {
    PushResult result;
    // Recovery must come before the queued rows are read, so that a row it queues again can go in
    // this same pass.
    result.setAside += co_await recoverInterruptedRows();
    const QList<SyncOutboxTableData> rows = co_await m_database.getQueuedOutboxRows();
    for (const SyncOutboxTableData& row : rows) {
        const OutboxTarget* target = m_targets.find(row.targetEntity);
        if (!target) {
            qCWarning(lcSyncPush) << "Outbox row" << row.id
                                  << "is of a target no feature registered:" << row.targetEntity
                                  << "- left queued";
            // Passing no retry count keeps the stored one: nothing was sent, so no attempt is
            // counted.
            auto setStatusTask =
                setStatus(row.id, OutboxStatus::queued, std::nullopt, OutboxReplay::unknownTargetNote());
            co_await std::move(setStatusTask);
            ++result.held;
            continue;
        }
        // Only a row sent before may have landed already; one never attempted is what the outbox
        // holds for the network's return, and goes now with its stored key. A copy that replaces
        // its entity whole goes again under its own key, which the server recognises: set aside,
        // it would leave the server with older values than this computer's.
        if (!allowSensitiveReplay && target->sensitive && !target->replacesCopies(row) &&
            row.retryCount > 0 && row.lastError != OutboxReplay::sentAgainNote()) {
            // For example, a sensitive row with retryCount 1 and an ordinary error note stops
            // here, while the same row with retryCount 0 goes on to be sent.
            auto setStatusTask2 =
                setStatus(row.id, OutboxStatus::outcomeUnknown, std::nullopt, OutboxReplay::quarantineNote());
            co_await std::move(setStatusTask2);
            ++result.setAside;
            continue;
        }
        // A row that can never be sent fails alone; the rows behind it still go.
        if (const std::optional<QString> note =
                OutboxReplay::unsendableNote(row.endpoint, row.idempotencyKey, m_client.baseUrl())) {
            qCWarning(lcSyncPush) << "Outbox row" << row.id << "cannot be sent:" << *note;
            auto setStatusTask3 = setStatus(row.id, OutboxStatus::failed, std::nullopt, *note);
            co_await std::move(setStatusTask3);
            ++result.refused;
            continue;
        }
        // Routing comes before the claim, so a row held for its school never enters processing and
        // needs no recovery if the process ends.
        auto routeOfTask = routeOf(*target, row);
        const Route route = co_await std::move(routeOfTask);
        if (route.hold) {
            qCInfo(lcSyncPush) << "Outbox row" << row.id << row.targetEntity
                               << "held back: it is not the signed-in school's";
            auto setStatusTask4 = setStatus(row.id, OutboxStatus::queued, std::nullopt, *route.hold);
            co_await std::move(setStatusTask4);
            ++result.held;
            continue;
        }
        // Declared outside the branch because the turn has to last through the claim, the request
        // and the recording. A target without turns leaves it default-constructed, and the release
        // below still runs on it.
        SendTurns::Turn turn;
        if (route.turn) {
            QCoro::Task<SendTurns::Turn> waiting = SendTurns::shared().take(*route.turn);
            turn = co_await std::move(waiting);
        }
        // While the pass waited, a later save of the same entity may have retired the row, or the
        // server may have recorded one while the row could not be retired.
        auto claimTask = claim(*target, row.id);
        // The claim must follow the wait for the turn: made earlier, its check for newer copies
        // could be out of date by the time the row is sent.
        const Claim claimed = co_await std::move(claimTask);
        if (claimed == Claim::superseded) {
            qCInfo(lcSyncPush) << "Outbox row" << row.id
                               << "is older than a save of it recorded since; not sent";
            auto retireOlderCopiesTask = retireOlderCopies(row);
            co_await std::move(retireOlderCopiesTask);
            continue;
        }
        if (claimed == Claim::waitsForNewer) {
            qCInfo(lcSyncPush) << "Outbox row" << row.id
                               << "has a newer copy on its way or in doubt; not sent";
            // The claim returned before changing the status, so the row is still queued; this
            // stores the note that tells why it waits.
            auto holdTask =
                setStatus(row.id, OutboxStatus::queued, std::nullopt, OutboxReplay::newerCopyNote());
            co_await std::move(holdTask);
            ++result.held;
            continue;
        }
        // No status is written here, since whoever settled the row has already stored its state
        // and a write would replace it.
        if (claimed == Claim::gone) {
            qCInfo(lcSyncPush) << "Outbox row" << row.id << "was settled while the pass ran; not sent";
            continue;
        }
        auto replayTask = replay(*target, row, route.school, session);
        const PushOutcome outcome = co_await std::move(replayTask);
        // The outcome is stored before the turn is released, so the next holder of the turn finds
        // this row settled and not still in processing.
        auto recordTask = record(row, outcome);
        co_await std::move(recordTask);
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
        case PushOutcome::Kind::held:
            ++result.held;
            break;
        }
        // Checked after counting, so the row that stops the pass is in the counts too. The rows
        // behind it were not claimed and wait for a later pass.
        if (outcome.stopsPass) {
            result.stoppedOnError = true;
            break;
        }
    }
    co_return result;
}

// Decides, before anything is claimed, whether the row may go now, under which school, and which
// turn it must wait for. A hold carries the note to store on the row.
QCoro::Task<PushWorker::Route> PushWorker::routeOf(const OutboxTarget& target,
                                                   const SyncOutboxTableData& row) {
    DatabaseSession* session = co_await m_database.session();
    Route route;
    // Set before the school check because that check can return early, and a row tied to no school
    // still needs its turn.
    if (target.turn)
        route.turn = target.turn(*session, row);
    const std::optional<QSet<QString>> schools = OutboxTenantGuard::schoolsOf(*session, target, row);
    // Without schools to check there is neither a hold nor a school, so the request goes out bound
    // to no school.
    if (!schools)
        co_return route;
    const std::optional<QString> signedIn = co_await m_client.tenantId();
    route.hold = OutboxTenantGuard::holdReason(*schools, signedIn);
    // Reading the first element needs a set that is not empty, so holdReason has to give a reason
    // for an empty one.
    if (!route.hold)
        route.school = *schools->constBegin();
    co_return route;
}

// Settles rows whose sending was cut off, when it is unknown whether the server got them. Only
// those set aside are counted in the result; those queued again are counted when the pass reaches
// them.
QCoro::Task<int> PushWorker::recoverInterruptedRows() {
    auto selectTask = m_database.select<SyncOutboxTableData>(interruptedRows());
    const QList<SyncOutboxTableData> interrupted = co_await std::move(selectTask);
    int setAside = 0;
    for (const SyncOutboxTableData& row : interrupted) {
        // A save of this process is still waiting for its answer.
        if (WritesOnTheirWay::shared().isSending(row.id))
            continue;
        // A row of an unregistered target has no entry here and takes the second branch: it is
        // queued again, and the pass then holds it with the unknown-target note.
        const OutboxTarget* target = m_targets.find(row.targetEntity);
        // A copy that replaces its entity whole goes again under its own key before any older copy
        // of it can go: the newest values reach the server whatever ended the process.
        if (target && target->sensitive && !target->replacesCopies(row)) {
            qCWarning(lcSyncPush) << "Outbox row" << row.id
                                  << "was interrupted mid-send; set aside for verification";
            auto setStatusTask = setStatus(row.id, OutboxStatus::outcomeUnknown, std::nullopt,
                                           OutboxReplay::interruptedSensitiveNote());
            co_await std::move(setStatusTask);
            ++setAside;
        } else {
            qCInfo(lcSyncPush) << "Outbox row" << row.id << "was interrupted mid-send; queued again";
            // The interrupted send counts as an attempt, so retryCount 0 becomes 1. The row keeps
            // its idempotency key, so the repeat goes out under the same one.
            auto setStatusTask2 =
                setStatus(row.id, OutboxStatus::queued, row.retryCount + 1, OutboxReplay::interruptedNote());
            co_await std::move(setStatusTask2);
        }
    }
    co_return setAside;
}

// Sends one claimed row and turns the answer, or a standard exception thrown on the way, into an
// outcome, so that one row's failure does not end the pass by itself. It settles a delivered row
// itself; the other outcomes are left for record to store.
QCoro::Task<PushOutcome> PushWorker::replay(const OutboxTarget& target, const SyncOutboxTableData& row,
                                            std::optional<QString> school, std::optional<QString> session) {
    PushOutcome outcome;
    // C++ does not allow co_await inside a catch handler, so the handler only sets this flag and
    // the signed-in school is read after the try block.
    bool schoolChanged = false;
    // Lives until this call ends, so a recovery that runs meanwhile sees the row as being sent and
    // does not treat it as interrupted.
    WritesOnTheirWay::Sending sending = WritesOnTheirWay::shared().begin(row.id);
    try {
        RequestOptions request;
        request.method = row.httpMethod.toUpper();
        request.path = OutboxReplay::resolveEndpoint(row.endpoint, m_client.baseUrl());
        setBody(request, row.payloadJson);
        request.headers = {{QByteArrayLiteral("Idempotency-Key"), row.idempotencyKey.toUtf8()}};
        // Copied, not moved, because the school is needed again below if it turns out to have
        // changed; the session is not used again and can be moved.
        request.school = school;
        request.session = std::move(session);
        auto requestTask = m_client.request(std::move(request));
        const ApiResponse response = co_await std::move(requestTask);
        outcome = OutboxReplay::outcomeOfAnswer(response.statusCode);
        if (outcome.kind == PushOutcome::Kind::delivered) {
            // Awaited inside the try: if storing the delivery fails, the last handler replaces the
            // delivered outcome with a failure, and record then stores that.
            auto completeDeliveryTask =
                completeDelivery(target, row, OutboxReplay::remoteIdFrom(answerJson(response.body)));
            co_await std::move(completeDeliveryTask);
        }
    } catch (const SchoolMismatch&) {
        schoolChanged = true;
    } catch (const SignedOut&) {
        // The pass's session ended: the row waits, as it was, for a pass of the session signed in next.
        outcome = OutboxReplay::outcomeOfHold(SignedOut::message);
        // Set after the assignment, which replaces the whole outcome. The rows behind would meet
        // the same ended session, so the pass stops.
        outcome.stopsPass = true;
    } catch (const DioException& error) {
        // Without an answer, the transport's own words mean nothing to the office.
        const std::optional<QString> message =
            error.statusCode() == 0 ? std::optional<QString>(failureMessage(error)) : error.message();
        outcome = OutboxReplay::outcomeOfClientError(error.statusCode(), message);
    } catch (const std::exception& error) {
        // Handlers are tried in order, so this general one has to stay last or it would take the
        // cases above that need their own outcome.
        outcome = OutboxReplay::outcomeOfFailure(QString::fromUtf8(error.what()));
    }
    if (schoolChanged) {
        // The school switched after the row was routed: it waits for its school again.
        const std::optional<QString> signedIn = co_await m_client.tenantId();
        // A missing school becomes an empty string, so the set has exactly one element and reading
        // its first is valid.
        const QSet<QString> rowSchool{school.value_or(QString())};
        // The school may have been switched back by the time it is read, leaving no reason to
        // hold; the row still was not sent, so the other-school note is used.
        outcome = OutboxReplay::outcomeOfHold(
            OutboxTenantGuard::holdReason(rowSchool, signedIn)
                .value_or(OutboxTenantGuard::anotherSchoolNote(*rowSchool.constBegin())));
    }
    co_return outcome;
}

// Settles a delivered row in one transaction, so its changes are stored together or not at all.
// The lambda may capture by reference because the transaction is awaited before this call ends.
QCoro::Task<> PushWorker::completeDelivery(const OutboxTarget& target, const SyncOutboxTableData& row,
                                           std::optional<qint64> remoteId) {
    const OutboxDelivery delivery{remoteId, QDateTime::currentDateTime()};
    const auto deliver = [&target, &row, &delivery](DatabaseSession& session) {
        OutboxAttempt::settleDelivered(session, target, row, delivery);
    };
    auto transactionTask = m_database.transaction(deliver);
    co_await std::move(transactionTask);
}

// Retires the copies that a newer recorded save has made obsolete. A row that is gone or whose
// target is not registered is left alone.
QCoro::Task<> PushWorker::retireOlderCopies(const SyncOutboxTableData& row) {
    const OutboxTargets& targets = m_targets;
    const qint64 id = row.id;
    const auto retire = [&targets, id](DatabaseSession& session) {
        // Read again: a save may have named it with its entity's reference while the pass waited.
        const std::optional<SyncOutboxTableData> current =
            session.selectSingleOrNone<SyncOutboxTableData>(Query{outboxRow(id), {}, {}});
        const OutboxTarget* target = current ? targets.find(current->targetEntity) : nullptr;
        if (target)
            OutboxCopies::retireOlder(session, *target, current->entityLocalId);
    };
    // A failure is only logged: the row was not claimed, so it stays queued for a later pass, and
    // the current pass goes on.
    try {
        auto transactionTask = m_database.transaction(retire);
        co_await std::move(transactionTask);
    } catch (const std::exception& error) {
        qCWarning(lcSyncPush) << "Outbox row" << id
                              << "could not be retired; it is not sent:" << error.what();
    }
}

// Stores the outcome of a row that was claimed. From retryCount 2, a refused or requeued row goes
// to 3 and a held one stays at 2.
QCoro::Task<> PushWorker::record(const SyncOutboxTableData& row, const PushOutcome& outcome) {
    switch (outcome.kind) {
    case PushOutcome::Kind::delivered:
        qCInfo(lcSyncPush) << "Delivered outbox row" << row.id << row.targetEntity;
        // Nothing to write: completeDelivery has already settled the row in its own transaction.
        co_return;
    case PushOutcome::Kind::refused: {
        qCWarning(lcSyncPush) << "Server refused outbox row" << row.id << row.targetEntity;
        auto setStatusTask = setStatus(row.id, OutboxStatus::failed, row.retryCount + 1, outcome.lastError);
        co_await std::move(setStatusTask);
        co_return;
    }
    case PushOutcome::Kind::requeued: {
        qCInfo(lcSyncPush) << "Outbox row" << row.id << "stays queued:" << outcome.lastError;
        // The raised count matters to the next pass: a sensitive row going from 0 to 1 here is
        // then set aside as of unknown outcome, unless replay is allowed or it replaces its
        // copies.
        auto setStatusTask = setStatus(row.id, OutboxStatus::queued, row.retryCount + 1, outcome.lastError);
        co_await std::move(setStatusTask);
        co_return;
    }
    case PushOutcome::Kind::held: {
        qCInfo(lcSyncPush) << "Outbox row" << row.id << "was not sent: its school is no longer signed in";
        // Back to queued, or the next pass would take the row for an interrupted one. The count
        // stays, so a first attempt that never went out does not make a sensitive row look already
        // sent.
        auto setStatusTask = setStatus(row.id, OutboxStatus::queued, std::nullopt, outcome.lastError);
        co_await std::move(setStatusTask);
        co_return;
    }
    }
}

// Moves a queued row to processing, or tells why it must not be sent. The read, the checks and the
// update share one transaction, so they act on one state of the outbox.
QCoro::Task<PushWorker::Claim> PushWorker::claim(const OutboxTarget& target, qint64 id) {
    const auto markProcessing = [&target, id](DatabaseSession& session) {
        const Expr waiting = outboxRow(id) && col::eq(QStringLiteral("status"), OutboxStatus::queued);
        const std::optional<SyncOutboxTableData> current =
            session.selectSingleOrNone<SyncOutboxTableData>(Query{waiting, {}, {}});
        if (!current)
            return Claim::gone;
        // Uses the row as just read, since a save may have changed it after the pass made its
        // list.
        if (target.replacesCopies(*current)) {
            if (OutboxCopies::isSuperseded(session, *current))
                return Claim::superseded;
            if (OutboxCopies::newerCopyOf(session, *current))
                return Claim::waitsForNewer;
        }
        SyncOutboxTableCompanion change;
        change.status = OutboxStatus::processing;
        // The update repeats the queued condition, and only a changed row counts as claimed; zero
        // changed rows means it is no longer waiting.
        return session.update(change, waiting) > 0 ? Claim::claimed : Claim::gone;
    };
    auto transactionTask = m_database.transaction(markProcessing);
    co_return co_await std::move(transactionTask);
}

// Without a retry count or an error, that slot stays unset and the stored value is kept. A null
// error therefore can't clear an older note.
QCoro::Task<> PushWorker::setStatus(qint64 id, QString status, std::optional<qint64> retryCount,
                                    std::optional<QString> lastError) {
    SyncOutboxTableCompanion change;
    change.status = status;
    change.retryCount = retryCount;
    if (lastError)
        change.lastError = std::optional<QString>(*lastError);
    auto updateOutboxRowTask = m_database.updateOutboxRow(id, change);
    co_await std::move(updateOutboxRowTask);
}
