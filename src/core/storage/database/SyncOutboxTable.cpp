/*
 * Builds the change-set that queues one server write, refusing a bad endpoint before anything is
 * filled in.
 */
#include "core/storage/database/SyncOutboxTable.h"

#include "core/network/ApiPath.h"
#include "core/storage/database/StoreException.h"

// All five parameters are QStrings, so swapped arguments would still compile; their order differs
// from that of the fields.
SyncOutboxTableCompanion SyncOutboxTableCompanion::insert(QString endpoint, QString entityLocalId,
                                                          QString idempotencyKey, QString payloadJson,
                                                          QString targetEntity) {
    if (!isPathBelowApiRoot(endpoint))
        throw InvalidDataException(QStringLiteral("An outbox endpoint must be a path below the API root: ") +
                                   endpoint);
    SyncOutboxTableCompanion companion;
    companion.idempotencyKey = std::move(idempotencyKey);
    companion.endpoint = std::move(endpoint);
    companion.httpMethod = QStringLiteral("POST");
    companion.targetEntity = std::move(targetEntity);
    companion.entityLocalId = std::move(entityLocalId);
    companion.payloadJson = std::move(payloadJson);
    // The slots not set here, such as id, retryCount and createdAt, stay absent from the
    // change-set.
    companion.status = OutboxStatus::queued;
    return companion;
}
