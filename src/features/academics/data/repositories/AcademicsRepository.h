#pragma once

#include "core/network/ApiPath.h"
#include "core/network/ReadToken.h"
#include "features/academics/data/models/AcademicClassModel.h"
#include "features/academics/data/models/AcademicTermModel.h"
#include "features/academics/data/models/AcademicYearModel.h"
#include "features/academics/data/models/ApprovalsSummaryModel.h"
#include "features/academics/data/models/ClassChangeRequestModel.h"
#include "features/academics/data/models/ClassSubjectModel.h"
#include "features/academics/data/models/PendingApprovalItemModel.h"
#include "features/academics/data/models/PeriodModel.h"
#include "features/academics/data/models/SubjectModel.h"
#include "features/academics/data/models/TeacherEntry.h"
#include "features/academics/data/models/TimetableEntryModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

class DioClient;

// The one client of the backend's academic endpoints. It keeps no cache.
//
// Reads let transport failures, time-outs and statuses outside 200..299 through as DioException
// (PagedReadError when a later page fails), so no caller can show a failed read as an empty school.
// A list answer is read by listanswer::records under "results", else "data"; its non-object
// elements are skipped, and a "next" page is read to the end. An answer without its list throws
// MalformedListAnswer.
//
// Writes let every failure reach the caller. Ids enter paths as one encoded segment each; an empty,
// "." or ".." id throws std::invalid_argument before any request. A create answers its record only
// for its success status with an object body, else none; every other write answers true only for
// its success status, false for any other 2xx.
class AcademicsRepository final {
public:
    explicit AcademicsRepository(DioClient& client);

    // --- reads ---
    QCoro::Task<QList<AcademicYearModel>> fetchAcademicYearsOrThrow(ReadToken read = {});
    QCoro::Task<QList<AcademicTermModel>> fetchTermsOrThrow(ReadToken read = {});
    QCoro::Task<QList<PeriodModel>> fetchPeriodsOrThrow(ReadToken read = {});
    QCoro::Task<QList<SubjectModel>> fetchSubjectsOrThrow(ReadToken read = {});
    // "branch" only when `branchId` is given.
    QCoro::Task<QList<AcademicClassModel>> fetchClassesOrThrow(std::optional<qint64> branchId = std::nullopt,
                                                               ReadToken read = {});
    // "branch" when given, then "academic_class" always (empty when `classId` is).
    QCoro::Task<QList<ClassSubjectModel>>
    fetchClassSubjectsOrThrow(QString classId, std::optional<qint64> branchId = std::nullopt,
                              ReadToken read = {});
    // "academic_year", "term", "section", "teacher" in that order, each only when not empty.
    QCoro::Task<QList<TimetableEntryModel>>
    fetchTimetableEntriesOrThrow(QString academicYearId = {}, QString sectionId = {}, QString teacherId = {},
                                 QString termId = {}, ReadToken read = {});
    QCoro::Task<QList<ClassChangeRequestModel>> fetchChangeRequestsOrThrow(ReadToken read = {});
    // "/teachers/", and "/staff/" when that fails or lists no named teacher. Throws when the
    // "/staff/" request it needed failed (its error).
    QCoro::Task<QList<TeacherEntry>> fetchTeachersOrThrow(ReadToken read = {});
    // 200 with an object carrying at least one count: its counts (a count it lacks or cannot read is
    // unknown); any other answer throws.
    QCoro::Task<ApprovalsSummaryModel> fetchApprovalsSummaryOrThrow(ReadToken read = {});
    // 200 with an object: the queue built by pendingApprovalItemsFrom; any other answer throws.
    QCoro::Task<QList<PendingApprovalItemModel>> fetchPendingApprovalItemsOrThrow(ReadToken read = {});

    // The creates answer the record of any success (200 or 201 alike); a success without it raises
    // UnusableWriteAnswer. A retry of the same entries passes the same idempotency key.

    // --- classes and sections ---
    // "branches" only when the list is not empty.
    QCoro::Task<std::optional<AcademicClassModel>> createClass(QString name, QString code, int sequence,
                                                               QList<qint64> branchIds,
                                                               QString idempotencyKey = {});
    // 200.
    QCoro::Task<bool> approveClass(QString classId);
    // 200 or 201. "proposed_name" and "proposed_code" only when not empty, "proposed_sequence" when given.
    QCoro::Task<std::optional<ClassChangeRequestModel>>
    requestClassChange(QString classId, QString message, std::optional<QString> proposedName,
                       std::optional<QString> proposedCode, std::optional<int> proposedSequence);
    // "branch" when given; "room" and "class_teacher" only when not empty.
    QCoro::Task<std::optional<SectionModel>> createSection(QString classId, QString name, QString code,
                                                           int capacity, std::optional<qint64> branchId,
                                                           QString room, QString classTeacher,
                                                           QString idempotencyKey = {});

    // --- subjects and class subjects ---
    // "description" is sent even when empty.
    QCoro::Task<std::optional<SubjectModel>> createSubject(QString name, QString code, QString subjectType,
                                                           QString description, QString idempotencyKey = {});
    // 204 or 200.
    QCoro::Task<bool> deleteSubject(QString subjectId);
    // Exactly the four keys; the teacher is set with assignTeacherToClassSubject.
    QCoro::Task<bool> mapClassSubject(QString classId, QString subjectId, bool isSchoolWide,
                                      bool applyToAllClasses);
    // PATCH, 200.
    QCoro::Task<bool> assignTeacherToClassSubject(QString classSubjectId, QString teacherId);
    // 204 or 200.
    QCoro::Task<bool> deleteClassSubject(QString classSubjectId);

    // --- periods, terms and the timetable ---
    // Times go out as given.
    QCoro::Task<std::optional<PeriodModel>> createPeriod(QString name, QString startTime, QString endTime,
                                                         int sequence, bool isBreak,
                                                         QString idempotencyKey = {});
    QCoro::Task<bool> deletePeriod(QString periodId);
    // "start_date" and "end_date" only when not empty; "is_current" always.
    QCoro::Task<std::optional<AcademicTermModel>> createTerm(QString academicYearId, QString name,
                                                             QString code, int sequence, QString startDate,
                                                             QString endDate, bool isCurrent,
                                                             QString idempotencyKey = {});
    QCoro::Task<bool> deleteTerm(QString termId);
    // "term", "teacher" and "room" only when not empty; `dayOfWeek` 1 (Monday) to 7.
    QCoro::Task<std::optional<TimetableEntryModel>>
    createTimetableEntry(QString academicYearId, QString termId, QString sectionId, QString classSubjectId,
                         QString teacherId, QString room, int dayOfWeek, QString periodId);
    QCoro::Task<bool> deleteTimetableEntry(QString entryId);

    // --- decisions ---
    // The path of a pending item's kind ("section", "building", "room", "department", "class",
    // compared exactly); none for any other kind, "change_request" included.
    static std::optional<QString> kindPath(const QString& kind);
    // 200. An unknown kind answers false without a request.
    QCoro::Task<bool> approveResource(QString kind, QString id);
    // 200, with {"reason": reason}. An unknown kind answers false without a request.
    QCoro::Task<bool> rejectResource(QString kind, QString id, QString reason);
    // 200, with {"review_notes": notes}.
    QCoro::Task<bool> rejectChangeRequest(QString changeRequestId, QString reviewNotes);
    // 200, with {"apply_changes": true, "review_notes": ""}.
    QCoro::Task<bool> resolveChangeRequest(QString changeRequestId);

    // The approvals queue of a pending answer's object: groups "classes", "sections", "buildings",
    // "rooms", "departments", "change_requests" in that order, each only when it is an array, one
    // row per object element. An answer that is no object, or names none of the groups, throws
    // JsonFormatError.
    static QList<PendingApprovalItemModel> pendingApprovalItemsFrom(const nlohmann::ordered_json& body);

private:
    // Every record of a list endpoint, its following pages included.
    QCoro::Task<QList<nlohmann::ordered_json>> readList(QString path, QueryParams query, ReadToken read);
    // The named teachers of one list endpoint; throws like the list reads.
    QCoro::Task<QList<TeacherEntry>> readTeachersAt(QString path, ReadToken read);

    DioClient& m_client;
};
