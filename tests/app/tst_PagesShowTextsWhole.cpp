#include "app/PageServices.h"
#include "app/SchoolSwitchFixture.h"
#include "app/widgets/shell/DesktopShell.h"
#include "app/widgets/shell/SchoolErpSidebar.h"
#include "app/widgets/shell/ShellFixture.h"
#include "app/widgets/shell/SidebarModel.h"
#include "app/widgets/shell/SuperAdminSidebar.h"
#include "core/navigation/PlatformModeController.h"
#include "core/network/ReadState.h"
#include "core/platform/QtGlobalKeyHook.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/timetable/TimetablePage.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/presentation/AttendancePage.h"
#include "features/dashboard/presentation/ActivityCard.h"
#include "features/dashboard/presentation/DashboardPage.h"
#include "features/dashboard/services/DashboardReads.h"
#include "features/examination/domain/services/ExaminationService.h"
#include "features/examination/presentation/MarksEntryPage.h"
#include "features/examination/presentation/MarksSheetModel.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/presentation/ReceiptPrintingService.h"
#include "features/fees/services/PaymentIntentRegistry.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/presentation/LibraryCirculationPage.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/notifications/presentation/NotificationsPage.h"
#include "features/platform/presentation/PlatformDialogs.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/staff/data/repositories/StaffRemoteRepository.h"
#include "features/staff/presentation/StaffPage.h"
#include "features/students/data/repositories/StudentLocalRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "features/students/presentation/StudentsPage.h"
#include "support/PaintedTexts.h"
#include "support/StudentClasses.h"
#include "support/TextFit.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/CustomWindowTitleBar.h"
#include "ui/widgets/FigureValue.h"
#include "ui/widgets/FramelessWindow.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/OverlayDialog.h"
#include "ui/widgets/ProgressRing.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <array>

using Json = nlohmann::ordered_json;

namespace {

// One module with long real-world data: the routes it reads, how it opens, and a text it shows
// once its data is in (or, for figures painted on cards, a test of its own).
struct PageCase {
    std::function<void(SchoolSwitchFixture&)> serve;
    std::function<QWidget*(QWidget* window)> open;
    QString loaded;
    std::function<bool(QWidget& page)> ready = {};
    // Opens the page's main write dialog, whose texts are checked too.
    std::function<void(QWidget& page)> openDialog = {};
    // Cards whose figures the server does not give here: each must be seen, and show no figure.
    QStringList unknownFigures = {};
    // Texts that would claim what the server did not say (a zero for a failed read, a made-up value).
    QStringList untrueTexts = {};
    // Further sheets the page opens, each by name, checked as the page is.
    QList<std::pair<QString, std::function<void(QWidget& page)>>> dialogs = {};
};

using Answer = SchoolSwitchFixture::Answer;

Answer rows(int count, std::function<Json(int)> row) {
    return [count, row](const std::string&) {
        Json list = Json::array();
        for (int i = 1; i <= count; ++i)
            list.push_back(row(i));
        return list;
    };
}

Answer fixed(Json answer) {
    return [answer](const std::string&) { return answer; };
}

std::string n(int i) {
    return std::to_string(i);
}

// Names as long as a school office meets them, with the ampersands they carry.
const std::string kLongName = "Muhammad Abdullah Rehman-Siddiqui";
const std::string kLongClass = "Grade 10 Sciences & Mathematics";

Json longClasses() {
    Json classes = Json::array();
    for (int i = 1; i <= 4; ++i)
        classes.push_back({{"id", "c" + n(i)},
                           {"name", kLongClass + " " + n(i)},
                           {"sections", Json::array({{{"id", "c" + n(i) + "a"}, {"name", "Section A & B"}},
                                                     {{"id", "c" + n(i) + "b"}, {"name", "Blue"}}})}});
    return classes;
}

Json student(int i) {
    return {{"id", 1000 + i},
            {"admission_number", "ADM-2026-" + n(10000 + i)},
            {"full_name", kLongName + " " + n(i)},
            {"first_name", kLongName},
            {"last_name", n(i)},
            {"current_class", kLongClass + " 1"},
            {"section_name", "Section A & B"},
            {"status", i % 3 == 0 ? "graduated" : "active"}};
}

PageCase dashboard() {
    return {[](SchoolSwitchFixture& f) {
                f.provide<ReportsRemoteRepository>();
                f.serve(
                    "/api/v1/reports/students/",
                    fixed({{"total_students", 10040}, {"active_students", 9876}, {"classes_count", 312}}));
                f.serve("/api/v1/reports/attendance/",
                        fixed({{"attendance_rate", 93.5}, {"present_count", 9388}, {"absent_count", 652}}));
                // A report the server cannot give: its card says why, and shows no figure.
                f.backend.on("GET", QStringLiteral("/api/v1/reports/fees/"), FakeResponse::json(500, "{}"));
            },
            [](QWidget* window) { return new DashboardPage(window); },
            QString(),
            [](QWidget& page) {
                const DashboardPage& dashboard = static_cast<DashboardPage&>(page);
                return dashboard.reads().studentReport().isKnown() && !dashboard.reads().isLoading();
            },
            {},
            {QStringLiteral("Fee Collection")},
            {QStringLiteral("0.0%"), QStringLiteral("PKR 0 Collected · 0 Overdue")}};
}

// Registration applications in every status a server gives them, with long names.
Json application(int i) {
    static const std::array<std::string, 5> statuses = {"SUBMITTED", "UNDER_REVIEW", "NEEDS_INFORMATION",
                                                        "APPROVED", "REJECTED"};
    return {{"id", 300 + i},
            {"application_number", "APP-2026-" + n(100000 + i)},
            {"school_name", kLongClass + " Academy & College " + n(i)},
            {"legal_name", kLongClass + " Educational Trust & Foundation"},
            {"school_type_name", "Higher Secondary"},
            {"operating_model", "MULTI_CAMPUS"},
            {"has_boarding", i % 2 == 0},
            {"hostels_count", 3},
            {"hostel_capacity", 1250},
            {"status", statuses[i % statuses.size()]},
            {"applicant_name", kLongName},
            {"designation", "Principal & Chief Executive"},
            {"applicant_email", "rehman.siddiqui.principal" + n(i) + "@example-academy.edu.pk"},
            {"phone", "+92 300 1234567"},
            {"address", "Plot 123, Street 45, Sector F-11/3"},
            {"city", "Islamabad"},
            {"province", "Islamabad Capital Territory"},
            {"country", "Pakistan"},
            {"established_year", 1998},
            {"registration_number", "REG-ICT-2026-000123"},
            {"branches_count", 12},
            {"estimated_students", 10040},
            {"estimated_staff", 812},
            {"submitted_at", "2026-12-14T09:00:00Z"}};
}

// Audit entries minutes, hours and days old.
Json auditEntry(int i) {
    static const std::array<int, 4> hoursAgo = {5, 23, 24, 24 * 16};
    return {{"id", 700 + i},
            {"action", i % 2 ? "APPROVE_SCHOOL_REGISTRATION" : "PAYMENT_RECORDED"},
            {"module", "PLATFORM"},
            {"user_name", kLongName},
            {"user_email", "rehman.siddiqui@example.com"},
            {"school_name", kLongClass + " Academy & College"},
            {"object_repr", "Approved & activated school registration " + n(i)},
            {"created_at", QDateTime::currentDateTimeUtc()
                               .addSecs(-3600LL * hoursAgo[i % hoursAgo.size()] - 60 * i)
                               .toString(Qt::ISODate)
                               .toStdString()}};
}

// Change requests in every status the academics workflow gives them.
Json changeRequest(int i) {
    static const std::array<std::string, 4> statuses = {"PENDING", "RESOLVED", "APPLIED", "REJECTED"};
    return {{"id", 900 + i},
            {"academic_class", 40 + i},
            {"academic_class_name", kLongClass + " " + n(i)},
            {"branch", 2},
            {"branch_name", "North Campus & Junior Wing"},
            {"requested_by_name", kLongName},
            {"message", "Rename the section and move it to the science block & lab wing"},
            {"status", statuses[i % statuses.size()]}};
}

// Clicks the link of the platform view's activity card titled `title`.
void openActivity(QWidget& page, const QString& title) {
    for (ActivityCard* card : page.findChildren<ActivityCard*>()) {
        for (const QLabel* label : card->findChildren<QLabel*>()) {
            if (label->text() == title) {
                card->link()->click();
                return;
            }
        }
    }
    QFAIL(qPrintable(QStringLiteral("no activity card \"%1\"").arg(title)));
}

// The operator's view of the platform: its counters, the latest applications and audit entries,
// and the dialogs it opens.
PageCase platform() {
    PageCase subject;
    subject.serve = [](SchoolSwitchFixture& f) {
        PlatformModeController::setPlatformMode(true);
        f.provide<ReportsRemoteRepository>();
        f.provide<AcademicsRepository>();
        f.serve("/api/v1/reports/super-admin/",
                fixed({{"schools", {{"total", 10040}, {"active", 9876}, {"dormant", 120}}},
                       {"support_tickets", 1234},
                       {"contact_inquiries", 567}}));
        f.serve("/api/v1/admin/registrations/", [](const std::string& school) {
            return Json{{"results", rows(10, application)(school)}};
        });
        f.serve("/api/v1/audit/", [](const std::string& school) {
            return Json{{"results", rows(8, auditEntry)(school)}};
        });
        f.serve("/api/v1/academics/change-requests/", rows(8, changeRequest));
        f.serve("/api/v1/reports/students/", fixed({{"total_students", 10040}}));
        f.serve("/api/v1/reports/attendance/", fixed({{"attendance_rate", 93.5}}));
        f.serve("/api/v1/reports/fees/", fixed({{"collection_rate", 71.2}}));
    };
    subject.open = [](QWidget* window) { return new DashboardPage(window); };
    subject.ready = [](QWidget& page) {
        const DashboardReads& reads = static_cast<DashboardPage&>(page).reads();
        return !reads.isLoading() && !reads.heldApplications().isEmpty() && !reads.heldAuditLogs().isEmpty();
    };
    subject.dialogs = {
        {QStringLiteral("applications"),
         [](QWidget& page) { openActivity(page, QStringLiteral("Recent Applications")); }},
        {QStringLiteral("review"),
         [](QWidget& page) {
             PlatformDialogs::showApplicationReviewDetailDialog(
                 &page, AdminApplicationItem::fromJson(application(2)));
         }},
        {QStringLiteral("audit"),
         [](QWidget& page) { openActivity(page, QStringLiteral("Recent Platform Actions (Audit)")); }},
        {QStringLiteral("change_requests"),
         [](QWidget& page) { PlatformDialogs::showChangeRequestsDialog(&page); }},
        {QStringLiteral("support"),
         [](QWidget& page) { openActivity(page, QStringLiteral("Recent Support Tickets")); }},
        {QStringLiteral("inquiries"),
         [](QWidget& page) { openActivity(page, QStringLiteral("Contact & Sales Inquiries")); }},
    };
    return subject;
}

void serveRegister(SchoolSwitchFixture& f) {
    f.provide<AcademicsRepository>();
    f.provide<StudentRemoteRepository>();
    f.provide<AttendanceRemoteRepository>();
    f.serve("/api/v1/academics/classes/", fixed(longClasses()));
    f.serve("/api/v1/students/", rows(30, student));
}

// A day never taken: its default marks are no count of the day.
PageCase attendance() {
    return {[](SchoolSwitchFixture& f) {
                serveRegister(f);
                f.serve("/api/v1/attendance/students/", fixed(Json::array()));
            },
            [](QWidget* window) { return new AttendancePage(window); },
            QString::fromStdString(kLongName),
            {},
            // The date picker, whose six weeks must all show.
            [](QWidget& page) {
                QTest::mouseClick(static_cast<AttendancePage&>(page).dateChip(), Qt::LeftButton);
            },
            {QStringLiteral("Present: "), QStringLiteral("Absent: "), QStringLiteral("Late: "),
             QStringLiteral("Leave: ")}};
}

// The day's marks cannot be read: the error, and not one figure.
PageCase attendanceUnread() {
    return {[](SchoolSwitchFixture& f) {
                serveRegister(f);
                f.backend.on("GET", QStringLiteral("/api/v1/attendance/students/"),
                             FakeResponse::json(500, R"({"detail":"down"})"));
            },
            [](QWidget* window) { return new AttendancePage(window); },
            {},
            [](QWidget& page) {
                auto& register_ = static_cast<AttendancePage&>(page);
                return register_.currentArea() == register_.errorArea();
            },
            {},
            {QStringLiteral("Total Students: "), QStringLiteral("Present: "), QStringLiteral("Absent: "),
             QStringLiteral("Late: "), QStringLiteral("Leave: ")}};
}

// Offline before any sync stored the class: its students could not be read, and no figure shows.
PageCase attendanceOffline() {
    return {[](SchoolSwitchFixture& f) {
                serveRegister(f);
                f.database = makeTestDatabase(f.keys, f.dir.path());
                AppDatabase* store = f.database.get();
                ServiceLocator& locator = ServiceLocator::instance();
                locator.registerLazySingleton<StudentLocalRepository>(
                    [store] { return std::make_unique<StudentLocalRepository>(*store); });
                locator.registerLazySingleton<AttendanceLocalRepository>(
                    [store] { return std::make_unique<AttendanceLocalRepository>(*store); });
                // The students read gets no answer, as when the connection drops.
                f.backend.on("GET", QStringLiteral("/api/v1/students/"), FakeResponse::dropped());
            },
            [](QWidget* window) { return new AttendancePage(window); },
            {},
            [](QWidget& page) {
                auto& register_ = static_cast<AttendancePage&>(page);
                return register_.currentArea() == register_.errorArea();
            },
            {},
            {QStringLiteral("Total Students: "), QStringLiteral("Present: "), QStringLiteral("Absent: "),
             QStringLiteral("Late: "), QStringLiteral("Leave: ")}};
}

PageCase students() {
    return {[](SchoolSwitchFixture& f) {
                f.provide<StudentRemoteRepository>();
                f.provide<AcademicsRepository>();
                provideStudentClasses();
                f.serve("/api/v1/academics/classes/", fixed(longClasses()));
                f.serve("/api/v1/students/", rows(120, student));
                f.serve("/api/v1/students/enrollments/", rows(120, [](int i) {
                            return Json{{"id", 3000 + i},
                                        {"student", 1000 + i},
                                        {"student_name", kLongName + " " + n(i)},
                                        {"class_name", kLongClass},
                                        {"section_name", "Section A & B"},
                                        {"status", "ACTIVE"}};
                        }));
                f.serve("/api/v1/parents/", rows(120, [](int i) {
                            return Json{{"id", 500 + i},
                                        {"full_name", "Rehman & Siddiqui Family " + n(i)},
                                        {"phone", "+92 300 1234567"},
                                        {"email", "rehman.siddiqui.family" + n(i) + "@example.com"},
                                        {"occupation", "Civil Engineer & Consultant"}};
                        }));
            },
            [](QWidget* window) { return new StudentsPage(0, window); },
            QString::fromStdString(kLongName),
            {},
            [](QWidget& page) { static_cast<StudentsPage&>(page).enrollButton()->click(); }};
}

// The classes as a large school's office sees them: long codes, the campuses of each, one class
// waiting for approval.
Json classesWithCampuses() {
    Json classes = longClasses();
    for (std::size_t i = 0; i < classes.size(); ++i) {
        classes[i]["code"] = "G10-SCI-MATH-" + n(int(i) + 1);
        classes[i]["approval_status"] = i == 1 ? "PENDING" : "APPROVED";
        classes[i]["branches_details"] =
            Json::array({{{"id", 1}, {"name", "North Nazimabad Boys Campus"}},
                         {{"id", 2}, {"name", "Gulshan-e-Iqbal Girls Campus & Junior Section"}}});
    }
    return classes;
}

PageCase classes() {
    return {[](SchoolSwitchFixture& f) {
                f.provide<AcademicsRepository>();
                f.provide<StudentRemoteRepository>();
                f.serve("/api/v1/academics/classes/", fixed(classesWithCampuses()));
                // Some students listed by roll number, the others by admission number.
                f.serve("/api/v1/students/", rows(12, [](int i) {
                            Json listed = student(i);
                            if (i % 2 == 0)
                                listed["roll_number"] = "2026-" + n(100 + i);
                            return listed;
                        }));
                for (const char* path :
                     {"/api/v1/academics/class-subjects/", "/api/v1/academics/subjects/", "/api/v1/teachers/",
                      "/api/v1/academics/periods/", "/api/v1/academics/academic-years/",
                      "/api/v1/academics/terms/", "/api/v1/tenants/branches/", "/api/v1/staff/"})
                    f.serve(path, fixed(Json::array()));
                f.serve("/api/v1/academics/approvals/pending/", fixed(Json::object()));
                f.serve("/api/v1/academics/approvals/summary/", fixed({{"total_pending", 12}}));
            },
            [](QWidget* window) { return new ClassesPage(0, window); },
            QString::fromStdString(kLongClass),
            {},
            {},
            {},
            // The students carry no gender: the roster must not say one.
            {QStringLiteral("Male"), QStringLiteral("Female")}};
}

PageCase timetable() {
    return {[](SchoolSwitchFixture& f) {
                f.provide<AcademicsRepository>();
                f.serve("/api/v1/academics/academic-years/",
                        fixed(Json::array({{{"id", "y1"},
                                            {"name", "2026-2027 Academic Session & Summer School"},
                                            {"is_current", true}}})));
                f.serve("/api/v1/academics/terms/", fixed({{"results", Json::array()}}));
                f.serve("/api/v1/academics/classes/", fixed(longClasses()));
                f.serve("/api/v1/academics/periods/", fixed(Json::array()));
                f.serve("/api/v1/teachers/", rows(3, [](int i) {
                            return Json{{"id", i}, {"first_name", kLongName}, {"last_name", n(i)}};
                        }));
                f.serve("/api/v1/academics/timetable/", rows(5, [](int i) {
                            return Json{{"id", "e" + n(i)},
                                        {"day_of_week", i},
                                        {"period_name", "Period 1"},
                                        {"subject_name", "Advanced Mathematics & Statistics"}};
                        }));
            },
            [](QWidget* window) { return new TimetablePage(window); },
            QStringLiteral("Advanced Mathematics & Statistics")};
}

PageCase notifications() {
    return {[](SchoolSwitchFixture& f) {
                f.provide<NotificationsRemoteRepository>();
                f.serve("/api/v1/notifications/", rows(20, [](int i) {
                            return Json{{"id", "n" + n(i)},
                                        {"title", "Annual Sports & Cultural Gala rescheduled " + n(i)},
                                        {"message", "The gala moves to the main ground & hall."}};
                        }));
                f.serve("/api/v1/notifications/announcements/",
                        fixed({{"results", Json::array({{{"id", "a1"},
                                                         {"title", "Parent & Teacher Meeting"},
                                                         {"message", "Saturday"}}})}}));
            },
            [](QWidget* window) { return new NotificationsPage(window); },
            QStringLiteral("Annual Sports & Cultural Gala rescheduled 1")};
}

// A moment `days` days from now (before it when negative), as the server writes it.
std::string daysFromNow(int days) {
    return QDateTime::currentDateTimeUtc().addDays(days).toString(Qt::ISODate).toStdString();
}

// Open loans as a school's server lists them: issue numbers of a real year's run, long titles and
// loans overdue by days, weeks and months beside loans still in time.
Json loan(int i) {
    static const std::array<std::string, 4> titles = {
        "A Brief History of Time: From the Big Bang to Black Holes",
        "Programming in C++: Principles and Practice Using C++ (Second Edition)",
        "Pride & Prejudice: The Annotated Edition", "War & Peace"};
    static const std::array<int, 5> dueIn = {-11, -16, -123, 7, 0};
    return {{"id", 4000 + i},
            {"issue_number", "ISS-2026-" + n(100000 + i)},
            {"book_copy", 8000 + i},
            {"book_title", titles[i % titles.size()] + " " + n(i)},
            {"accession_number", "ACC-2026-" + n(10000 + i)},
            {"member_number", "MEM-2026-" + n(10000 + i)},
            {"issue_date", daysFromNow(dueIn[i % dueIn.size()] - 14)},
            {"due_date", daysFromNow(dueIn[i % dueIn.size()])},
            {"status", "ISSUED"}};
}

PageCase library() {
    static QtGlobalKeyHook hook;
    return {
        [](SchoolSwitchFixture& f) {
            f.provide<LibraryRemoteRepository>();
            f.serve("/api/v1/library/reports/dashboard/",
                    fixed({{"total_copies", 104000}, {"available_copies", 99870}, {"issued_copies", 4130}}));
            f.serve("/api/v1/library/copies/", rows(20, [](int i) {
                        return Json{{"id", 8000 + i},
                                    {"book_title", "Pride & Prejudice: The Annotated Edition " + n(i)},
                                    {"accession_number", "ACC-2026-" + n(10000 + i)},
                                    {"barcode", "STX-2026-" + n(100000 + i)},
                                    {"shelf_code", "REF-SCI-" + n(i)},
                                    {"status", i % 3 ? "AVAILABLE" : "ISSUED"}};
                    }));
            f.serve("/api/v1/library/members/", fixed(Json::array()));
            f.serve("/api/v1/library/issues/", rows(20, loan));
            f.serve("/api/v1/library/fines/", rows(12, [](int i) {
                        return Json{{"id", 6000 + i},
                                    {"fine_number", "FIN-2026-" + n(100000 + i)},
                                    {"member_number", "MEM-2026-" + n(10000 + i)},
                                    {"fine_type", i % 2 ? "OVERDUE" : "DAMAGE"},
                                    {"payable_amount", 123456.5 * i},
                                    {"status", i % 3 ? "PENDING" : "PAID"},
                                    {"reason", "Returned 123 days late with the cover torn & pages marked"}};
                    }));
        },
        [](QWidget* window) { return new LibraryCirculationPage(&hook, window); },
        QStringLiteral("ISS-2026-100001"),
        {},
        {},
        // The figures answer leaves these out.
        {QStringLiteral("Overdue Loans"), QStringLiteral("Active Members"),
         QStringLiteral("Outstanding Fines")}};
}

PageCase staff() {
    return {[](SchoolSwitchFixture& f) {
                f.provide<StaffRemoteRepository>();
                f.serve("/api/v1/staff/", rows(30, [](int i) {
                            return Json{{"id", i},
                                        {"employee_id", "EMP-2026-" + n(i)},
                                        {"first_name", kLongName},
                                        {"last_name", n(i)},
                                        {"department", "Sciences & Mathematics"},
                                        {"branch_name", "North Campus & Junior Wing"}};
                        }));
            },
            [](QWidget* window) { return new StaffPage(window); }, QString::fromStdString(kLongName)};
}

// One name far longer than the others, as an office meets now and then: it gives way, the numbers
// and dates beside it do not.
std::string feeStudent(int i) {
    return kLongName + (i == 3 ? " Al-Hashimi Qureshi-Farooqui " : " ") + n(i);
}

Json invoice(int i) {
    return {{"id", 9000 + i},
            {"invoice_number", "INV-2026-" + n(100000 + i)},
            {"student_name", feeStudent(i)},
            {"issue_date", "2025-03-05"},
            {"due_date", "2025-03-20"},
            {"total_amount", 1234567.0},
            {"paid_amount", 0.0},
            {"balance", 1234567.0},
            {"status", i % 2 ? "PARTIALLY_PAID" : "OVERDUE"}};
}

// The receivables as a large school's server gives them: tens of millions owed, in every bucket.
Json receivables() {
    Json invoices = Json::array();
    for (int i = 1; i <= 40; ++i)
        invoices.push_back(invoice(i));
    return {{"total_outstanding", 49382680.0}, {"total_overdue", 31250400.5}, {"total_invoices_count", 40},
            {"aging_0_30", 18132279.5},        {"aging_31_60", 9876543.21},   {"aging_61_90", 12345678.9},
            {"aging_over_90", 9028178.39},     {"invoices", invoices}};
}

Json financialSummary() {
    return {{"start_date", "2026-12-01"},         {"end_date", "2026-12-31"},
            {"total_fee_collection", 48765432.1}, {"total_other_income", 1234567.89},
            {"total_expenses", 23456789.0},       {"total_payroll_expenses", 31234567.5},
            {"total_refunds", 345678.9},          {"total_outstanding_receivables", 49382680.0},
            {"total_inflow", 49999999.99},        {"total_outflow", 55037035.4},
            {"net_cash_flow", -5037035.41}};
}

Json feeCollections() {
    return {{"method_breakdown", Json::array({{{"payment_method", "BANK_TRANSFER"},
                                               {"display_name", "Bank Transfer & Online Banking"},
                                               {"total", 38765432.1},
                                               {"count", 10234}},
                                              {{"payment_method", "CASH"},
                                               {"display_name", "Cash"},
                                               {"total", 9999999.99},
                                               {"count", 845}}})}};
}

void serveFeeLists(SchoolSwitchFixture& f) {
    provideFeeDesk(f);
    f.serve("/api/v1/fees/invoices/", rows(40, invoice));
    f.serve("/api/v1/fees/payments/", rows(40, [](int i) {
                return Json{{"id", 7000 + i},
                            {"payment_number", "PAY-2026-" + n(100000 + i)},
                            {"invoice_number", "INV-2026-" + n(100000 + i)},
                            {"student_name", feeStudent(i)},
                            {"amount", 1234567.0},
                            {"payment_date", "2026-03-05T14:30:00"},
                            {"payment_method", "BANK_TRANSFER"},
                            {"status", "COMPLETED"}};
            }));
}

PageCase fees() {
    return {[](SchoolSwitchFixture& f) {
                serveFeeLists(f);
                f.serve("/api/v1/finance/reports/receivables/", fixed(receivables()));
                f.serve("/api/v1/finance/reports/summary/", fixed(financialSummary()));
                f.serve("/api/v1/finance/reports/fee-collections/", fixed(feeCollections()));
            },
            [](QWidget* window) { return new FeesPage(std::chrono::milliseconds(10), window); },
            QStringLiteral("INV-2026-100001"),
            {},
            [](QWidget& page) { static_cast<FeesPage&>(page).collectButton()->click(); }};
}

// The fees page whose reports the server cannot give: no card may read as "nothing owed".
PageCase feesUnread() {
    return {[](SchoolSwitchFixture& f) {
                serveFeeLists(f);
                for (const char* path :
                     {"/api/v1/finance/reports/receivables/", "/api/v1/finance/reports/summary/",
                      "/api/v1/finance/reports/fee-collections/"})
                    f.backend.on("GET", QString::fromLatin1(path), FakeResponse::json(500, "{}"));
            },
            [](QWidget* window) { return new FeesPage(std::chrono::milliseconds(10), window); },
            QStringLiteral("INV-2026-100001"),
            {},
            {},
            {QStringLiteral("Total Outstanding"), QStringLiteral("Total Overdue"),
             QStringLiteral("Aging: 0 - 30 Days"), QStringLiteral("Aging: > 60 Days")},
            {QStringLiteral("No overdue or outstanding invoices reported by backend."),
             QStringLiteral("0 unpaid invoices"), QStringLiteral("PKR 0.00"),
             QStringLiteral("No collections recorded in this period.")}};
}

PageCase exams() {
    return {[](SchoolSwitchFixture& f) {
                provideMarksEntry(f);
                f.serve("/api/v1/academics/classes/", fixed(longClasses()));
                f.serve("/api/v1/academics/class-subjects/", fixed(Json::array()));
                f.serve("/api/v1/students/", rows(30, student));
            },
            [](QWidget* window) { return new MarksEntryPage(window); }, QString::fromStdString(kLongName),
            // Once the sheet is in, the first line gets a mark out of range, so its message shows.
            [](QWidget& page) {
                if (!shows(page, QString::fromStdString(kLongName)))
                    return false;
                auto* grid = page.findChild<QTableView*>(QStringLiteral("marks_grid"));
                const QModelIndex first = grid->model()->index(0, MarksSheetModel::MarksColumn);
                if (first.data().toString() != QLatin1String("105")) {
                    grid->setCurrentIndex(first);
                    grid->edit(first);
                    if (auto* field = grid->findChild<QLineEdit*>()) {
                        field->selectAll();
                        QTest::keyClicks(field, QStringLiteral("105"));
                    }
                }
                return first.data().toString() == QLatin1String("105");
            }};
}

const QMap<QString, std::function<PageCase()>>& pageCases() {
    static const QMap<QString, std::function<PageCase()>> cases{
        {QStringLiteral("attendance"), attendance},
        {QStringLiteral("attendance unread"), attendanceUnread},
        {QStringLiteral("attendance offline"), attendanceOffline},
        {QStringLiteral("classes"), classes},
        {QStringLiteral("dashboard"), dashboard},
        {QStringLiteral("exams"), exams},
        {QStringLiteral("fees"), fees},
        {QStringLiteral("fees unread"), feesUnread},
        {QStringLiteral("library"), library},
        {QStringLiteral("notifications"), notifications},
        {QStringLiteral("platform"), platform},
        {QStringLiteral("staff"), staff},
        {QStringLiteral("students"), students},
        {QStringLiteral("timetable"), timetable},
    };
    return cases;
}

// Whether a progress ring stands in place of content that is still being read.
bool loadingShown(const QWidget& page) {
    for (const ProgressRing* ring : page.findChildren<ProgressRing*>()) {
        if (ring->isVisible())
            return true;
    }
    return false;
}

// A read of the page still on its way, shown with a ring or not (a picker's choices are read
// before the list that shows one).
bool readsRunning(const QWidget& page) {
    for (const ReadStatus* read : page.findChildren<ReadStatus*>()) {
        if (read->isReading())
            return true;
    }
    return loadingShown(page);
}

// The figures and texts `page` shows that `subject` says the server did not give: any digit on a
// card whose figures are unknown (its title excepted), and every untrue text shown in a label or a
// list row. Records the unknown cards seen.
QStringList untrueFigures(const QWidget& page, const PageCase& subject, QSet<QString>& cardsSeen) {
    QStringList untrue;
    static const QRegularExpression digit(QStringLiteral("\\d"));
    for (const QLabel* title : page.findChildren<QLabel*>()) {
        if (!title->isVisible() || !subject.unknownFigures.contains(title->text()))
            continue;
        cardsSeen.insert(title->text());
        for (const QLabel* text : title->parentWidget()->findChildren<QLabel*>()) {
            if (text != title && text->isVisible() && text->text().contains(digit))
                untrue << QStringLiteral("card \"%1\" shows \"%2\"").arg(title->text(), text->text());
        }
    }
    QStringList texts;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->isVisible())
            texts << label->text();
    }
    for (const QAbstractItemView* view : page.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!view->isVisible() || !model)
            continue;
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column)
                texts << model->index(row, column).data().toString();
        }
    }
    for (const QString& text : texts) {
        if (subject.untrueTexts.contains(text))
            untrue << QStringLiteral("shows \"%1\"").arg(text);
    }
    return untrue;
}

// The room a page has inside a window of `window`: the title bar, the header strip and the status
// bar above and below it, the school sidebar beside it.
QSize pageArea(QSize window) {
    return window - QSize(SchoolSidebarModel::kExpandedWidth, CustomWindowTitleBar::kHeight +
                                                                  DesktopShell::kHeaderStripHeight +
                                                                  DesktopShell::kStatusBarHeight);
}

// Everything the layout check finds wrong in `root`: a cut text (rows that read alike once cut and
// a picker's figure included), a picker without its arrow, an '&' shown as a mnemonic, two texts or
// controls over one another, a control its parent clips, a text that does not read on its ground.
QStringList layoutFaults(const QWidget& root) {
    return mnemonicTexts(root) + cutTexts(root) + pickersWithoutArrow(root) + overlappingWidgets(root) +
           clippedWidgets(root) + faintTexts(root);
}

// What a page may say only after a read that succeeded: its empty texts and all-clears.
const QStringList& emptyAndAllClearTexts() {
    static const QStringList texts = {
        QStringLiteral("All approvals and change requests are resolved!"),
        QStringLiteral("All loaded invoices are fully paid."),
        QStringLiteral("All school registration applications have been reviewed and processed."),
        QStringLiteral("All 0 tenants"),
        QStringLiteral("No Class Enrollments Found"),
        QStringLiteral("Class Teacher: TBD"),
        QStringLiteral("No Parents or Guardians Registered"),
        QStringLiteral("No Pending Change Requests"),
        QStringLiteral("No Students Found on Live Cloud Server"),
        QStringLiteral("No academic years"),
        QStringLiteral("No active announcements published"),
        QStringLiteral("No active borrowed books."),
        QStringLiteral("No audit events recorded yet"),
        QStringLiteral("No book copies found."),
        QStringLiteral("No campuses listed for this school"),
        QStringLiteral("No classes scheduled for "),
        QStringLiteral("No collections recorded in this period."),
        QStringLiteral("No curriculum subjects"),
        QStringLiteral("No faculty members registered"),
        QStringLiteral("No fee invoices match the active filters."),
        QStringLiteral("No fines recorded."),
        QStringLiteral("No guardian records currently linked on server."),
        QStringLiteral("No notifications in your inbox"),
        QStringLiteral("No overdue loans found."),
        QStringLiteral("No overdue or outstanding invoices reported by backend."),
        QStringLiteral("No pending applications"),
        QStringLiteral("No periods defined yet"),
        QStringLiteral("No recent inquiries."),
        QStringLiteral("No recorded payments found."),
        QStringLiteral("No school tenants configured on server"),
        QStringLiteral("No schools listed yet"),
        QStringLiteral("No staff members match the selected filters."),
        QStringLiteral("No staff records found on the server."),
        QStringLiteral("No student enrollment records found on "),
        QStringLiteral("No student matches your current search or filters."),
        QStringLiteral("No students currently enrolled in "),
        QStringLiteral("No students found for this class & section."),
        QStringLiteral("No students registered in "),
        QStringLiteral("No subjects mapped to "),
        QStringLiteral("No support tickets logged yet."),
        QStringLiteral("No terms configured yet"),
        QStringLiteral("No unread contact or sales inquiries at this time."),
        QStringLiteral("Zero open tickets"),
        QStringLiteral("Zero pending queues"),
        QStringLiteral("PKR 0.00"),
        QStringLiteral("0.0%"),
    };
    return texts;
}

// What `root` shows that no failed read may stand behind: an empty text, an all-clear, or a zero
// count or amount (a 0 that is not part of a larger number, a date or a time).
QStringList untrueAfterFailedReads(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (label->isVisible())
            texts << label->text();
    }
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (button->isVisible())
            texts << button->text();
    }
    for (const QTabBar* bar : root.findChildren<QTabBar*>()) {
        for (int tab = 0; bar->isVisible() && tab < bar->count(); ++tab)
            texts << bar->tabText(tab);
    }
    for (const QAbstractItemView* view : root.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; view->isVisible() && model && row < model->rowCount(view->rootIndex()); ++row) {
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
                texts << model->index(row, column, view->rootIndex()).data().toString();
        }
    }
    // A range's bound ("0 - 30 Days") and a phase's number ("Phase 0") count nothing; rich text is
    // read without its markup, whose colours hold digits.
    static const QRegularExpression zero(
        QStringLiteral("(^|[^\\d.,:/\\-])(?<!Phase )0(?!\\s*-\\s*\\d)([^\\d.,:/\\-]|$)"));
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    QStringList untrue;
    for (const QString& shown : std::as_const(texts)) {
        const QString text = QString(shown).remove(markup);
        const bool claims = text.contains(zero) ||
                            std::any_of(emptyAndAllClearTexts().begin(), emptyAndAllClearTexts().end(),
                                        [&text](const QString& empty) { return text.contains(empty); });
        if (claims)
            untrue << QStringLiteral("shows \"%1\"").arg(text);
    }
    return untrue;
}

// Saves a picture of `widget` for a person to look at when ORVO_SHOTS_DIR is set.
void picture(QWidget& widget, const QString& where) {
    const QString shots = qEnvironmentVariable("ORVO_SHOTS_DIR");
    if (!shots.isEmpty())
        widget.grab().save(QDir(shots).filePath(
            QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')) +
            QLatin1Char('_') + where + QStringLiteral(".png")));
}

// Calls `check` on each screen of `page`: as it opens, each tab, and each screen of every area that
// scrolls, down to its end. Stops at the first failure.
void eachScreen(QWidget& page, const std::function<void(const QString&)>& check) {
    const auto look = [&](const QString& where) {
        QTRY_VERIFY_WITH_TIMEOUT(!loadingShown(page), 5000);
        QCoreApplication::processEvents();
        QTest::qWait(50); // deferred layouts and the rows' first paint
        check(where);
        int screen = 0;
        for (QScrollArea* area : page.findChildren<QScrollArea*>()) {
            QScrollBar* bar = area->verticalScrollBar();
            if (!area->isVisible() || bar->maximum() == 0)
                continue;
            while (!QTest::currentTestFailed() && bar->value() < bar->maximum()) {
                bar->setValue(bar->value() + bar->pageStep());
                QCoreApplication::processEvents();
                check(where + QStringLiteral("_screen%1").arg(++screen));
            }
            bar->setValue(0);
        }
    };
    look(QStringLiteral("first"));
    if (QTest::currentTestFailed())
        return;
    for (QTabWidget* tabs : page.findChildren<QTabWidget*>()) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (!tabs->isVisible() || !tabs->isTabEnabled(tab))
                continue;
            tabs->setCurrentIndex(tab);
            look(QStringLiteral("tab%1").arg(tab));
            if (QTest::currentTestFailed())
                return;
        }
    }
}

// Opens each dialog of `subject` over `page` in turn, waits for its rows, calls `check` on it and
// closes it again.
void eachDialog(QWidget& page, QWidget& window, const PageCase& subject,
                const std::function<void(QWidget& dialog, const QString&)>& check) {
    QList<std::pair<QString, std::function<void(QWidget&)>>> dialogs = subject.dialogs;
    if (subject.openDialog)
        dialogs.prepend({QStringLiteral("dialog"), subject.openDialog});
    for (const auto& [name, open] : dialogs) {
        open(page);
        QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialog(&page), 5000);
        QPointer<OverlayDialog> dialog = OverlayDialog::openDialog(&page);
        QTRY_VERIFY_WITH_TIMEOUT(!loadingShown(*dialog), 5000);
        QCoreApplication::processEvents();
        QTest::qWait(50);
        picture(window, name);
        check(*dialog, name);
        if (QTest::currentTestFailed())
            return;
        dialog->reject();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog || !dialog->isVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!OverlayDialog::openDialog(&page), 5000);
    }
}

// Serves `subject`'s routes and opens its page in the room a window of `window` leaves it.
std::unique_ptr<QWidget> openPage(const PageCase& subject, SchoolSwitchFixture& f, QSize window) {
    subject.serve(f);
    f.window.resize(pageArea(window));
    std::unique_ptr<QWidget> shown(subject.open(&f.window));
    shown->resize(f.window.size());
    f.window.show();
    return shown;
}

// Scroll bars of `root` that show with nothing to scroll: an area whose content fits, a sheet's area
// that scrolls while the window leaves the sheet room to grow, a picker's opened list that holds
// every entry.
QStringList idleScrollBars(QWidget& root) {
    QStringList idle;
    for (const QAbstractScrollArea* area : root.findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisible())
            continue;
        for (const QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
            if (bar->isVisible() && bar->maximum() == 0)
                idle << QStringLiteral("%1 shows a scroll bar with nothing to scroll")
                            .arg(QString::fromLatin1(area->metaObject()->className()));
        }
        const OverlayDialog* sheet = nullptr;
        for (const QWidget* up = area->parentWidget(); up && !sheet; up = up->parentWidget())
            sheet = qobject_cast<const OverlayDialog*>(up);
        // A sheet stands 24 px clear of the window's edges; short of that it could have grown.
        if (sheet && area->verticalScrollBar()->isVisible() &&
            sheet->panel()->height() + 48 < sheet->height() - 1)
            idle << QStringLiteral(
                        "%1 scrolls by %2 px in a sheet of %3 px that the window lets grow to %4 px")
                        .arg(QString::fromLatin1(area->metaObject()->className()))
                        .arg(area->verticalScrollBar()->maximum())
                        .arg(sheet->panel()->height())
                        .arg(sheet->height() - 48);
    }
    for (QComboBox* box : root.findChildren<QComboBox*>()) {
        if (!box->isVisible() || !box->isEnabled() || box->count() == 0)
            continue;
        box->showPopup();
        QCoreApplication::processEvents();
        const QScrollBar* bar = box->view()->verticalScrollBar();
        bool hidden = false;
        for (int row = 0; row < box->count(); ++row)
            hidden = hidden || !box->view()->viewport()->rect().contains(box->view()->visualRect(
                                   box->model()->index(row, box->modelColumn(), box->rootModelIndex())));
        if (bar->isVisible() && !hidden)
            idle << QStringLiteral("the list of picker \"%1\" shows all %2 entries and a scroll bar")
                        .arg(box->currentText())
                        .arg(box->count());
        box->hidePopup();
        QCoreApplication::processEvents();
    }
    return idle;
}

// The figures of `root`'s cards drawn on more than one line: "PKR" over its amount.
QStringList brokenFigures(const QWidget& root) {
    QStringList broken;
    for (FigureValue* figure : root.findChildren<FigureValue*>()) {
        if (!figure->isVisible() || !figure->figure())
            continue;
        const QList<PaintedText> pieces = paintedTexts(*figure);
        if (pieces.size() > 1)
            broken << QStringLiteral("\"%1\" is drawn on %2 lines in %3 px")
                          .arg(figure->text())
                          .arg(pieces.size())
                          .arg(figure->width());
    }
    return broken;
}

void addRows(const QList<QSize>& windows, const QList<bool>& themes) {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("dark");
    for (const QString& page : pageCases().keys()) {
        for (const QSize window : windows) {
            for (const bool dark : themes) {
                const QString row = QStringLiteral("%1 %2x%3 %4")
                                        .arg(page)
                                        .arg(window.width())
                                        .arg(window.height())
                                        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                QTest::newRow(row.toUtf8().constData()) << page << window << dark;
            }
        }
    }
}

} // namespace

class PagesShowTextsWholeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() {
        AppTheme::apply(AppTheme::lightTheme());
        PlatformModeController::setPlatformMode(false);
    }

    // Every tab of every module and each dialog it opens, each screen of it down to its end, at the
    // window's smallest size and at 1280x800, in both themes: no label, button, tab, column title or
    // text in a list row is cut (a text that tells its row apart not even with a tooltip; free text
    // only with one), no figure is cut, no two texts or controls overlap and no parent clips one,
    // every picker shows its arrow, no list scrolls sideways, no '&' turns into a mnemonic, and no
    // figure the server did not give shows as a number. ORVO_SHOTS_DIR, when set, receives a
    // picture of each screen for a person to look at.
    void everyTextShowsWhole_data() {
        addRows({FramelessWindow::kMinimumSize, QSize(1280, 800)}, {false, true});
    }
    void everyTextShowsWhole() {
        QFETCH(QString, page);
        QFETCH(QSize, window);
        QFETCH(bool, dark);
        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        const PageCase subject = pageCases().value(page)();
        SchoolSwitchFixture f;
        std::unique_ptr<QWidget> shown = openPage(subject, f, window);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTRY_VERIFY_WITH_TIMEOUT(subject.ready ? subject.ready(*shown) : shows(*shown, subject.loaded), 5000);

        QSet<QString> figureCardsSeen;
        eachScreen(*shown, [&](const QString& where) {
            picture(*shown, where);
            QStringList faults = layoutFaults(*shown);
            // Each picker of the screen opened: its list drawn whole.
            if (!where.contains(QStringLiteral("_screen")))
                faults << openedPickerFaults(*shown);
            QVERIFY2(faults.isEmpty(),
                     qPrintable(where + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
            const QStringList untrue = untrueFigures(*shown, subject, figureCardsSeen);
            QVERIFY2(untrue.isEmpty(),
                     qPrintable(where + QStringLiteral(": ") + untrue.join(QStringLiteral("; "))));
        });
        if (QTest::currentTestFailed())
            return;
        for (const QString& title : subject.unknownFigures)
            QVERIFY2(figureCardsSeen.contains(title),
                     qPrintable(QStringLiteral("no card \"%1\" was seen").arg(title)));
        eachDialog(*shown, f.window, subject, [](QWidget& dialog, const QString& name) {
            const QStringList faults = layoutFaults(dialog) + openedPickerFaults(dialog);
            QVERIFY2(faults.isEmpty(),
                     qPrintable(name + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
        });
    }

    // The fees page at the smallest window and at 1280x800: on every tab, in the collection form (its
    // boxes empty) and in each filter's opened list a scroll bar shows only where there is more to
    // see than its room holds; no dues or report figure breaks between "PKR" and its amount.
    void feesScrollOnlyWhatOverflows_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1024x680") << FramelessWindow::kMinimumSize;
        QTest::newRow("1280x800") << QSize(1280, 800);
    }
    void feesScrollOnlyWhatOverflows() {
        QFETCH(QSize, window);
        AppTheme::apply(AppTheme::lightTheme());
        const PageCase subject = fees();
        SchoolSwitchFixture f;
        std::unique_ptr<QWidget> shown = openPage(subject, f, window);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTRY_VERIFY_WITH_TIMEOUT(shows(*shown, subject.loaded), 5000);
        auto* tabs = shown->findChild<QTabWidget*>();
        QVERIFY(tabs);
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QTRY_VERIFY_WITH_TIMEOUT(!readsRunning(*shown), 5000);
            QCoreApplication::processEvents();
            const QStringList faults = idleScrollBars(*shown) + brokenFigures(*shown);
            QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("tab %1: ").arg(tab) + faults.join(u"; ")));
        }
        // The form sits over the whole window, as the shell's page does.
        f.window.resize(window);
        QCoreApplication::processEvents();
        subject.openDialog(*shown);
        QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialog(shown.get()), 5000);
        OverlayDialog* dialog = OverlayDialog::openDialog(shown.get());
        QTRY_VERIFY_WITH_TIMEOUT(!readsRunning(*dialog), 5000);
        QCoreApplication::processEvents();
        picture(f.window, QStringLiteral("collect"));
        const QStringList faults = idleScrollBars(*dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; ")));
    }

    // The shell's header strip for the platform operator, whose role and view it must always show,
    // with a long school, campus and name, in either view, at the smallest window and at 1280x800,
    // in both themes: every text whole or shortened with "…" and a tooltip, the role and the view
    // never shortened, and every text readable on the strip.
    void theHeaderShowsItsTextsWhole_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("platformView");
        QTest::addColumn<bool>("dark");
        for (const QSize window : {FramelessWindow::kMinimumSize, QSize(1280, 800)}) {
            for (const bool platformView : {true, false}) {
                for (const bool dark : {false, true})
                    QTest::addRow("%dx%d %s %s", window.width(), window.height(),
                                  platformView ? "platform view" : "school view", dark ? "dark" : "light")
                        << window << platformView << dark;
            }
        }
    }
    void theHeaderShowsItsTextsWhole() {
        QFETCH(QSize, window);
        QFETCH(bool, platformView);
        QFETCH(bool, dark);
        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        AuthSession session = sessionFor(QStringLiteral("super_admin"), true);
        session.user.firstName = QString::fromStdString(kLongName);
        session.user.lastName = QStringLiteral("Siddiqui");
        session.tenant =
            TenantModel(QStringLiteral("t-42"), QString::fromStdString(kLongClass + " Academy & College"),
                        QStringLiteral("SCH-1"));
        ShellFixture f(session);
        f.serveLiveReads();
        PlatformModeController::setPlatformMode(platformView);
        DesktopShell shell;
        shell.resize(window);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QWidget* header = shell.headerStrip();
        QVERIFY(header);
        QTRY_VERIFY(header->isVisible());
        QCoreApplication::processEvents();
        picture(shell, QStringLiteral("header"));
        const QStringList faults = layoutFaults(*header);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        // The role and the view: shown whole, with no tooltip to stand in for them.
        for (const char* part : {"platformChipText", "superBadge"}) {
            const auto* label = header->findChild<QLabel*>(QString::fromLatin1(part));
            QVERIFY(label && label->isVisible());
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 \"%2\" is %3 px of %4")
                                    .arg(QString::fromLatin1(part), label->text())
                                    .arg(label->width())
                                    .arg(label->sizeHint().width())));
        }
    }

    // Every module and the dialogs it opens, with every read answering 500: no screen tells the
    // office that there is nothing (an empty text, an all-clear, a zero count or amount) where it
    // could not read, and the failed states themselves are laid out whole. The pictures show each
    // page as it stands with its reads failed.
    void failedReadsClaimNothing_data() {
        addRows({FramelessWindow::kMinimumSize, QSize(1280, 800)}, {false});
    }
    void failedReadsClaimNothing() {
        QFETCH(QString, page);
        QFETCH(QSize, window);
        const PageCase subject = pageCases().value(page)();
        SchoolSwitchFixture f;
        subject.serve(f);
        f.backend.answerEveryRoute(QStringLiteral("GET"),
                                   FakeResponse::json(500, R"({"detail":"A server error occurred."})"));
        AppTheme::apply(AppTheme::lightTheme()); // the rows are light ones, whatever ran before
        f.window.resize(pageArea(window));
        std::unique_ptr<QWidget> shown(subject.open(&f.window));
        shown->resize(f.window.size());
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTRY_VERIFY_WITH_TIMEOUT(!f.backend.requests().isEmpty() && !readsRunning(*shown), 5000);

        const auto check = [](QWidget& root, const QString& where) {
            const QStringList untrue = untrueAfterFailedReads(root);
            QVERIFY2(untrue.isEmpty(),
                     qPrintable(where + QStringLiteral(": ") + untrue.join(QStringLiteral("; "))));
            const QStringList faults = layoutFaults(root);
            QVERIFY2(faults.isEmpty(),
                     qPrintable(where + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
        };
        eachScreen(*shown, [&](const QString& where) {
            picture(*shown, QStringLiteral("unread_") + where);
            check(*shown, where);
        });
        if (QTest::currentTestFailed())
            return;
        PageCase dialogsOnly = subject;
        dialogsOnly.openDialog = {}; // a write dialog needs the rows that could not be read
        eachDialog(*shown, f.window, dialogsOnly, check);
    }
};

QTEST_MAIN(PagesShowTextsWholeTest)
#include "tst_PagesShowTextsWhole.moc"
