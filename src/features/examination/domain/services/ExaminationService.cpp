#include "features/examination/domain/services/ExaminationService.h"

#include "core/errors/StateError.h"
#include "core/storage/database/AppDatabase.h"
#include "core/sync/OutboxQueue.h"
#include "core/utils/Clock.h"
#include "core/utils/IsoDateTime.h"
#include "features/examination/domain/services/ExamMarksOutbox.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

using json = nlohmann::ordered_json;

namespace {
const QString kTenantId = QStringLiteral("tenant_id");
const QString kScheduleId = QStringLiteral("exam_schedule_id");
const QString kIsDeletedColumn = QStringLiteral("is_deleted");
const QString kPendingInsert = QStringLiteral("pending_insert");
const QString kPendingUpdate = QStringLiteral("pending_update");

QString freshUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

Expr scheduleRows(const QString& tenantId, const QString& examScheduleId) {
    return col::eq(kTenantId, tenantId) && col::eq(kScheduleId, examScheduleId) &&
           col::eq(kIsDeletedColumn, false);
}

Query marksQuery(const QString& tenantId, const QString& examScheduleId) {
    return Query{scheduleRows(tenantId, examScheduleId),
                 {{QStringLiteral("roll_number")}, {QStringLiteral("updated_at")}, {QStringLiteral("rowid")}},
                 {}};
}

// Marks stored under a student's local id, before the student had a server id, belong to the id
// the sheet keys the student by now (studentIdOf): rekeyed here, so one student keeps one row.
template <typename Mark> void keyByStudentId(DatabaseSession& session, QList<Mark>& marks) {
    QSet<QString> keys;
    for (const Mark& mark : marks)
        keys.insert(mark.studentLocalId);
    if (keys.isEmpty())
        return;
    Query numbered{col::isInSet(QStringLiteral("local_id"), keys) &&
                       col::isNotNull(QStringLiteral("remote_id")),
                   {},
                   {}};
    QHash<QString, QString> idOfLocal;
    for (const StudentsTableData& student : session.select<StudentsTableData>(numbered))
        idOfLocal.insert(student.localId, studentIdOf(student));
    if (idOfLocal.isEmpty())
        return;
    for (Mark& mark : marks)
        mark.studentLocalId = idOfLocal.value(mark.studentLocalId, mark.studentLocalId);
}

QList<ExamMarksTableData> storedMarks(DatabaseSession& session, const QString& tenantId,
                                      const QString& examScheduleId) {
    QList<ExamMarksTableData> rows = session.select<ExamMarksTableData>(marksQuery(tenantId, examScheduleId));
    keyByStudentId(session, rows);
    return rows;
}

// What a save needs of a stored row. Only these columns are read: a sheet of a thousand students
// would otherwise read, and free again, every stored text of the sheet on each save.
struct StoredMark {
    QString studentLocalId;
    QString localId;
    bool pendingInsert = false;
};

// The stored rows of the sheet by the student they hold; a student stored more than once keeps the
// latest row (the last one in the read order).
QHash<QString, StoredMark> storedMarksByStudent(DatabaseSession& session, const ExamMarksSheet& sheet,
                                                const QList<ExamStudentRow>& rows) {
    QList<StoredMark> found;
    session.selectColumns<ExamMarksTableData>(
        {QStringLiteral("student_local_id"), QStringLiteral("local_id"), QStringLiteral("sync_status")},
        marksQuery(sheet.tenantId, sheet.examScheduleId), [&found](const Statement& row) {
            found.append({row.columnText(0), row.columnText(1),
                          QAnyStringView::equal(QUtf8StringView(row.columnUtf8(2)), kPendingInsert)});
        });
    const auto byStudent = [](const QList<StoredMark>& marks) {
        QHash<QString, StoredMark> stored;
        stored.reserve(marks.size());
        for (const StoredMark& mark : marks)
            stored.insert(mark.studentLocalId, mark);
        return stored;
    };
    QHash<QString, StoredMark> stored = byStudent(found);
    // Only a sheet student without a stored row may have one under its local id.
    if (std::any_of(rows.cbegin(), rows.cend(),
                    [&stored](const ExamStudentRow& row) { return !stored.contains(row.studentLocalId); })) {
        keyByStudentId(session, found);
        stored = byStudent(found);
    }
    return stored;
}

// Writes one row per sheet student: a student stored before for this school and schedule keeps the
// local id of the latest such row (its remote id and the rows of other schools stay as they are),
// so a save never adds a second row for a student. A row not yet seen by the server stays an insert;
// one the server holds becomes an update.
void writeRows(DatabaseSession& session, const ExamMarksSheet& sheet, const QList<ExamStudentRow>& rows,
               const QDateTime& savedAt) {
    const QHash<QString, StoredMark> stored = storedMarksByStudent(session, sheet, rows);
    QHash<QString, QString> freshIds;
    // One change-set serves every row: the sheet's own texts are set once.
    ExamMarksTableCompanion write =
        ExamMarksTableCompanion::insert({}, sheet.tenantId, sheet.examScheduleId, sheet.examTitle,
                                        sheet.subjectName, sheet.className, sheet.sectionName, {}, {}, {});
    write.updatedAt = savedAt;
    for (const ExamStudentRow& row : rows) {
        const auto existing = stored.constFind(row.studentLocalId);
        if (existing != stored.cend())
            write.localId = existing->localId;
        else if (const auto fresh = freshIds.constFind(row.studentLocalId); fresh != freshIds.cend())
            write.localId = *fresh;
        else
            write.localId = freshIds[row.studentLocalId] = freshUuid();
        write.syncStatus =
            existing == stored.cend() || existing->pendingInsert ? kPendingInsert : kPendingUpdate;
        write.studentLocalId = row.studentLocalId;
        write.studentName = row.studentName;
        write.rollNumber = row.rollNumber;
        write.maxMarks = row.maxMarks;
        write.marksObtained = std::optional<double>(row.marksObtained);
        write.grade = row.grade;
        session.insertOrUpdate(write);
    }
}
} // namespace

ExaminationService::ExaminationService(AppDatabase& database)
    : m_database(database) {}

QCoro::Task<QList<ExamMarksTableData>> ExaminationService::getMarksForSchedule(QString tenantId,
                                                                               QString examScheduleId) {
    return m_database.transaction([tenantId, examScheduleId](DatabaseSession& session) {
        return storedMarks(session, tenantId, examScheduleId);
    });
}

QCoro::Task<QList<StudentsTableData>> ExaminationService::getLocalStudents(QString tenantId) {
    Query query{
        col::eq(kTenantId, tenantId) && col::eq(kIsDeletedColumn, false), {{QStringLiteral("rowid")}}, {}};
    return m_database.select<StudentsTableData>(query);
}

QCoro::Task<QString> ExaminationService::saveBulkExamMarks(const ExamMarksSheet& sheet,
                                                           QList<ExamStudentRow>& rows) {
    for (ExamStudentRow& row : rows) {
        if (const std::optional<QString> error = row.validationError())
            throw StateError(QStringLiteral("Invalid marks entered for %1 (%2): %3")
                                 .arg(row.studentName, row.rollNumber, *error));
        row.calculateGrade();
    }
    // Marks of an unknown school could reach another school's sheet or server account.
    if (sheet.tenantId.trimmed().isEmpty())
        throw StateError(QStringLiteral("No school is signed in."));
    return commit(sheet, rows, Clock::now(), freshUuid());
}

QCoro::Task<QString> ExaminationService::commit(ExamMarksSheet sheet, QList<ExamStudentRow> rows,
                                                QDateTime savedAt, QString batchId) {
    const auto write = [&](DatabaseSession& session) {
        const QString reference = ExamMarksOutbox::sheetReference(sheet.tenantId, sheet.examScheduleId);
        // This copy supersedes every older copy of the sheet: students only they carry go with it,
        // so none of their marks is lost with them.
        QSet<QString> carried;
        carried.reserve(rows.size());
        for (const ExamStudentRow& row : rows)
            carried.insert(row.studentLocalId);
        QList<ExamStudentRow> whole = rows;
        whole.append(
            ExamMarksOutbox::linesOnlyIn(OutboxQueue::olderCopies(session, bulkTarget, reference), carried));
        writeRows(session, sheet, whole, savedAt);
        // The push sends the sheet only under this school; an empty sheet names no row to tell it.
        OutboxQueue::put(session, ExamMarksOutbox::examMarksSheetTarget(),
                         SyncOutboxTableCompanion::insert(bulkEndpoint, reference, batchId,
                                                          payloadJson(sheet, whole, savedAt), bulkTarget),
                         sheet.tenantId);
    };
    QCoro::Task<> writing = m_database.transaction(write);
    co_await std::move(writing);
    co_return batchId;
}

QCoro::Task<std::optional<SyncOutboxTableData>> ExaminationService::queuedWrite(QString batchId) {
    return m_database.selectSingleOrNone<SyncOutboxTableData>(
        Query{col::eq(QStringLiteral("idempotency_key"), batchId), {}, {}});
}

QString ExaminationService::payloadJson(const ExamMarksSheet& sheet, const QList<ExamStudentRow>& rows,
                                        const QDateTime& savedAt) {
    // Members are reserved and appended: a member is not nothrow-movable, so every growth of an
    // object would copy the members so far, and each name is known to be new.
    json marks = json::array();
    marks.get_ref<json::array_t&>().reserve(static_cast<std::size_t>(rows.size()));
    for (const ExamStudentRow& row : rows) {
        json mark(json::value_t::object);
        json::object_t& members = mark.get_ref<json::object_t&>();
        members.reserve(6);
        members.emplace_back("student_local_id", row.studentLocalId.toStdString());
        members.emplace_back("student_name", row.studentName.toStdString());
        members.emplace_back("roll_number", row.rollNumber.toStdString());
        members.emplace_back("max_marks", row.maxMarks);
        members.emplace_back("marks_obtained", row.marksObtained ? json(*row.marksObtained) : json(nullptr));
        members.emplace_back("grade", row.grade.toStdString());
        marks.push_back(std::move(mark));
    }
    json payload = json::object();
    payload["exam_schedule_id"] = sheet.examScheduleId.toStdString();
    payload["exam_title"] = sheet.examTitle.toStdString();
    payload["subject_name"] = sheet.subjectName.toStdString();
    payload["class_name"] = sheet.className.toStdString();
    payload["section_name"] = sheet.sectionName.toStdString();
    payload["timestamp"] = formatIsoDateTime(savedAt.toLocalTime()).toStdString();
    payload["marks"] = std::move(marks);
    return QString::fromStdString(payload.dump());
}
