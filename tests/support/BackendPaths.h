/*
 * Gives each endpoint path one spelling, shared by the code that registers a route on the fake
 * backend and the code that counts what was sent or answered. FakeBackend::on, requestsTo and
 * AnswersTaken::to compare paths with plain equality, so a constant has to match the request to
 * the last character, including the closing slash. Each value starts with "/api/v1", which
 * BackendClient puts in the client's base URL, and leaves out scheme, host, port and query.
 */
#pragma once

#include <QString>

// The backend's paths as the client asks for them, in one place for every test that answers or
// counts them.
namespace backend_path {

// Being inline, each constant is one object for the whole test program, however many sources
// include the header.
inline const QString kAcademicsAcademicYears = QStringLiteral("/api/v1/academics/academic-years/");
inline const QString kAcademicsChangeRequests = QStringLiteral("/api/v1/academics/change-requests/");
inline const QString kAcademicsClassSubjects = QStringLiteral("/api/v1/academics/class-subjects/");
inline const QString kAcademicsClasses = QStringLiteral("/api/v1/academics/classes/");
inline const QString kAcademicsPeriods = QStringLiteral("/api/v1/academics/periods/");
inline const QString kAcademicsTerms = QStringLiteral("/api/v1/academics/terms/");
inline const QString kAcademicsTimetable = QStringLiteral("/api/v1/academics/timetable/");
inline const QString kAdminRegistrations = QStringLiteral("/api/v1/admin/registrations/");
inline const QString kAttendanceBulk = QStringLiteral("/api/v1/attendance/bulk/");
// Matching is by whole path, not by prefix: a route set here does not answer the bulk path below,
// which gets a 404 until it has a route of its own.
inline const QString kAttendanceStudents = QStringLiteral("/api/v1/attendance/students/");
inline const QString kAttendanceStudentsBulk = QStringLiteral("/api/v1/attendance/students/bulk/");
inline const QString kAudit = QStringLiteral("/api/v1/audit/");
inline const QString kBranches = QStringLiteral("/api/v1/branches/");
inline const QString kCampuses = QStringLiteral("/api/v1/campuses/");
// This path and the next have different roots, "examinations" and "exams", so a route or count for
// one misses requests to the other.
inline const QString kExaminationsMarksBulk = QStringLiteral("/api/v1/examinations/marks/bulk/");
inline const QString kExamsBulk = QStringLiteral("/api/v1/exams/bulk/");
inline const QString kFeesInvoices = QStringLiteral("/api/v1/fees/invoices/");
inline const QString kFeesPayments = QStringLiteral("/api/v1/fees/payments/");
inline const QString kFinanceReportsFeeCollections =
    QStringLiteral("/api/v1/finance/reports/fee-collections/");
inline const QString kFinanceReportsReceivables = QStringLiteral("/api/v1/finance/reports/receivables/");
inline const QString kFinanceReportsSummary = QStringLiteral("/api/v1/finance/reports/summary/");
inline const QString kLibraryCopies = QStringLiteral("/api/v1/library/copies/");
inline const QString kLibraryFines = QStringLiteral("/api/v1/library/fines/");
inline const QString kLibraryIssues = QStringLiteral("/api/v1/library/issues/");
// Requests here are not counted under kLibraryIssues, although that path is a prefix of this one.
inline const QString kLibraryIssuesOverdue = QStringLiteral("/api/v1/library/issues/overdue/");
inline const QString kLibraryMembers = QStringLiteral("/api/v1/library/members/");
inline const QString kLibraryReportsDashboard = QStringLiteral("/api/v1/library/reports/dashboard/");
inline const QString kNotifications = QStringLiteral("/api/v1/notifications/");
inline const QString kNotificationsAnnouncements = QStringLiteral("/api/v1/notifications/announcements/");
inline const QString kNotificationsReadAll = QStringLiteral("/api/v1/notifications/read-all/");
inline const QString kNotificationsUnreadCount = QStringLiteral("/api/v1/notifications/unread-count/");
inline const QString kParents = QStringLiteral("/api/v1/parents/");
inline const QString kReportsAttendance = QStringLiteral("/api/v1/reports/attendance/");
inline const QString kReportsDashboard = QStringLiteral("/api/v1/reports/dashboard/");
inline const QString kReportsExport = QStringLiteral("/api/v1/reports/export/");
inline const QString kReportsFees = QStringLiteral("/api/v1/reports/fees/");
inline const QString kReportsStudents = QStringLiteral("/api/v1/reports/students/");
inline const QString kReportsSuperAdmin = QStringLiteral("/api/v1/reports/super-admin/");
inline const QString kStaff = QStringLiteral("/api/v1/staff/");
// The closing slash lets a test append a further segment: kStudents + "7/" gives
// "/api/v1/students/7/", which needs its own route.
inline const QString kStudents = QStringLiteral("/api/v1/students/");
inline const QString kStudentsEnrollments = QStringLiteral("/api/v1/students/enrollments/");
inline const QString kSubscriptionsPlatformTenants =
    QStringLiteral("/api/v1/subscriptions/platform/tenants/");
inline const QString kTeachers = QStringLiteral("/api/v1/teachers/");
// Distinct from kBranches, which has no "tenants" segment; neither stands in for the other.
inline const QString kTenantsBranches = QStringLiteral("/api/v1/tenants/branches/");

} // namespace backend_path
