/*
 * Drives repository reads against a fake backend and checks that a 200 answer without usable
 * content ends in an exception. The table-driven test takes a list of paths and a closure from
 * each row, then runs the closure once per bad body, with a new client each time. The closures
 * hide the repository and result types, so one loop serves every row, and results are dropped
 * because only the exception counts. A second test covers reads that span pages, where the first
 * page is good and the second is not.
 */
#include "core/network/PagedReader.h"
#include "core/network/ReadFailure.h"
#include "core/network/WirePage.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/platform/data/repositories/PlatformTenantRepository.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/staff/data/repositories/StaffRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <QTest>
#include <functional>

namespace {

// One read of the client, run to its end against the backend's answers.
using Read = std::function<void(DioClient&)>;

// Wraps a call on a repository into a Read and drops its result type, so that reads returning
// different things fit one test column. With Fees and getReceivablesReport, for instance, the
// closure builds a FeeRemoteRepository on the given client and waits for the report.
template <typename Repository, typename Call> Read readWith(Call call) {
    // The callable is copied into the closure, because the Read sits in a test row and runs long
    // after readWith has returned.
    return [call](DioClient& client) {
        Repository repository(client);
        // The task works on a repository that is local to the closure, so it has to be finished
        // before the closure returns and the repository goes.
        awaitTask(call(repository));
    };
}

// Takes one page through the cursor instead of having the repository gather the students. Being a
// coroutine, it keeps the cursor in its own frame across the co_await. A page of 20 gives 20, an
// empty page 0 and no page -1; none of these passes the test, which accepts only an exception.
QCoro::Task<int> firstStudentPage(StudentRemoteRepository& students) {
    PageCursor pages = students.studentPages({});
    const std::optional<WirePage> page = co_await pages.next();
    co_return page ? int(page->size()) : -1;
}

} // namespace

// Lets a Read travel in a QVariant, which is how the test table stores it and QFETCH hands it
// back. The macro specialises a Qt template, so it stands at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Read)

// Every reader of a list or of figures, answered 200 with a body that holds neither: the read fails
// as an answer that could not be read, never as no records or zero figures.
class ListReadersTest : public QObject {
    Q_OBJECT

private slots:
    // A new reader is covered by adding a row here; the test body needs no change. The row name
    // appears in the test output and tells which reader failed.
    void aSuccessWithoutItsListFails_data() {
        // The values streamed into a row must follow this column order and these exact types, the
        // paths first and then the Read. QFETCH finds them by the names given here.
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<Read>("read");
        using Students = StudentRemoteRepository;
        using Academics = AcademicsRepository;
        using Fees = FeeRemoteRepository;
        using Library = LibraryRemoteRepository;
        using Reports = ReportsRemoteRepository;
        // Paths leave out the /api/v1 prefix, which the test puts in front, so this one is served
        // as /api/v1/students/.
        QTest::newRow("students") << QStringList{"/students/"}
                                  << readWith<Students>([](Students& r) { return r.readStudents({}); });
        // The student list has three entry points on the same address: this one, the plain read
        // above and the cursor below. Each has its own row, so a missing list taken for an empty
        // one shows up in whichever of them does it.
        QTest::newRow("students, every page")
            << QStringList{"/students/"}
            << readWith<Students>([](Students& r) { return r.readAllStudents({}); });
        QTest::newRow("students, page by page")
            << QStringList{"/students/"}
            << readWith<Students>([](Students& r) { return firstStudentPage(r); });
        QTest::newRow("parents") << QStringList{"/parents/"}
                                 << readWith<Students>([](Students& r) { return r.fetchParents({}); });
        QTest::newRow("enrolments") << QStringList{"/students/enrollments/"}
                                    << readWith<Students>([](Students& r) { return r.fetchEnrollments({}); });
        QTest::newRow("staff") << QStringList{"/staff/"}
                               << readWith<StaffRemoteRepository>([](auto& r) { return r.fetchStaff(); });
        QTest::newRow("academic years")
            << QStringList{"/academics/academic-years/"}
            << readWith<Academics>([](Academics& r) { return r.fetchAcademicYearsOrThrow(); });
        QTest::newRow("terms") << QStringList{"/academics/terms/"}
                               << readWith<Academics>([](Academics& r) { return r.fetchTermsOrThrow(); });
        QTest::newRow("periods") << QStringList{"/academics/periods/"}
                                 << readWith<Academics>([](Academics& r) { return r.fetchPeriodsOrThrow(); });
        QTest::newRow("subjects") << QStringList{"/academics/subjects/"}
                                  << readWith<Academics>(
                                         [](Academics& r) { return r.fetchSubjectsOrThrow(); });
        QTest::newRow("classes") << QStringList{"/academics/classes/"}
                                 << readWith<Academics>([](Academics& r) { return r.fetchClassesOrThrow(); });
        QTest::newRow("class subjects")
            << QStringList{"/academics/class-subjects/"} << readWith<Academics>([](Academics& r) {
                   return r.fetchClassSubjectsOrThrow(QStringLiteral("4"));
               });
        QTest::newRow("timetable") << QStringList{"/academics/timetable/"}
                                   << readWith<Academics>(
                                          [](Academics& r) { return r.fetchTimetableEntriesOrThrow(); });
        QTest::newRow("change requests")
            << QStringList{"/academics/change-requests/"}
            << readWith<Academics>([](Academics& r) { return r.fetchChangeRequestsOrThrow(); });
        // Both addresses get the bad body, so neither can supply a list to the reader. Only the
        // first, /teachers/, has to have been asked.
        QTest::newRow("teachers") << QStringList{"/teachers/", "/staff/"}
                                  << readWith<Academics>(
                                         [](Academics& r) { return r.fetchTeachersOrThrow(); });
        QTest::newRow("approvals summary")
            << QStringList{"/academics/approvals/summary/"}
            << readWith<Academics>([](Academics& r) { return r.fetchApprovalsSummaryOrThrow(); });
        QTest::newRow("pending approvals")
            << QStringList{"/academics/approvals/pending/"}
            << readWith<Academics>([](Academics& r) { return r.fetchPendingApprovalItemsOrThrow(); });
        QTest::newRow("register marks")
            << QStringList{"/attendance/students/"} << readWith<AttendanceRemoteRepository>([](auto& r) {
                   return r.fetchStudentAttendance(QStringLiteral("2026-03-02"));
               });
        // With several addresses the order matters: the test looks for a request to the first,
        // here /tenants/branches/, while the others are merely answered in the same way.
        QTest::newRow("campuses") << QStringList{"/tenants/branches/", "/branches/", "/campuses/"}
                                  << readWith<BranchRemoteRepository>(
                                         [](auto& r) { return r.getBranches(); });
        QTest::newRow("invoices") << QStringList{"/fees/invoices/"}
                                  << readWith<Fees>([](Fees& r) { return r.getInvoices({}, {}); });
        QTest::newRow("payments") << QStringList{"/fees/payments/"}
                                  << readWith<Fees>([](Fees& r) { return r.getPayments({}, {}); });
        QTest::newRow("dues") << QStringList{"/finance/reports/receivables/"}
                              << readWith<Fees>([](Fees& r) { return r.getReceivablesReport(); });
        QTest::newRow("financial summary")
            << QStringList{"/finance/reports/summary/"} << readWith<Fees>([](Fees& r) {
                   return r.getFinancialSummaryReport(QStringLiteral("this_month"));
               });
        QTest::newRow("fee collections")
            << QStringList{"/finance/reports/fee-collections/"} << readWith<Fees>([](Fees& r) {
                   return r.getFeeCollectionsReport(QStringLiteral("this_month"));
               });
        QTest::newRow("library copies") << QStringList{"/library/copies/"}
                                        << readWith<Library>([](Library& r) { return r.searchCopies({}); });
        QTest::newRow("library members") << QStringList{"/library/members/"}
                                         << readWith<Library>([](Library& r) { return r.searchMembers({}); });
        QTest::newRow("loans") << QStringList{"/library/issues/"}
                               << readWith<Library>([](Library& r) { return r.getActiveIssues({}); });
        // The same method as in the row above, but the true flag is expected to move the read to
        // the overdue address. The check for a request to the first path would fail if the flag
        // were ignored.
        QTest::newRow("overdue loans")
            << QStringList{"/library/issues/overdue/"}
            << readWith<Library>([](Library& r) { return r.getActiveIssues({}, true); });
        // This read yields figures rather than a list. The same bodies serve, and a dashboard
        // filled with zeros would count as a failure of the test.
        QTest::newRow("library figures")
            << QStringList{"/library/reports/dashboard/"}
            << readWith<Library>([](Library& r) { return r.getDashboardMetrics(); });
        QTest::newRow("fines") << QStringList{"/library/fines/"}
                               << readWith<Library>([](Library& r) { return r.getFines(); });
        QTest::newRow("notifications")
            << QStringList{"/notifications/"}
            << readWith<NotificationsRemoteRepository>([](auto& r) { return r.fetchNotifications(); });
        QTest::newRow("announcements")
            << QStringList{"/notifications/announcements/"}
            << readWith<NotificationsRemoteRepository>([](auto& r) { return r.fetchAnnouncements(); });
        QTest::newRow("applications")
            << QStringList{"/admin/registrations/"}
            << readWith<Reports>([](Reports& r) { return r.getRecentApplications(5); });
        QTest::newRow("audit entries")
            << QStringList{"/audit/"}
            << readWith<Reports>([](Reports& r) { return r.getRecentPlatformAuditLogs(6); });
        QTest::newRow("student report") << QStringList{"/reports/students/"}
                                        << readWith<Reports>([](Reports& r) { return r.getStudentReport(); });
        QTest::newRow("attendance report")
            << QStringList{"/reports/attendance/"}
            << readWith<Reports>([](Reports& r) { return r.getAttendanceReport(); });
        QTest::newRow("fee report") << QStringList{"/reports/fees/"}
                                    << readWith<Reports>([](Reports& r) { return r.getFeeReport(); });
        QTest::newRow("tenants") << QStringList{"/subscriptions/platform/tenants/"}
                                 << readWith<PlatformTenantRepository>(
                                        [](auto& r) { return r.fetchPlatformTenants(); });
    }
    // Runs once per row and, inside it, once per body. A failed check returns from the function at
    // once, so the bodies after it are not tried for that row.
    void aSuccessWithoutItsListFails() {
        QFETCH(QStringList, paths);
        QFETCH(Read, read);
        // Three ways to hold no list: an object with other content, the expected key with a null
        // value, and a body with nothing in it. Each is sent with status 200, so the status alone
        // cannot tell the reader that something is wrong.
        for (const QByteArray& body : {QByteArrayLiteral(R"({"detail": "Try again later."})"),
                                      QByteArrayLiteral(R"({"results": null})"), QByteArrayLiteral("")}) {
            // A new backend for each body starts with an empty request log, so the last check
            // cannot be met by a request from an earlier round.
            BackendClient f;
            for (const QString& path : paths)
                f.backend.on("GET", QStringLiteral("/api/v1") + path, FakeResponse::json(200, body));
            // The exception is kept whatever its type, and its meaning is judged afterwards. A
            // read that returns normally leaves this null, which the first check below reports.
            std::exception_ptr failure;
            try {
                read(f.client);
            } catch (...) {
                failure = std::current_exception();
            }
            // The body is passed as the message, so a failure shows which answer was wrongly
            // accepted.
            QVERIFY2(failure, body.constData());
            // The kind matters as much as the failure itself: an error of another kind, such as
            // one from the local store, would not show that the answer was found unreadable.
            QCOMPARE(ReadFailure::of(failure).kind, ReadFailureKind::Unreadable);
            // Ties the failure to the row's address. For the teachers row this looks for a GET to
            // /api/v1/teachers/.
            QVERIFY(!f.backend.requestsTo("GET", QStringLiteral("/api/v1") + paths.first()).isEmpty());
        }
    }

    // A later page that holds no list fails the whole read rather than ending it short.
    void aLaterPageWithoutItsListFails() {
        BackendClient f;
        const QString path = QStringLiteral("/api/v1/academics/classes/");
        // One handler serves both pages, because the query is not part of the registered path. It
        // tells them apart by the page value: "2" gets the body without a list, anything else the
        // good first page.
        f.backend.on("GET", path, [&f, path](const RecordedRequest& request) {
            if (request.queryValue(QStringLiteral("page")) == QLatin1String("2"))
                return FakeResponse::json(200, R"({"detail": "Try again later."})");
            // The link is built from the backend's own address, so following it leads back to this
            // handler with page=2.
            const QByteArray next = f.backend.url(path).toUtf8() + "?page=2";
            return FakeResponse::json(
                200, "{\"results\": [{\"id\": 1, \"name\": \"Grade 7\"}], \"next\": \"" + next + "\"}");
        });
        AcademicsRepository academics(f.client);
        // The first page holds a valid class, so returning that one record would look like
        // success. The exception shows that it is not handed out as the full list.
        QVERIFY_THROWS_EXCEPTION(MalformedListAnswer, awaitTask(academics.fetchClassesOrThrow()));

        // Staff pages come as a bare array with no next link, so the length of a page is what
        // tells the reader to go on. This covers a second way of paging with the same broken
        // second page.
        f.backend.on("GET", QStringLiteral("/api/v1/staff/"), [](const RecordedRequest& request) {
            if (request.queryValue(QStringLiteral("page")) == QLatin1String("2"))
                return FakeResponse::json(200, R"({"detail": "Try again later."})");
            // Builds exactly pageSize records, as a shorter page could be taken for the last and
            // page 2 would never be asked for. The comma goes before each record but the first: a
            // size of 3 would give [{"id":1},{"id":2},{"id":3}].
            QByteArray full = "[";
            for (int i = 0; i < StaffRemoteRepository::pageSize; ++i)
                full += (i ? ",{\"id\":" : "{\"id\":") + QByteArray::number(i + 1) + "}";
            return FakeResponse::json(200, full + "]");
        });
        StaffRemoteRepository staff(f.client);
        QVERIFY_THROWS_EXCEPTION(MalformedListAnswer, awaitTask(staff.fetchStaff()));
    }
};

// Runs with a core application and no widgets, which is enough for the event loop that the awaited
// requests need.
QTEST_GUILESS_MAIN(ListReadersTest)
#include "tst_ListReaders.moc"
