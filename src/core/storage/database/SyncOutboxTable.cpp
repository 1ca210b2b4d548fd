#include "core/storage/database/SyncOutboxTable.h"

SyncOutboxTableCompanion SyncOutboxTableCompanion::insert(QString endpoint, QString entityLocalId,
                                                          QString idempotencyKey, QString payloadJson,
                                                          QString targetEntity) {
    SyncOutboxTableCompanion companion;
    companion.idempotencyKey = std::move(idempotencyKey);
    companion.endpoint = std::move(endpoint);
    companion.httpMethod = QStringLiteral("POST");
    companion.targetEntity = std::move(targetEntity);
    companion.entityLocalId = std::move(entityLocalId);
    companion.payloadJson = std::move(payloadJson);
    companion.status = OutboxStatus::queued;
    return companion;
}
