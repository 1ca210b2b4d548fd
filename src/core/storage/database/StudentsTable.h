#pragma once

#include "core/storage/database/Table.h"

struct StudentsTableCompanion;

// One student known to this device; rows come from the server only.
struct StudentsTableData : RowMethods<StudentsTableData>, SyncedRowFields {
    QString admissionNumber;
    QString firstName;
    QString lastName;
    QString gender;
    std::optional<QDateTime> dateOfBirth;
    QString className;
    QString sectionName;
    QString parentContact;
    std::optional<QString> photoPath;

    bool operator==(const StudentsTableData&) const = default;
};

// A write to students_table: each slot absent (std::nullopt) or present; nullable columns hold
// std::optional values, so `remoteId = std::optional<qint64>()` is a present null.
struct StudentsTableCompanion : CompanionMethods<StudentsTableCompanion, StudentsTableData>,
                                SyncedCompanionFields {
    using Row = StudentsTableData;
    std::optional<QString> admissionNumber;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> gender;
    std::optional<std::optional<QDateTime>> dateOfBirth;
    std::optional<QString> className;
    std::optional<QString> sectionName;
    std::optional<QString> parentContact;
    std::optional<std::optional<QString>> photoPath;
    std::optional<qint64> rowid;

    bool operator==(const StudentsTableCompanion&) const = default;
};

template <> struct TableSchema<StudentsTableData> {
    using Row = StudentsTableData;
    using Companion = StudentsTableCompanion;
    static constexpr const char* tableName = "students_table";
    static constexpr const char* rowTypeName = "StudentsTableData";
    static constexpr const char* companionTypeName = "StudentsTableCompanion";
    static constexpr const char* primaryKey = "local_id";
    static constexpr int order = 1;
    static constexpr bool hasRowid = true;
    static constexpr auto columns = std::make_tuple(
        column(&Row::localId, "local_id", "localId"), column(&Row::remoteId, "remote_id", "remoteId"),
        column(&Row::tenantId, "tenant_id", "tenantId"),
        column(&Row::admissionNumber, "admission_number", "admissionNumber"),
        column(&Row::firstName, "first_name", "firstName"), column(&Row::lastName, "last_name", "lastName"),
        column(&Row::gender, "gender", "gender"), column(&Row::dateOfBirth, "date_of_birth", "dateOfBirth"),
        column(&Row::className, "class_name", "className"),
        column(&Row::sectionName, "section_name", "sectionName"),
        column(&Row::parentContact, "parent_contact", "parentContact"),
        column(&Row::photoPath, "photo_path", "photoPath"),
        column(&Row::syncStatus, "sync_status", "syncStatus", "'synced'"),
        column(&Row::updatedAt, "updated_at", "updatedAt", currentTimeDefault),
        column(&Row::lastSyncedAt, "last_synced_at", "lastSyncedAt"),
        column(&Row::isDeleted, "is_deleted", "isDeleted", "0", isDeletedCheck));
    static constexpr auto companionFields = std::make_tuple(
        &Companion::localId, &Companion::remoteId, &Companion::tenantId, &Companion::admissionNumber,
        &Companion::firstName, &Companion::lastName, &Companion::gender, &Companion::dateOfBirth,
        &Companion::className, &Companion::sectionName, &Companion::parentContact, &Companion::photoPath,
        &Companion::syncStatus, &Companion::updatedAt, &Companion::lastSyncedAt, &Companion::isDeleted);
};

using StudentsTable = Table<StudentsTableData>;

// The id a page gives a local student: the server's id (as text, as the server's own lists give it)
// once the student has one, else the local id. Pages that read students from the server or from
// this store then key the same pupil alike.
inline QString studentIdOf(const StudentsTableData& row) {
    return row.remoteId ? QString::number(*row.remoteId) : row.localId;
}

// Every field is a Qt value type or a std::optional of one, so rows may be moved in memory as bytes;
// a list of rows then grows by reallocation instead of moving each row.
Q_DECLARE_TYPEINFO(StudentsTableData, Q_RELOCATABLE_TYPE);
