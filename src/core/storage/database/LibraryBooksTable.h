#pragma once

#include "core/storage/database/Table.h"

// A catalogue entry by barcode. The table has no change-set type.
struct LibraryBooksTableData : RowMethods<LibraryBooksTableData>, SyncedRowFields {
    QString barcode;
    QString title;
    QString author;
    std::optional<QString> isbn;
    std::optional<QString> category;
    qint64 totalCopies = 0;
    qint64 availableCopies = 0;

    bool operator==(const LibraryBooksTableData&) const = default;
};

template <> struct TableSchema<LibraryBooksTableData> {
    using Row = LibraryBooksTableData;
    using Companion = void;
    static constexpr const char* tableName = "library_books_table";
    static constexpr const char* rowTypeName = "LibraryBooksTableData";
    static constexpr const char* primaryKey = "local_id";
    static constexpr int order = 5;
    static constexpr bool hasRowid = true;
    static constexpr auto columns = std::make_tuple(
        column(&Row::localId, "local_id", "localId"), column(&Row::remoteId, "remote_id", "remoteId"),
        column(&Row::tenantId, "tenant_id", "tenantId"),
        column(&Row::barcode, "barcode", "barcode", nullptr, "UNIQUE"), column(&Row::title, "title", "title"),
        column(&Row::author, "author", "author"), column(&Row::isbn, "isbn", "isbn"),
        column(&Row::category, "category", "category"),
        column(&Row::totalCopies, "total_copies", "totalCopies", "1"),
        column(&Row::availableCopies, "available_copies", "availableCopies", "1"),
        column(&Row::syncStatus, "sync_status", "syncStatus", "'synced'"),
        column(&Row::updatedAt, "updated_at", "updatedAt", currentTimeDefault),
        column(&Row::lastSyncedAt, "last_synced_at", "lastSyncedAt"),
        column(&Row::isDeleted, "is_deleted", "isDeleted", "0", isDeletedCheck));
};

using LibraryBooksTable = Table<LibraryBooksTableData>;

// Every field is a Qt value type or a std::optional of one, so rows may be moved in memory as bytes;
// a list of rows then grows by reallocation instead of moving each row.
Q_DECLARE_TYPEINFO(LibraryBooksTableData, Q_RELOCATABLE_TYPE);
