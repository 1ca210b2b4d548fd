#pragma once

#include "core/storage/database/ExamMarksTable.h"
#include "core/storage/database/StudentsTable.h"
#include "core/storage/database/SyncOutboxTable.h"
#include "features/examination/domain/models/ExamStudentRow.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

class AppDatabase;

// Which marks sheet a save or a read is about: one school's schedule with the texts stored beside
// every row.
struct ExamMarksSheet {
    QString tenantId;
    QString examScheduleId;
    QString examTitle;
    QString subjectName;
    QString className;
    QString sectionName;

    bool operator==(const ExamMarksSheet&) const = default;
};

// The examination feature's only access to the local store: it reads a school's stored marks and
// saves a whole marks sheet with the one queued server write that carries it. It never calls the
// backend and never starts a synchronisation.
class ExaminationService final {
public:
    static inline const QString bulkEndpoint = QStringLiteral("/api/v1/examinations/marks/bulk/");
    static inline const QString bulkTarget = QStringLiteral("ExamMarksBulk");

    explicit ExaminationService(AppDatabase& database);
    ExaminationService(const ExaminationService&) = delete;
    ExaminationService& operator=(const ExaminationService&) = delete;

    // The school's rows of the schedule that are not deleted, by roll number, then oldest first, so
    // a reader that keeps the last row per student shows the latest mark. Each row names its student
    // by studentIdOf, also a row stored under the student's local id. Store errors reach the caller.
    QCoro::Task<QList<ExamMarksTableData>> getMarksForSchedule(QString tenantId, QString examScheduleId);

    // The school's local students that are not deleted, in the store's order, for working offline.
    // A sheet keys them by studentIdOf, as the server's lists key them.
    QCoro::Task<QList<StudentsTableData>> getLocalStudents(QString tenantId);

    // Saves the sheet: one row per student (a student already stored for this school and schedule,
    // under its server id or its local id, keeps its row, which is updated) and one queued "ExamMarksBulk"
    // write, in one transaction. The write supersedes the sheet's older copies (OutboxQueue), so it also
    // carries, and stores again, the marks of students only they carried. Before anything is built the rows
    // are checked in order and re-graded in place: the first invalid mark throws StateError ("Invalid marks
    // entered for <name> (<roll>):
    // ...") and a sheet without a school throws StateError; nothing is written then. Returns the batch id
    // (the outbox row's idempotency key). Store errors roll everything back and reach the caller.
    QCoro::Task<QString> saveBulkExamMarks(const ExamMarksSheet& sheet, QList<ExamStudentRow>& rows);

    // The queued write of a saved sheet (by its batch id) while it is still in the outbox; none once
    // it was delivered.
    QCoro::Task<std::optional<SyncOutboxTableData>> queuedWrite(QString batchId);

    // The outbox payload of a sheet: compact JSON, keys in their fixed order, marks as reals.
    static QString payloadJson(const ExamMarksSheet& sheet, const QList<ExamStudentRow>& rows,
                               const QDateTime& savedAt);

private:
    QCoro::Task<QString> commit(ExamMarksSheet sheet, QList<ExamStudentRow> rows, QDateTime savedAt,
                                QString batchId);

    AppDatabase& m_database;
};
