/*
 * Maps fee_receipts_table to a row struct, a change-set of optional fields and the schema from
 * which DatabaseSession builds its SQL. No factory for new rows is declared here, so a caller
 * fills the change-set field by field. What it leaves absent is left out of the INSERT and falls
 * to the column's default.
 */
#pragma once

#include "core/storage/database/Table.h"

// A copy of one fee receipt the server issued.
struct FeeReceiptsTableData : RowMethods<FeeReceiptsTableData>, SyncedRowFields {
    QString receiptNumber;
    QString studentLocalId;
    double amountPaid = 0;
    QString paymentMode;
    QDateTime paymentDate;
    QString cashierUsername;

    // Covers the inherited fields too, so two copies that differ only in their sync state are
    // unequal; amountPaid is compared exactly, without a tolerance.
    bool operator==(const FeeReceiptsTableData&) const = default;
};

struct FeeReceiptsTableCompanion : CompanionMethods<FeeReceiptsTableCompanion, FeeReceiptsTableData>,
                                   SyncedCompanionFields {
    using Row = FeeReceiptsTableData;
    std::optional<QString> receiptNumber;
    std::optional<QString> studentLocalId;
    std::optional<double> amountPaid;
    std::optional<QString> paymentMode;
    std::optional<QDateTime> paymentDate;
    std::optional<QString> cashierUsername;
    std::optional<qint64> rowid;

    // Compares presence as well as values: an absent amountPaid differs from one set to 0.
    bool operator==(const FeeReceiptsTableCompanion&) const = default;
};

template <> struct TableSchema<FeeReceiptsTableData> {
    using Row = FeeReceiptsTableData;
    using Companion = FeeReceiptsTableCompanion;
    static constexpr const char* tableName = "fee_receipts_table";
    static constexpr const char* rowTypeName = "FeeReceiptsTableData";
    static constexpr const char* companionTypeName = "FeeReceiptsTableCompanion";
    static constexpr const char* primaryKey = "local_id";
    // Must be unique among the tables; the write listener sees a change to this one as 1 << 3 = 8.
    static constexpr int order = 3;
    static constexpr bool hasRowid = true;
    // The receipt's own columns carry no default text, while an insert with syncStatus absent is
    // stored as 'pending_insert'.
    static constexpr auto columns = std::make_tuple(
        column(&Row::localId, "local_id", "localId"), column(&Row::remoteId, "remote_id", "remoteId"),
        column(&Row::tenantId, "tenant_id", "tenantId"),
        column(&Row::receiptNumber, "receipt_number", "receiptNumber"),
        column(&Row::studentLocalId, "student_local_id", "studentLocalId"),
        column(&Row::amountPaid, "amount_paid", "amountPaid"),
        column(&Row::paymentMode, "payment_mode", "paymentMode"),
        column(&Row::paymentDate, "payment_date", "paymentDate"),
        column(&Row::cashierUsername, "cashier_username", "cashierUsername"),
        column(&Row::syncStatus, "sync_status", "syncStatus", "'pending_insert'"),
        column(&Row::updatedAt, "updated_at", "updatedAt", currentTimeDefault),
        column(&Row::lastSyncedAt, "last_synced_at", "lastSyncedAt"),
        column(&Row::isDeleted, "is_deleted", "isDeleted", "0", isDeletedCheck));
    // Follows the order of columns. For example, a change-set with receiptNumber (bit 3) and
    // amountPaid (bit 5) has the mask 8 + 32 = 40, and update() then sets receipt_number and
    // amount_paid, binding the values in that order.
    static constexpr auto companionFields = std::make_tuple(
        &Companion::localId, &Companion::remoteId, &Companion::tenantId, &Companion::receiptNumber,
        &Companion::studentLocalId, &Companion::amountPaid, &Companion::paymentMode, &Companion::paymentDate,
        &Companion::cashierUsername, &Companion::syncStatus, &Companion::updatedAt, &Companion::lastSyncedAt,
        &Companion::isDeleted);
};

using FeeReceiptsTable = Table<FeeReceiptsTableData>;

// Every field is a Qt value type or a std::optional of one, so rows may be moved in memory as bytes;
// a list of rows then grows by reallocation instead of moving each row.
Q_DECLARE_TYPEINFO(FeeReceiptsTableData, Q_RELOCATABLE_TYPE);
