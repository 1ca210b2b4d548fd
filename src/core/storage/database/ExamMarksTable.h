/*
 * Maps exam_marks_table to C++ in three parts: a row struct for reads, a change-set whose fields
 * are all optional, and a TableSchema specialization that ties both to column names.
 * DatabaseSession builds its SQL from the schema, fills rows from SELECT results and writes just
 * the fields a change-set has present. Identity, tenant and sync fields are inherited from the
 * bases. A new column has to be added to the row, the change-set, columns and companionFields
 * together.
 */
#pragma once

#include "core/storage/database/Table.h"

// One student's marks on one saved marks sheet.
struct ExamMarksTableData : RowMethods<ExamMarksTableData>, SyncedRowFields {
    QString examScheduleId;
    QString examTitle;
    QString subjectName;
    QString className;
    QString sectionName;
    QString studentLocalId;
    QString studentName;
    QString rollNumber;
    double maxMarks = 0;
    // Empty when the column is NULL, which keeps a missing mark apart from a mark of 0.
    std::optional<double> marksObtained;
    QString grade;
    std::optional<QString> remarks;

    bool operator==(const ExamMarksTableData&) const = default;
};

struct ExamMarksTableCompanion : CompanionMethods<ExamMarksTableCompanion, ExamMarksTableData>,
                                 SyncedCompanionFields {
    using Row = ExamMarksTableData;
    std::optional<QString> examScheduleId;
    std::optional<QString> examTitle;
    std::optional<QString> subjectName;
    std::optional<QString> className;
    std::optional<QString> sectionName;
    std::optional<QString> studentLocalId;
    std::optional<QString> studentName;
    std::optional<QString> rollNumber;
    std::optional<double> maxMarks;
    // The outer optional says whether the column is written, the inner one whether the value is
    // NULL. Assigning std::nullopt empties the outer one and leaves the column alone; assigning
    // std::optional<double>{} writes NULL and clears the mark.
    std::optional<std::optional<double>> marksObtained;
    std::optional<QString> grade;
    std::optional<std::optional<QString>> remarks;
    // Not one of the columns below: its presence has a mask bit of its own, and the session names
    // it after the columns in the SQL.
    std::optional<qint64> rowid;

    // A new row of a saved sheet, pending for the server, under the signed-in tenant the caller
    // gives. maxMarks, marksObtained, grade and updatedAt stay absent until the caller sets them.
    static ExamMarksTableCompanion insert(QString localId, QString tenantId, QString examScheduleId,
                                          QString examTitle, QString subjectName, QString className,
                                          QString sectionName, QString studentLocalId, QString studentName,
                                          QString rollNumber);

    bool operator==(const ExamMarksTableCompanion&) const = default;
};

template <> struct TableSchema<ExamMarksTableData> {
    using Row = ExamMarksTableData;
    using Companion = ExamMarksTableCompanion;
    static constexpr const char* tableName = "exam_marks_table";
    static constexpr const char* rowTypeName = "ExamMarksTableData";
    static constexpr const char* companionTypeName = "ExamMarksTableCompanion";
    static constexpr const char* primaryKey = "local_id";
    // Must differ between tables and stay below 32: it is the table's bit in the 32-bit set given
    // to the write listener (here 1 << 4 = 16) and part of the key under which insert and upsert
    // statements are kept.
    static constexpr int order = 4;
    static constexpr bool hasRowid = true;
    // The fourth argument is the default as SQL text, so string defaults carry their own quotes.
    // An insert with maxMarks absent stores 100.0, not the 0 that the row struct starts with.
    static constexpr auto columns = std::make_tuple(
        column(&Row::localId, "local_id", "localId"), column(&Row::remoteId, "remote_id", "remoteId"),
        column(&Row::tenantId, "tenant_id", "tenantId"),
        column(&Row::examScheduleId, "exam_schedule_id", "examScheduleId"),
        column(&Row::examTitle, "exam_title", "examTitle"),
        column(&Row::subjectName, "subject_name", "subjectName"),
        column(&Row::className, "class_name", "className"),
        column(&Row::sectionName, "section_name", "sectionName"),
        column(&Row::studentLocalId, "student_local_id", "studentLocalId"),
        column(&Row::studentName, "student_name", "studentName"),
        column(&Row::rollNumber, "roll_number", "rollNumber"),
        column(&Row::maxMarks, "max_marks", "maxMarks", "100.0"),
        column(&Row::marksObtained, "marks_obtained", "marksObtained"),
        column(&Row::grade, "grade", "grade", "'-'"), column(&Row::remarks, "remarks", "remarks"),
        column(&Row::syncStatus, "sync_status", "syncStatus", "'pending_insert'"),
        column(&Row::updatedAt, "updated_at", "updatedAt", currentTimeDefault),
        column(&Row::lastSyncedAt, "last_synced_at", "lastSyncedAt"),
        column(&Row::isDeleted, "is_deleted", "isDeleted", "0", isDeletedCheck));
    // Same order as columns, because mask bit i stands for column i and values are bound in that
    // order. maxMarks is twelfth in both lists and so has bit 11; swapping two entries here would
    // put values into the wrong columns.
    static constexpr auto companionFields = std::make_tuple(
        &Companion::localId, &Companion::remoteId, &Companion::tenantId, &Companion::examScheduleId,
        &Companion::examTitle, &Companion::subjectName, &Companion::className, &Companion::sectionName,
        &Companion::studentLocalId, &Companion::studentName, &Companion::rollNumber, &Companion::maxMarks,
        &Companion::marksObtained, &Companion::grade, &Companion::remarks, &Companion::syncStatus,
        &Companion::updatedAt, &Companion::lastSyncedAt, &Companion::isDeleted);
};

using ExamMarksTable = Table<ExamMarksTableData>;

// Every field is a Qt value type or a std::optional of one, so rows may be moved in memory as bytes;
// a list of rows then grows by reallocation instead of moving each row.
Q_DECLARE_TYPEINFO(ExamMarksTableData, Q_RELOCATABLE_TYPE);
