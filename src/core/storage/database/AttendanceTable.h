#pragma once

#include "core/storage/database/Table.h"

// One attendance mark: a student's status on one day.
struct AttendanceTableData : RowMethods<AttendanceTableData>, SyncedRowFields {
    QString studentLocalId;
    QDateTime attendanceDate;
    QString status;
    std::optional<QString> remarks;

    bool operator==(const AttendanceTableData&) const = default;
};

struct AttendanceTableCompanion : CompanionMethods<AttendanceTableCompanion, AttendanceTableData>,
                                  SyncedCompanionFields {
    using Row = AttendanceTableData;
    std::optional<QString> studentLocalId;
    std::optional<QDateTime> attendanceDate;
    std::optional<QString> status;
    std::optional<std::optional<QString>> remarks;
    std::optional<qint64> rowid;

    // A new mark; the optional slots stay absent until the caller sets them.
    static AttendanceTableCompanion insert(QString localId, QString tenantId, QString studentLocalId,
                                           QDateTime attendanceDate, QString status);

    bool operator==(const AttendanceTableCompanion&) const = default;
};

template <> struct TableSchema<AttendanceTableData> {
    using Row = AttendanceTableData;
    using Companion = AttendanceTableCompanion;
    static constexpr const char* tableName = "attendance_table";
    static constexpr const char* rowTypeName = "AttendanceTableData";
    static constexpr const char* companionTypeName = "AttendanceTableCompanion";
    static constexpr const char* primaryKey = "local_id";
    static constexpr int order = 2;
    static constexpr bool hasRowid = true;
    static constexpr auto columns = std::make_tuple(
        column(&Row::localId, "local_id", "localId"), column(&Row::remoteId, "remote_id", "remoteId"),
        column(&Row::tenantId, "tenant_id", "tenantId"),
        column(&Row::studentLocalId, "student_local_id", "studentLocalId"),
        column(&Row::attendanceDate, "attendance_date", "attendanceDate"),
        column(&Row::status, "status", "status"), column(&Row::remarks, "remarks", "remarks"),
        column(&Row::syncStatus, "sync_status", "syncStatus", "'pending_insert'"),
        column(&Row::updatedAt, "updated_at", "updatedAt", currentTimeDefault),
        column(&Row::lastSyncedAt, "last_synced_at", "lastSyncedAt"),
        column(&Row::isDeleted, "is_deleted", "isDeleted", "0", isDeletedCheck));
    static constexpr auto companionFields = std::make_tuple(
        &Companion::localId, &Companion::remoteId, &Companion::tenantId, &Companion::studentLocalId,
        &Companion::attendanceDate, &Companion::status, &Companion::remarks, &Companion::syncStatus,
        &Companion::updatedAt, &Companion::lastSyncedAt, &Companion::isDeleted);
};

using AttendanceTable = Table<AttendanceTableData>;

// Every field is a Qt value type or a std::optional of one, so rows may be moved in memory as bytes;
// a list of rows then grows by reallocation instead of moving each row.
Q_DECLARE_TYPEINFO(AttendanceTableData, Q_RELOCATABLE_TYPE);
