/*
 * Maps library_circulation_table to a row struct for reads, a change-set for partial writes and
 * the schema that joins them. DatabaseSession selects the columns in schema order and, on a write,
 * names just those whose change-set field is present. A loan can therefore be updated later, for
 * instance when the book comes back, without its other values being read or rewritten.
 */
#pragma once

#include "core/storage/database/Table.h"

// One loan of a book to a student.
struct LibraryCirculationTableData : RowMethods<LibraryCirculationTableData>, SyncedRowFields {
    QString bookBarcode;
    // The title and the student's name are stored in the loan itself, beside the barcode and
    // student id, so a loan can be shown without reading another table.
    QString bookTitle;
    QString studentLocalId;
    QString studentName;
    QString studentAdmissionNumber;
    QDateTime issueDate;
    QDateTime dueDate;
    // Empty while the column is NULL, that is, while no return date has been stored.
    std::optional<QDateTime> returnDate;
    // Starts as an empty string in C++; the 'issued' default belongs to the column and applies to
    // an insert that leaves status absent.
    QString status;

    bool operator==(const LibraryCirculationTableData&) const = default;
};

struct LibraryCirculationTableCompanion
    : CompanionMethods<LibraryCirculationTableCompanion, LibraryCirculationTableData>,
      SyncedCompanionFields {
    using Row = LibraryCirculationTableData;
    std::optional<QString> bookBarcode;
    std::optional<QString> bookTitle;
    std::optional<QString> studentLocalId;
    std::optional<QString> studentName;
    std::optional<QString> studentAdmissionNumber;
    std::optional<QDateTime> issueDate;
    std::optional<QDateTime> dueDate;
    // Two levels: an empty outer optional leaves return_date untouched, while a present outer one
    // with an empty inner one writes NULL and so removes a stored return date.
    std::optional<std::optional<QDateTime>> returnDate;
    std::optional<QString> status;
    std::optional<qint64> rowid;

    bool operator==(const LibraryCirculationTableCompanion&) const = default;
};

template <> struct TableSchema<LibraryCirculationTableData> {
    using Row = LibraryCirculationTableData;
    using Companion = LibraryCirculationTableCompanion;
    static constexpr const char* tableName = "library_circulation_table";
    static constexpr const char* rowTypeName = "LibraryCirculationTableData";
    static constexpr const char* companionTypeName = "LibraryCirculationTableCompanion";
    static constexpr const char* primaryKey = "local_id";
    // Must be unique among the tables, as cached write statements are told apart by it; in the
    // listener's set this table is 1 << 6 = 64.
    static constexpr int order = 6;
    static constexpr bool hasRowid = true;
    static constexpr auto columns = std::make_tuple(
        column(&Row::localId, "local_id", "localId"), column(&Row::remoteId, "remote_id", "remoteId"),
        column(&Row::tenantId, "tenant_id", "tenantId"),
        column(&Row::bookBarcode, "book_barcode", "bookBarcode"),
        column(&Row::bookTitle, "book_title", "bookTitle"),
        column(&Row::studentLocalId, "student_local_id", "studentLocalId"),
        column(&Row::studentName, "student_name", "studentName"),
        column(&Row::studentAdmissionNumber, "student_admission_number", "studentAdmissionNumber"),
        column(&Row::issueDate, "issue_date", "issueDate"), column(&Row::dueDate, "due_date", "dueDate"),
        column(&Row::returnDate, "return_date", "returnDate"),
        column(&Row::status, "status", "status", "'issued'"),
        column(&Row::syncStatus, "sync_status", "syncStatus", "'pending_insert'"),
        column(&Row::updatedAt, "updated_at", "updatedAt", currentTimeDefault),
        column(&Row::lastSyncedAt, "last_synced_at", "lastSyncedAt"),
        column(&Row::isDeleted, "is_deleted", "isDeleted", "0", isDeletedCheck));
    // Has to list the fields in the order of columns. A change-set with returnDate (bit 10) and
    // status (bit 11) gives the mask 1024 + 2048 = 3072, so update() writes "return_date" = ?,
    // "status" = ? and leaves the other columns as they are.
    static constexpr auto companionFields = std::make_tuple(
        &Companion::localId, &Companion::remoteId, &Companion::tenantId, &Companion::bookBarcode,
        &Companion::bookTitle, &Companion::studentLocalId, &Companion::studentName,
        &Companion::studentAdmissionNumber, &Companion::issueDate, &Companion::dueDate,
        &Companion::returnDate, &Companion::status, &Companion::syncStatus, &Companion::updatedAt,
        &Companion::lastSyncedAt, &Companion::isDeleted);
};

using LibraryCirculationTable = Table<LibraryCirculationTableData>;

// Every field is a Qt value type or a std::optional of one, so rows may be moved in memory as bytes;
// a list of rows then grows by reallocation instead of moving each row.
Q_DECLARE_TYPEINFO(LibraryCirculationTableData, Q_RELOCATABLE_TYPE);
