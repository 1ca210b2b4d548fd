#pragma once

#include "core/storage/database/Table.h"

// One queued server write: the request to send later and its delivery state.
struct SyncOutboxTableData : RowMethods<SyncOutboxTableData> {
    qint64 id = 0;
    QString idempotencyKey;
    QString endpoint;
    QString httpMethod;
    QString targetEntity; // SQL column entity_name
    QString entityLocalId;
    QString payloadJson;
    QString status;
    qint64 retryCount = 0;
    std::optional<QString> lastError;
    QDateTime createdAt;

    bool operator==(const SyncOutboxTableData&) const = default;
};

// Unlike the domain tables' change-sets this one has no rowid slot. id and createdAt are assigned
// by the store at insert; nothing writes them through a change-set.
struct SyncOutboxTableCompanion : CompanionMethods<SyncOutboxTableCompanion, SyncOutboxTableData> {
    using Row = SyncOutboxTableData;
    std::optional<qint64> id;
    std::optional<QString> idempotencyKey;
    std::optional<QString> endpoint;
    std::optional<QString> httpMethod;
    std::optional<QString> targetEntity;
    std::optional<QString> entityLocalId;
    std::optional<QString> payloadJson;
    std::optional<QString> status;
    std::optional<qint64> retryCount;
    std::optional<std::optional<QString>> lastError;
    std::optional<QDateTime> createdAt;

    // The one way to queue a server write: method "POST", status "queued". Throws
    // InvalidDataException when the endpoint is not a path below the API root.
    static SyncOutboxTableCompanion insert(QString endpoint, QString entityLocalId, QString idempotencyKey,
                                           QString payloadJson, QString targetEntity);

    bool operator==(const SyncOutboxTableCompanion&) const = default;
};

template <> struct TableSchema<SyncOutboxTableData> {
    using Row = SyncOutboxTableData;
    using Companion = SyncOutboxTableCompanion;
    static constexpr const char* tableName = "sync_outbox_table";
    static constexpr const char* rowTypeName = "SyncOutboxTableData";
    static constexpr const char* companionTypeName = "SyncOutboxTableCompanion";
    static constexpr const char* primaryKey = "id";
    static constexpr int order = 0;
    static constexpr bool hasRowid = false;
    static constexpr auto columns = std::make_tuple(
        column(&Row::id, "id", "id", nullptr, "PRIMARY KEY AUTOINCREMENT"),
        column(&Row::idempotencyKey, "idempotency_key", "idempotencyKey", nullptr, "UNIQUE"),
        column(&Row::endpoint, "endpoint", "endpoint"), column(&Row::httpMethod, "http_method", "httpMethod"),
        column(&Row::targetEntity, "entity_name", "targetEntity"),
        column(&Row::entityLocalId, "entity_local_id", "entityLocalId"),
        column(&Row::payloadJson, "payload_json", "payloadJson"),
        column(&Row::status, "status", "status", "'queued'"),
        column(&Row::retryCount, "retry_count", "retryCount", "0"),
        column(&Row::lastError, "last_error", "lastError"),
        column(&Row::createdAt, "created_at", "createdAt", currentTimeDefault));
    static constexpr auto companionFields = std::make_tuple(
        &Companion::id, &Companion::idempotencyKey, &Companion::endpoint, &Companion::httpMethod,
        &Companion::targetEntity, &Companion::entityLocalId, &Companion::payloadJson, &Companion::status,
        &Companion::retryCount, &Companion::lastError, &Companion::createdAt);
};

using SyncOutboxTable = Table<SyncOutboxTableData>;

// Every field is a Qt value type or a std::optional of one, so rows may be moved in memory as bytes;
// a list of rows then grows by reallocation instead of moving each row.
Q_DECLARE_TYPEINFO(SyncOutboxTableData, Q_RELOCATABLE_TYPE);

// The outbox statuses.
namespace OutboxStatus {
inline const QString queued = QStringLiteral("queued");
inline const QString processing = QStringLiteral("processing");
inline const QString failed = QStringLiteral("failed");
inline const QString outcomeUnknown = QStringLiteral("outcome_unknown");
} // namespace OutboxStatus
