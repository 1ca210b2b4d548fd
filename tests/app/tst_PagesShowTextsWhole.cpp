#include "app/PageServices.h"
#include "app/SchoolSwitchFixture.h"
#include "app/widgets/header/HeaderStrip.h"
#include "app/widgets/header/SwitcherMenu.h"
#include "app/widgets/settings/AppSettingsDialog.h"
#include "app/widgets/shell/DesktopShell.h"
#include "app/widgets/shell/SchoolErpSidebar.h"
#include "app/widgets/shell/ShellFixture.h"
#include "app/widgets/shell/SidebarModel.h"
#include "app/widgets/shell/SuperAdminSidebar.h"
#include "core/navigation/PlatformModeController.h"
#include "core/network/ReadState.h"
#include "core/platform/QtGlobalKeyHook.h"
#include "core/utils/Clock.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/AcademicListTab.h"
#include "features/academics/presentation/classes/ClassSyllabusTab.h"
#include "features/academics/presentation/classes/RosterTableModel.h"
#include "features/academics/presentation/timetable/TimetablePage.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/presentation/AttendancePage.h"
#include "features/dashboard/presentation/ActivityCard.h"
#include "features/dashboard/presentation/CampusOverviewView.h"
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
#include "features/library/presentation/IssueDeskTab.h"
#include "features/library/presentation/LibraryCirculationPage.h"
#include "features/library/presentation/LoansDeskTab.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/notifications/presentation/NotificationsPage.h"
#include "features/notifications/services/NotificationReads.h"
#include "features/platform/data/repositories/PlatformTenantRepository.h"
#include "features/platform/presentation/PlatformDialogs.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/staff/data/repositories/StaffRemoteRepository.h"
#include "features/staff/presentation/StaffPage.h"
#include "features/students/data/repositories/StudentLocalRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "features/students/presentation/StudentListModels.h"
#include "features/students/presentation/StudentsPage.h"
#include "support/EventTurns.h"
#include "support/PaintedTexts.h"
#include "support/RowTexts.h"
#include "support/StudentClasses.h"
#include "support/TextFit.h"
#include "support/ThemePalette.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ThemeTransition.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/CustomWindowTitleBar.h"
#include "ui/widgets/DateRangePicker.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/FigureCard.h"
#include "ui/widgets/FigureValue.h"
#include "ui/widgets/FramelessWindow.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/OverlayDialog.h"
#include "ui/widgets/PaintedRowDelegate.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SidebarParts.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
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
    // Further write dialogs, each by name: like the main one, each needs what a good read gave.
    QList<std::pair<QString, std::function<void(QWidget& page)>>> writeDialogs = {};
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
    return {
        [](SchoolSwitchFixture& f) {
            f.provide<ReportsRemoteRepository>();
            f.serve("/api/v1/reports/students/",
                    fixed({{"total_students", 10040}, {"active_students", 9876}, {"classes_count", 312}}));
            f.serve("/api/v1/reports/attendance/",
                    fixed({{"attendance_rate", 93.5}, {"present_count", 9388}, {"absent_count", 652}}));
            // A report the server cannot give: its card says why, and shows no figure.
            f.backend.on("GET", QStringLiteral("/api/v1/reports/fees/"), FakeResponse::json(500, "{}"));
        },
        [](QWidget* window) {
            return new DashboardPage(new DashboardReads(slIfRegistered<ReportsRemoteRepository>()), window);
        },
        QString(),
        // Read, with the failed card's Retry shown beside the texts it must not press.
        [](QWidget& page) {
            const DashboardPage& dashboard = static_cast<DashboardPage&>(page);
            // The overview comes after the page's first frame.
            const auto* campus = page.findChild<CampusOverviewView*>();
            const QPushButton* retry = campus ? campus->feeCard()->retryButton() : nullptr;
            return dashboard.reads().studentReport().isKnown() && !dashboard.reads().isLoading() && retry &&
                   retry->isVisibleTo(&page);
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
            {"school_name", kLongClass + " Academy & College"},
            {"requested_by_name", kLongName},
            {"message", "Rename the section and move it to the science block & lab wing"},
            {"status", statuses[i % statuses.size()]}};
}

// Tenant schools as the service lists them: long names, in every state a school can be in.
Json tenant(int i) {
    static const std::array<std::string, 4> states = {"ACTIVE", "DORMANT", "SUSPENDED", "INACTIVE"};
    return {{"id", 40 + i},
            {"name", kLongClass + " Academy & College " + n(i)},
            {"tenant_code", "SCH-" + n(100000 + i)},
            {"status", states[i % states.size()]},
            {"quotas", {{"students", {{"current", 10040 + i}}}}},
            {"storage_stats", {{"display_storage", "1,234.5 MB"}}}};
}

Json tenantsAnswer() {
    Json list = Json::array();
    for (int i = 1; i <= 8; ++i)
        list.push_back(tenant(i));
    return {{"results", list}};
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
        f.provide<PlatformTenantRepository>();
        f.serve("/api/v1/subscriptions/platform/tenants/", fixed(tenantsAnswer()));
        f.serve("/api/v1/reports/students/", fixed({{"total_students", 10040}}));
        f.serve("/api/v1/reports/attendance/", fixed({{"attendance_rate", 93.5}}));
        f.serve("/api/v1/reports/fees/", fixed({{"collection_rate", 71.2}}));
    };
    subject.open = [](QWidget* window) {
        return new DashboardPage(new DashboardReads(slIfRegistered<ReportsRemoteRepository>()), window);
    };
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
        {QStringLiteral("tenants"),
         [](QWidget& page) { PlatformDialogs::showTenantsDirectoryDialog(&page); }},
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

// The students page whose classes cannot be read: its class filters and the enrol sheet's class
// picker stand over the failed read.
PageCase studentsPickersUnread() {
    PageCase subject = students();
    const auto served = subject.serve;
    subject.serve = [served](SchoolSwitchFixture& f) {
        served(f);
        f.backend.on("GET", QStringLiteral("/api/v1/academics/classes/"),
                     FakeResponse::json(500, R"({"detail":"Internal server error."})"));
    };
    return subject;
}

// One pupil among a school's ordinary ones whose class, section or name runs long.
struct LongValue {
    std::string field; // "current_class", "section_name" or "first_name"
    std::string value;
};

Json ordinaryStudent(int i) {
    return {{"id", 2000 + i},
            {"admission_number", "ADM-2026-" + n(20000 + i)},
            {"full_name", "Ayesha Siddiqui " + n(i)},
            {"first_name", "Ayesha"},
            {"last_name", "Siddiqui " + n(i)},
            {"roll_number", n(i)},
            {"current_class", "Grade " + n(i % 9 + 1) + " B"},
            {"section_name", "Blue"},
            {"status", i % 7 == 0 ? "transferred" : "active"}};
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

// A school day's periods, a break among them.
Json bellSchedule() {
    Json periods = Json::array();
    for (int i = 1; i <= 6; ++i)
        periods.push_back({{"id", 70 + i},
                           {"name", i == 4 ? "Lunch Break & Assembly" : "Period " + n(i)},
                           {"start_time", "0" + n(7 + i) + ":00"},
                           {"end_time", "0" + n(7 + i) + ":45"},
                           {"sequence", i},
                           {"is_break", i == 4},
                           {"is_active", i != 6}});
    return periods;
}

// Two sessions, each with its own "Term 3".
Json twoSessionsTerms() {
    Json terms = Json::array();
    for (int year = 1; year <= 2; ++year) {
        for (int term = 1; term <= 3; ++term)
            terms.push_back({{"id", 10 * year + term}, {"name", "Term " + n(term)}, {"academic_year", year}});
    }
    return terms;
}

PageCase classes() {
    return {[](SchoolSwitchFixture& f) {
                f.provide<AcademicsRepository>();
                f.provide<StudentRemoteRepository>();
                f.serve("/api/v1/academics/classes/", fixed(classesWithCampuses()));
                // Some students listed by roll number, the others by admission number; parents'
                // phones as a school records them.
                f.serve("/api/v1/students/", rows(12, [](int i) {
                            Json listed = student(i);
                            if (i % 2 == 0)
                                listed["roll_number"] = "2026-" + n(100 + i);
                            listed["emergency_contact_number"] = "+92-300-100" + n(4560 + i);
                            return listed;
                        }));
                f.serve("/api/v1/academics/periods/", fixed(bellSchedule()));
                // The syllabus of every class: long names, a faculty lead or none, marks in three figures.
                f.serve("/api/v1/academics/class-subjects/", rows(4, [](int i) {
                            Json mapped = {{"id", 900 + i},
                                           {"academic_class", "c1"},
                                           {"subject", 40 + i},
                                           {"subject_name", "Advanced Mathematics & Statistics " + n(i)},
                                           {"subject_code", "MATH-ADV-" + n(100 + i)},
                                           {"teacher", i % 2 == 0 ? Json() : Json(70 + i)},
                                           {"teacher_name", i % 2 == 0 ? Json() : Json(kLongName)},
                                           {"is_compulsory", i != 3},
                                           {"max_marks", 100},
                                           {"pass_marks", 33.5},
                                           {"is_school_wide", i % 3 != 0}};
                            return mapped;
                        }));
                for (const char* path :
                     {"/api/v1/academics/subjects/", "/api/v1/teachers/", "/api/v1/academics/academic-years/",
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

// The classes page whose dialogs' pickers are read apart from the structure: the catalogue, the
// teachers and the sessions all fail. The dialogs open over their failed reads.
PageCase classesPickersUnread() {
    PageCase subject = classes();
    const auto served = subject.serve;
    subject.serve = [served](SchoolSwitchFixture& f) {
        served(f);
        for (const char* path :
             {"/api/v1/academics/subjects/", "/api/v1/teachers/", "/api/v1/academics/academic-years/"})
            f.backend.on("GET", QString::fromLatin1(path),
                         FakeResponse::json(500, R"({"detail":"Internal server error."})"));
    };
    const auto openFrom = [](int tab, std::function<void(QWidget&)> press) {
        return [tab, press](QWidget& page) {
            auto& classesPage = static_cast<ClassesPage&>(page);
            classesPage.findChild<QTabWidget*>()->setCurrentIndex(tab);
            press(*classesPage.tabContent(tab));
        };
    };
    subject.writeDialogs = {
        {QStringLiteral("map_subject"),
         openFrom(ClassesPage::SyllabusTab,
                  [](QWidget& tab) { static_cast<ClassSyllabusTab&>(tab).mapButton()->click(); })},
        {QStringLiteral("term"),
         openFrom(ClassesPage::TermsTab,
                  [](QWidget& tab) { static_cast<AcademicListTab&>(tab).createButton()->click(); })},
        {QStringLiteral("subject"), openFrom(ClassesPage::CatalogTab, [](QWidget& tab) {
             static_cast<AcademicListTab&>(tab).createButton()->click();
         })},
        {QStringLiteral("assign_faculty"),
         openFrom(ClassesPage::SyllabusTab,
                  [](QWidget& tab) { static_cast<ClassSyllabusTab&>(tab).openAssignDialog(0); })}};
    return subject;
}

PageCase timetable() {
    return {[](SchoolSwitchFixture& f) {
                f.provide<AcademicsRepository>();
                f.serve("/api/v1/academics/academic-years/",
                        fixed(Json::array({{{"id", 1}, {"name", "2025-2026 Academic Session"}},
                                           {{"id", 2},
                                            {"name", "2026-2027 Academic Session & Summer School"},
                                            {"is_current", true}}})));
                f.serve("/api/v1/academics/terms/", fixed({{"results", twoSessionsTerms()}}));
                f.serve("/api/v1/academics/classes/", fixed(longClasses()));
                f.serve("/api/v1/academics/periods/", fixed(bellSchedule()));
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

// The timetable whose slot dialog's pickers cannot be read: the teachers and the class subjects
// fail. The dialog opens over their failed reads.
PageCase timetablePickersUnread() {
    PageCase subject = timetable();
    const auto served = subject.serve;
    subject.serve = [served](SchoolSwitchFixture& f) {
        served(f);
        for (const char* path : {"/api/v1/teachers/", "/api/v1/academics/class-subjects/"})
            f.backend.on("GET", QString::fromLatin1(path),
                         FakeResponse::json(500, R"({"detail":"Internal server error."})"));
    };
    subject.writeDialogs = {{QStringLiteral("slot"), [](QWidget& page) {
                                 static_cast<TimetablePage&>(page).scheduleButton()->click();
                             }}};
    return subject;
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
            [](QWidget* window) {
                return new NotificationsPage(
                    new NotificationReads(slIfRegistered<NotificationsRemoteRepository>()), window);
            },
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
            {"member_name", i % 3 ? kLongName + " " + n(i) : "Ali"},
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
                                    {"member_name", kLongName + " " + n(i)},
                                    {"fine_type", i % 2 ? "OVERDUE" : "LOST_DAMAGE"},
                                    {"payable_amount", 123456.5 * i},
                                    {"status", i % 3 ? (i % 2 ? "PENDING" : "PARTIALLY_PAID") : "PAID"},
                                    {"reason", "Returned 123 days late with the cover torn & pages marked"}};
                    }));
        },
        [](QWidget* window) { return new LibraryCirculationPage(&hook, window); },
        QStringLiteral("ISS-2026-100001"),
        // The loans carry the text waited for; their tab is built when asked for.
        [](QWidget& page) {
            static_cast<LibraryCirculationPage&>(page).loansTab();
            return shows(page, QStringLiteral("ISS-2026-100001"));
        },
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
                f.serve("/api/v1/academics/class-subjects/",
                        fixed(Json::array({{{"id", "cs1"}, {"subject_name", "Mathematics"}}})));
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
        {QStringLiteral("classes pickers unread"), classesPickersUnread},
        {QStringLiteral("dashboard"), dashboard},
        {QStringLiteral("exams"), exams},
        {QStringLiteral("fees"), fees},
        {QStringLiteral("fees unread"), feesUnread},
        {QStringLiteral("library"), library},
        {QStringLiteral("notifications"), notifications},
        {QStringLiteral("platform"), platform},
        {QStringLiteral("staff"), staff},
        {QStringLiteral("students"), students},
        {QStringLiteral("students pickers unread"), studentsPickersUnread},
        {QStringLiteral("timetable"), timetable},
        {QStringLiteral("timetable pickers unread"), timetablePickersUnread},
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

// Serves `subject` from `f` and opens it in `f`'s window, sized as a window of `window` leaves it.
std::unique_ptr<QWidget> openCase(SchoolSwitchFixture& f, const PageCase& subject, QSize window) {
    subject.serve(f);
    f.window.resize(pageArea(window));
    std::unique_ptr<QWidget> shown(subject.open(&f.window));
    shown->resize(f.window.size());
    f.window.show();
    return shown;
}

// Everything the layout check finds wrong in `root`: a cut text (rows that read alike once cut and
// a picker's figure included), a picker without its arrow, an '&' shown as a mnemonic, two texts or
// controls over one another, a control its parent clips, a text that does not read on its ground.
QStringList layoutFaults(const QWidget& root) {
    return mnemonicTexts(root) + cutTexts(root) + pickersWithoutArrow(root) + overlappingWidgets(root) +
           clippedWidgets(root) + faintTexts(root);
}

// Pickers of `root` that hold no choice and say nothing about why: an empty picker tells whether
// its choices are on their way, could not be read or do not exist.
QStringList silentPickers(const QWidget& root) {
    QStringList silent;
    for (const ChoiceBox* box : root.findChildren<ChoiceBox*>()) {
        if (box->isVisible() && box->count() == 0 && box->shownText().trimmed().isEmpty())
            silent << QStringLiteral("picker %1 is empty and says nothing").arg(box->objectName());
    }
    return silent;
}

// Text boxes of `root` that show a scroll bar with nothing typed in them.
QStringList emptyTextBoxesThatScroll(const QWidget& root) {
    QStringList scrolling;
    for (const QPlainTextEdit* box : root.findChildren<QPlainTextEdit*>()) {
        if (box->isVisible() && box->toPlainText().isEmpty() &&
            (box->verticalScrollBar()->isVisible() || box->horizontalScrollBar()->isVisible()))
            scrolling << QStringLiteral("empty text box %1 (%2 px high) shows a scroll bar")
                             .arg(box->objectName())
                             .arg(box->height());
    }
    return scrolling;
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
        QStringLiteral("No outstanding fines."),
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
        QTRY_VERIFY_WITH_TIMEOUT(!loadingShown(page), kLoadedMachineWaitMs);
        QCoreApplication::processEvents();
        QVERIFY(postedEventsDelivered()); // deferred layouts and the rows' first paint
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
    QList<std::pair<QString, std::function<void(QWidget&)>>> dialogs = subject.dialogs + subject.writeDialogs;
    if (subject.openDialog)
        dialogs.prepend({QStringLiteral("dialog"), subject.openDialog});
    for (const auto& [name, open] : dialogs) {
        open(page);
        QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialog(&page), kLoadedMachineWaitMs);
        QPointer<OverlayDialog> dialog = OverlayDialog::openDialog(&page);
        QTRY_VERIFY_WITH_TIMEOUT(!loadingShown(*dialog), kLoadedMachineWaitMs);
        QCoreApplication::processEvents();
        QVERIFY(postedEventsDelivered()); // deferred layouts
        picture(window, name);
        check(*dialog, name);
        if (QTest::currentTestFailed())
            return;
        dialog->reject();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog || !dialog->isVisible(), kLoadedMachineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!OverlayDialog::openDialog(&page), kLoadedMachineWaitMs);
    }
}

// The frame's reads for a school with long names: unread notifications, the platform counters with
// a badge on every entry that takes one, tenants in every state and campuses.
void serveShellChrome(ShellFixture& f) {
    f.backend.on("GET", "/api/v1/notifications/unread-count/",
                 FakeResponse::json(200, R"({"unread_count":3})"));
    f.backend.on("GET", "/api/v1/reports/super-admin/",
                 FakeResponse::json(200, R"({"summary":{"schools":{"total":12,"active":9,"dormant":1,)"
                                         R"("suspended":1,"inactive":1},"applications":{"pending":4}},)"
                                         R"("support_tickets":2,"contact_inquiries":3})"));
    f.backend.on("GET", "/api/v1/subscriptions/platform/tenants/",
                 FakeResponse::json(200, QByteArray::fromStdString(tenantsAnswer().dump())));
    Json campuses = Json::array();
    for (int i = 1; i <= 3; ++i)
        campuses.push_back({{"id", 70 + i},
                            {"name", "Gulshan-e-Iqbal Girls Campus & Junior Section " + n(i)},
                            {"code", "GIGC-" + n(i)},
                            {"city", "Karachi"},
                            {"branch_type", "DAY"}});
    f.backend.on("GET", "/api/v1/tenants/branches/",
                 FakeResponse::json(200, QByteArray::fromStdString(campuses.dump())));
}

// Shows `shell` at 1280x800 and answers once its reads are in: the unread count, the campuses and,
// for the platform operator, the counters and the schools.
bool frameShown(DesktopShell& shell) {
    shell.resize(1280, 800);
    shell.show();
    if (!QTest::qWaitForWindowExposed(&shell, kLoadedMachineWaitMs))
        return false;
    const ShellState& state = shell.state();
    const bool platform = state.isSuperAdmin();
    const bool landed = QTest::qWaitFor(
        [&state, platform] {
            return state.unreadNotificationsCount().has_value() && !state.campusesRead().isReading() &&
                   (!platform ||
                    (state.knownPlatformOverview().has_value() && !state.platformTenants().isEmpty()));
        },
        kLoadedMachineWaitMs);
    QCoreApplication::processEvents();
    return landed;
}

// Opens the settings dialog over `shell` and answers it once it shows; null when it never does.
QPointer<OverlayDialog> openedSettings(DesktopShell& shell) {
    AppSettingsDialog::show(&shell);
    if (!QTest::qWaitFor([&shell] { return OverlayDialog::openDialog(&shell) != nullptr; },
                         kLoadedMachineWaitMs))
        return nullptr;
    return OverlayDialog::openDialog(&shell);
}

// The names a header menu shortened although it had room for them: each row's name shows whole
// unless the room to the right of the menu is used up.
QStringList cutMenuNames(const SwitcherMenu& menu) {
    QStringList cut;
    const QList<QWidget*> titles = menu.findChildren<QWidget*>(QStringLiteral("menuRowTitle"));
    if (titles.size() != menu.rows().size())
        cut << QStringLiteral("%1 names for %2 rows").arg(titles.size()).arg(menu.rows().size());
    for (int i = 0; i < std::min(titles.size(), menu.rows().size()); ++i) {
        const QString name = menu.rows().at(i).title;
        const auto* label = qobject_cast<const ElidingLabel*>(titles.at(i));
        const bool whole = label ? label->shownText() == name : false;
        if (!whole && menu.width() < menu.maximumWidth())
            cut << QStringLiteral("\"%1\" is cut in a menu %2 px wide").arg(name).arg(menu.width());
    }
    return cut;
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

// ORVO_PAGE_SHARD="k/n" keeps every n-th page from the k-th: CTest runs the long sweeps in parts
// so each part fits its time limit on a loaded machine and the parts share out over the cores.
QStringList pagesOfThisShard() {
    const QStringList pages = pageCases().keys();
    const QStringList shard = qEnvironmentVariable("ORVO_PAGE_SHARD").split(QLatin1Char('/'));
    if (shard.size() != 2)
        return pages;
    const int part = shard.at(0).toInt();
    const int parts = std::max(1, shard.at(1).toInt());
    QStringList kept;
    for (qsizetype i = 0; i < pages.size(); ++i)
        if (i % parts == part)
            kept << pages.at(i);
    return kept;
}

void addRows(const QList<QSize>& windows, const QList<bool>& themes) {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("dark");
    for (const QString& page : pagesOfThisShard()) {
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
        Clock::setSource({});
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
        std::unique_ptr<QWidget> shown = openCase(f, subject, window);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window, kLoadedMachineWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(subject.ready ? subject.ready(*shown) : shows(*shown, subject.loaded),
                                 kLoadedMachineWaitMs);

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
            const QStringList faults = layoutFaults(dialog) + openedPickerFaults(dialog) +
                                       silentPickers(dialog) + emptyTextBoxesThatScroll(dialog);
            QVERIFY2(faults.isEmpty(),
                     qPrintable(name + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
        });
    }

    // A dialog opened while the reads of its pickers are still on their way says so in each picker
    // and fills them when the answers land; each state shows whole at the smallest window.
    void dialogPickersFillWhenTheirReadsLand() {
        AppTheme::apply(AppTheme::lightTheme());
        const PageCase subject = classes();
        SchoolSwitchFixture f;
        const int gate = f.backend.hold([](const RecordedRequest& request) {
            return request.path == QStringLiteral("/api/v1/teachers/") ||
                   request.path == QStringLiteral("/api/v1/academics/subjects/");
        });
        std::unique_ptr<QWidget> shown = openCase(f, subject, FramelessWindow::kMinimumSize);
        f.serve("/api/v1/teachers/", rows(3, [](int i) {
                    return Json{{"id", 70 + i}, {"first_name", kLongName}, {"last_name", n(i)}};
                }));
        f.serve("/api/v1/academics/subjects/", rows(3, [](int i) {
                    return Json{{"id", 40 + i}, {"name", "Advanced Mathematics & Statistics " + n(i)}};
                }));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window, kLoadedMachineWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(shows(*shown, subject.loaded), kLoadedMachineWaitMs);
        auto& page = static_cast<ClassesPage&>(*shown);
        page.findChild<QTabWidget*>()->setCurrentIndex(ClassesPage::SyllabusTab);
        QTRY_VERIFY_WITH_TIMEOUT(f.backend.waitingAt(gate) >= 2, kLoadedMachineWaitMs);
        static_cast<ClassSyllabusTab*>(page.tabContent(ClassesPage::SyllabusTab))->mapButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialog(shown.get()), kLoadedMachineWaitMs);
        QPointer<OverlayDialog> dialog = OverlayDialog::openDialog(shown.get());
        auto* teachers = dialog->findChild<ChoiceBox*>(QStringLiteral("teacherBox"));
        auto* subjects = dialog->findChild<ChoiceBox*>(QStringLiteral("subjectBox"));
        QVERIFY(teachers && subjects);
        QCOMPARE(teachers->shownText(), QStringLiteral("Loading teachers\u2026"));
        QCOMPARE(subjects->shownText(), QStringLiteral("Loading subjects\u2026"));
        QStringList faults = layoutFaults(*dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; ")));

        f.backend.release(gate);
        QTRY_VERIFY_WITH_TIMEOUT(teachers->count() > 0 && subjects->count() > 0, kLoadedMachineWaitMs);
        QVERIFY(teachers->itemText(teachers->count() - 1).contains(QString::fromStdString(kLongName)));
        QVERIFY(subjects->itemText(subjects->count() - 1).contains(QStringLiteral("Statistics 3")));
        QCoreApplication::processEvents();
        faults = layoutFaults(*dialog) + openedPickerFaults(*dialog) + silentPickers(*dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; ")));
    }

    // The library's due date, picked on the kit's calendar in both themes: the calendar opens on the
    // day the field shows, also while the clock's own zone has reached the next day, reads like every
    // calendar of the application (weeks from Sunday, no week numbers), shows its six weeks whole
    // and its weekend days readable.
    void theDueDatePickerOpensOnTheShownDay_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theDueDatePickerOpensOnTheShownDay() {
        QFETCH(bool, dark);
        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        // Half past eleven here is already tomorrow two hours further east.
        const QDateTime here(QDate::currentDate(), QTime(23, 30));
        const QDateTime east = here.toOffsetFromUtc(here.offsetFromUtc() + 2 * 3600);
        Clock::setSource([east] { return east; });
        SchoolSwitchFixture f;
        std::unique_ptr<QWidget> shown = openCase(f, library(), FramelessWindow::kMinimumSize);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window, kLoadedMachineWaitMs));
        QPushButton* due = static_cast<LibraryCirculationPage&>(*shown).issueTab()->dueButton();
        const QDate fieldDay = QDate::fromString(due->text(), QStringLiteral("dd-MMM-yyyy"));
        QVERIFY2(fieldDay.isValid(), qPrintable(due->text()));
        due->click();
        QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialog(shown.get()), kLoadedMachineWaitMs);
        auto* picker = qobject_cast<DateRangePicker*>(OverlayDialog::openDialog(shown.get()));
        QVERIFY2(picker, "the due date is not picked on the kit's calendar");
        QCalendarWidget* calendar = picker->firstCalendar();
        QTRY_VERIFY_WITH_TIMEOUT(calendar->isVisible(), kLoadedMachineWaitMs);
        QCoreApplication::processEvents();
        picture(f.window, QStringLiteral("due_date_picker"));
        QCOMPARE(calendar->selectedDate(), fieldDay);
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(calendar->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
        auto* grid = calendar->findChild<QAbstractItemView*>();
        QVERIFY(grid);
        QCOMPARE(grid->model()->rowCount(), 7); // the day names and six weeks
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, 0));
            QVERIFY2(grid->viewport()->rect().contains(cell),
                     qPrintable(QStringLiteral("week row %1 is cut at %2 of %3 px")
                                    .arg(row)
                                    .arg(cell.bottom())
                                    .arg(grid->viewport()->height())));
        }
        const QStringList faint = faintTexts(*calendar);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
        picker->reject();
    }

    // The loans at the smallest window, where the borrower and the title give way to the figures
    // beside them: the free text keeps a readable share of the row, at least a quarter of it,
    // while the figures show whole (everyTextShowsWhole).
    void theLoansKeepTheirTitlesReadable() {
        SchoolSwitchFixture f;
        std::unique_ptr<QWidget> shown = openCase(f, library(), FramelessWindow::kMinimumSize);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window, kLoadedMachineWaitMs));
        auto& page = static_cast<LibraryCirculationPage&>(*shown);
        page.tabs()->setCurrentIndex(LibraryCirculationPage::LoansTab);
        QTRY_VERIFY_WITH_TIMEOUT(shows(*shown, library().loaded), kLoadedMachineWaitMs);
        QTableView* table = page.loansTab()->table();
        QTRY_VERIFY_WITH_TIMEOUT(table->isVisible() && table->model()->rowCount() > 0, kLoadedMachineWaitMs);
        QCoreApplication::processEvents();
        int widestFree = 0;
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            if (table->model()->index(0, column).data(PaintedRowDelegate::FreeTextRole).toBool())
                widestFree = std::max(widestFree, table->columnWidth(column));
        }
        QVERIFY2(widestFree * 4 >= table->viewport()->width(),
                 qPrintable(QStringLiteral("the titles have %1 of %2 px")
                                .arg(widestFree)
                                .arg(table->viewport()->width())));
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
        std::unique_ptr<QWidget> shown = openCase(f, subject, window);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window, kLoadedMachineWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(shows(*shown, subject.loaded), kLoadedMachineWaitMs);
        auto* tabs = shown->findChild<QTabWidget*>();
        QVERIFY(tabs);
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QTRY_VERIFY_WITH_TIMEOUT(!readsRunning(*shown), kLoadedMachineWaitMs);
            QCoreApplication::processEvents();
            const QStringList faults = idleScrollBars(*shown) + brokenFigures(*shown);
            QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("tab %1: ").arg(tab) + faults.join(u"; ")));
        }
        // The form sits over the whole window, as the shell's page does.
        f.window.resize(window);
        QCoreApplication::processEvents();
        subject.openDialog(*shown);
        QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialog(shown.get()), kLoadedMachineWaitMs);
        OverlayDialog* dialog = OverlayDialog::openDialog(shown.get());
        QTRY_VERIFY_WITH_TIMEOUT(!readsRunning(*dialog), kLoadedMachineWaitMs);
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
        QVERIFY(QTest::qWaitForWindowExposed(&shell, kLoadedMachineWaitMs));
        QWidget* header = shell.headerStrip();
        QVERIFY(header);
        QTRY_VERIFY_WITH_TIMEOUT(header->isVisible(), kLoadedMachineWaitMs);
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

    // The frame around the pages, for a school user (whose locked modules show) and for the platform
    // operator (whose entries carry badges and whose role shows), in both themes at 1280x800: every
    // text it draws reads on its ground (entries, badges, pills, status bar), and so do the settings
    // dialog's tabs with their tags, the header's school and campus menus, which show long names
    // whole, and the tenants directory with its schools' states.
    void theFrameReadsInEitherTheme_data() {
        QTest::addColumn<bool>("platformView");
        QTest::addColumn<bool>("dark");
        for (const bool platformView : {false, true}) {
            for (const bool dark : {false, true})
                QTest::addRow("%s %s", platformView ? "platform view" : "school view",
                              dark ? "dark" : "light")
                    << platformView << dark;
        }
    }
    void theFrameReadsInEitherTheme() {
        QFETCH(bool, platformView);
        QFETCH(bool, dark);
        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        AuthSession session = platformView ? sessionFor(QStringLiteral("super_admin"), true)
                                           : sessionFor(QStringLiteral("teacher"));
        session.tenant =
            TenantModel(QStringLiteral("t-42"), QString::fromStdString(kLongClass + " Academy & College"),
                        QStringLiteral("SCH-1"));
        ShellFixture f(session);
        serveShellChrome(f);
        PlatformModeController::setPlatformMode(platformView);
        DesktopShell shell;
        QVERIFY(frameShown(shell));
        picture(shell, QStringLiteral("frame"));
        QStringList faults = faintTexts(shell);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

        QPointer<OverlayDialog> settings = openedSettings(shell);
        QVERIFY(settings);
        auto* tabs = settings->findChild<QTabBar*>(QStringLiteral("settingsTabs"));
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            picture(shell, QStringLiteral("settings%1").arg(tab));
            for (const QString& fault : faintTexts(*settings))
                faults << QStringLiteral("settings tab %1: %2").arg(tab).arg(fault);
        }
        settings->reject();
        QTRY_VERIFY_WITH_TIMEOUT(!OverlayDialog::openDialog(&shell), kLoadedMachineWaitMs);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

        auto* strip = qobject_cast<HeaderStrip*>(shell.headerStrip());
        for (SwitcherMenu* menu : {strip->openSchoolMenu(), strip->openCampusMenu()}) {
            QVERIFY(QTest::qWaitForWindowExposed(menu, kLoadedMachineWaitMs));
            QPointer<SwitcherMenu> open(menu);
            faults << cutMenuNames(*menu) << faintTexts(*menu);
            menu->close();
            QTRY_VERIFY_WITH_TIMEOUT(!open, kLoadedMachineWaitMs);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

        if (!platformView)
            return;
        shell.execute(ShellCommand::of(ShellCommand::Kind::TenantsDirectory));
        QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialog(&shell), kLoadedMachineWaitMs);
        QPointer<OverlayDialog> directory = OverlayDialog::openDialog(&shell);
        QTRY_VERIFY_WITH_TIMEOUT(!loadingShown(*directory), kLoadedMachineWaitMs);
        // The rows are laid out once the answer has landed; a loaded machine may take a while.
        if (!QTest::qWaitFor([&directory] { return layoutFaults(*directory).isEmpty(); }))
            faults << layoutFaults(*directory);
        picture(shell, QStringLiteral("tenants"));
        directory->reject();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // A change to the dark theme reaches every text of the frame and of a dialog open over it:
    // none keeps a ground of the light theme it was built in, and every one reads.
    void aThemeChangeReachesEveryText() {
        AppThemeController::resetForTests();
        AppThemeController::setPlatformBrightnessProbe([] { return false; });
        ThemeTransition::setDuration(std::chrono::milliseconds(0));
        AppThemeController::bindToApplication();
        AppTheme::apply(AppTheme::lightTheme());
        ShellFixture f(sessionFor(QStringLiteral("super_admin"), true));
        serveShellChrome(f);
        PlatformModeController::setPlatformMode(true);
        DesktopShell shell;
        QVERIFY(frameShown(shell));
        QPointer<OverlayDialog> settings = openedSettings(shell);
        QVERIFY(settings);

        AppThemeController::setThemeMode(ThemeMode::Dark);
        QVERIFY(AppTheme::current().dark);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        picture(shell, QStringLiteral("after_theme_change"));
        const QStringList faults = textsOnLightGround(shell) + textsOnLightGround(*settings) +
                                   faintTexts(shell) + faintTexts(*settings);
        settings->reject();
        AppThemeController::resetForTests();
        ThemeTransition::setDuration(ThemeTransition::kDuration);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Every module opened in one theme at the window's smallest size, with its dialog open over it and
    // its lists read again without success (their rows kept under the notice that they are not
    // current), then the theme changed while all of it is open: every text of the page and of the
    // dialog reads in the new theme, none stands on a light ground in the dark one, and none of them
    // keeps a colour of the theme it was built in. The row's theme is the one changed to.
    void aThemeChangeRepaintsOpenPages_data() { addRows({FramelessWindow::kMinimumSize}, {false, true}); }
    void aThemeChangeRepaintsOpenPages() {
        QFETCH(QString, page);
        QFETCH(QSize, window);
        QFETCH(bool, dark);
        AppThemeController::resetForTests();
        AppThemeController::setPlatformBrightnessProbe([dark] { return !dark; });
        ThemeTransition::setDuration(std::chrono::milliseconds(0));
        AppThemeController::bindToApplication();
        const ThemeColors built = AppTheme::current();
        QCOMPARE(built.dark, !dark);
        const PageCase subject = pageCases().value(page)();
        SchoolSwitchFixture f;
        std::unique_ptr<QWidget> shown = openCase(f, subject, window);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window, kLoadedMachineWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(subject.ready ? subject.ready(*shown) : shows(*shown, subject.loaded),
                                 kLoadedMachineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!readsRunning(*shown), kLoadedMachineWaitMs);

        const std::function<void(QWidget&)> openDialog =
            subject.openDialog ? subject.openDialog
                               : (subject.dialogs.isEmpty() ? nullptr : subject.dialogs.first().second);
        QPointer<OverlayDialog> dialog;
        if (openDialog) {
            openDialog(*shown);
            QTRY_VERIFY_WITH_TIMEOUT(OverlayDialog::openDialog(shown.get()), kLoadedMachineWaitMs);
            dialog = OverlayDialog::openDialog(shown.get());
            QTRY_VERIFY_WITH_TIMEOUT(!loadingShown(*dialog), kLoadedMachineWaitMs);
        }
        f.backend.answerEveryRoute(QStringLiteral("GET"),
                                   FakeResponse::json(500, R"({"detail":"A server error occurred."})"));
        QList<ListStateView*> kept;
        for (ListStateView* list : shown->findChildren<ListStateView*>()) {
            if (list->isVisible() && list->knownCount().value_or(0) > 0)
                kept << list;
        }
        for (ListStateView* list : std::as_const(kept))
            emit list->retryRequested();
        QTRY_VERIFY_WITH_TIMEOUT(!readsRunning(*shown), kLoadedMachineWaitMs);

        AppThemeController::setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        QCOMPARE(AppTheme::current().dark, dark);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        picture(f.window, QStringLiteral("after_theme_change"));
        QStringList faults;
        QList<QWidget*> open{shown.get()};
        if (dialog)
            open << dialog.data();
        for (QWidget* root : std::as_const(open)) {
            faults << faintTexts(*root) << coloursOfTheOtherTheme(*root, built, AppTheme::current());
            if (dark)
                faults << textsOnLightGround(*root);
        }
        if (dialog)
            dialog->reject();
        AppThemeController::resetForTests();
        ThemeTransition::setDuration(ThemeTransition::kDuration);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // A students directory of ordinary rows and one whose class, section or name runs long, at the
    // smallest window and at 1280x800, in both themes: the long value gives way (a name moves the
    // border, a class or section is shortened with "…" and shows whole on hover), every figure stays
    // whole, and the rows keep the height they have without the long value.
    void oneLongValueAmongShortOnes_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        const QList<std::pair<QString, QString>> longValues{
            {QStringLiteral("current_class"),
             QString::fromStdString(kLongClass) + QStringLiteral(" with Computer Studies (Evening Shift)")},
            {QStringLiteral("section_name"), QStringLiteral("Section A & B (Pre-Engineering, Morning)")},
            {QStringLiteral("first_name"), QString::fromStdString(kLongName)}};
        for (const QSize window : {FramelessWindow::kMinimumSize, QSize(1280, 800)}) {
            for (const bool dark : {false, true}) {
                for (const auto& [field, value] : longValues)
                    QTest::addRow("%s %dx%d %s", qPrintable(field), window.width(), window.height(),
                                  dark ? "dark" : "light")
                        << window << dark << field << value;
            }
        }
    }
    void oneLongValueAmongShortOnes() {
        QFETCH(QSize, window);
        QFETCH(bool, dark);
        QFETCH(QString, field);
        QFETCH(QString, value);
        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        SchoolSwitchFixture f;
        f.provide<StudentRemoteRepository>();
        f.provide<AcademicsRepository>();
        provideStudentClasses();
        f.serve("/api/v1/academics/classes/", fixed(longClasses()));
        const std::string longField = field.toStdString();
        const std::string longValue = value.toStdString();
        f.serve("/api/v1/students/", rows(40, [longField, longValue](int i) {
                    Json row = ordinaryStudent(i);
                    if (i == 3)
                        row[longField] = longValue;
                    if (i == 3 && longField == "first_name")
                        row["full_name"] = longValue + " 3";
                    return row;
                }));
        f.window.resize(pageArea(window));
        StudentsPage page(0, &f.window);
        page.resize(f.window.size());
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window, kLoadedMachineWaitMs));
        QListView* list = page.list(StudentsPage::DirectoryTab);
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible() && list->model()->rowCount() == 40, kLoadedMachineWaitMs);
        // The rows' first paint, and the layouts it defers.
        list->viewport()->repaint();
        QVERIFY(postedEventsDelivered());
        picture(f.window, QStringLiteral("long_") + field);
        const QStringList faults = layoutFaults(page);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        const int withLongValue = list->visualRect(list->model()->index(2, 0)).height(); // pupil 3
        QCOMPARE(list->visualRect(list->model()->index(0, 0)).height(), withLongValue);

        // The same rows without the long value: the height every row keeps.
        QList<StudentRemoteModel> ordinary = page.studentModel()->students();
        ordinary[2] = StudentRemoteModel::fromJson(ordinaryStudent(3));
        page.studentModel()->setStudents(ordinary);
        QTRY_VERIFY_WITH_TIMEOUT(list->visualRect(list->model()->index(2, 0)).isValid(),
                                 kLoadedMachineWaitMs);
        QCOMPARE(withLongValue, list->visualRect(list->model()->index(2, 0)).height());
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
        claimsNothingWhenEveryReadAnswers(
            page, window, FakeResponse::json(500, R"({"detail":"A server error occurred."})"));
    }

    // The same pages with every read answered 200 with a body that holds no list and no figures: a
    // success without what it should carry reads as a failed read, never as none, zero or all clear.
    void successesWithoutTheirListClaimNothing_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QSize>("window");
        // The dashboard's cards; the fees' dues and reports; the approvals hub of the classes page;
        // the students' directory and enrolments; the staff directory; the register and marks sheet.
        for (const char* page : {"dashboard", "fees", "classes", "students", "staff", "attendance", "exams"})
            QTest::newRow(page) << QString::fromLatin1(page) << FramelessWindow::kMinimumSize;
    }
    void successesWithoutTheirListClaimNothing() {
        QFETCH(QString, page);
        QFETCH(QSize, window);
        claimsNothingWhenEveryReadAnswers(page, window,
                                          FakeResponse::json(200, R"({"detail": "Internal Server Error"})"));
    }

private:
    void claimsNothingWhenEveryReadAnswers(const QString& page, QSize window, const FakeResponse& answer) {
        const PageCase subject = pageCases().value(page)();
        SchoolSwitchFixture f;
        subject.serve(f);
        f.backend.answerEveryRoute(QStringLiteral("GET"), answer);
        AppTheme::apply(AppTheme::lightTheme()); // the rows are light ones, whatever ran before
        f.window.resize(pageArea(window));
        std::unique_ptr<QWidget> shown(subject.open(&f.window));
        shown->resize(f.window.size());
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window, kLoadedMachineWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(!f.backend.requests().isEmpty() && !readsRunning(*shown),
                                 kLoadedMachineWaitMs);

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
        // A write dialog needs the rows that could not be read.
        dialogsOnly.openDialog = {};
        dialogsOnly.writeDialogs = {};
        eachDialog(*shown, f.window, dialogsOnly, check);
    }

private Q_SLOTS:
    // A section's roster with long names and parents' phones, under a class with a long code: the
    // phones and the code tell rows and classes apart and show whole, however little room; only the
    // names give way, by wrapping.
    void rosterFiguresShowWhole_data() {
        QTest::addColumn<QSize>("window");
        for (const QSize window : {FramelessWindow::kMinimumSize, QSize(1280, 800)})
            QTest::addRow("%dx%d", window.width(), window.height()) << window;
    }
    void rosterFiguresShowWhole() {
        QFETCH(QSize, window);
        SchoolSwitchFixture f;
        std::unique_ptr<QWidget> shown = openCase(f, classes(), window);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window, kLoadedMachineWaitMs));
        auto* roster = shown->findChild<QTableView*>(QStringLiteral("rosterTable"));
        QVERIFY(roster);
        QTRY_VERIFY_WITH_TIMEOUT(roster->isVisible() && roster->model()->rowCount() > 0,
                                 kLoadedMachineWaitMs);
        QCoreApplication::processEvents();
        QVERIFY(postedEventsDelivered()); // deferred layouts
        picture(*shown, QStringLiteral("roster"));
        const QStringList phones = shortenedRowTexts(*roster, {RosterTableModel::PhoneColumn});
        QVERIFY2(phones.isEmpty(), qPrintable(phones.join(QStringLiteral("; "))));
        const auto* badge = shown->findChild<QLabel*>(QStringLiteral("summaryBadge"));
        QVERIFY(badge && badge->isVisible());
        QCOMPARE(badge->text(), QStringLiteral("G10-SCI-MATH-1-Section A & B"));
        const QStringList cut = cutTexts(*badge->parentWidget()).filter(QStringLiteral("summaryBadge"));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // No picker offers two choices that read alike: a session's terms are not listed beside
    // another session's terms of the same name.
    void pickersNameEachChoiceOnce_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("timetable") << QStringLiteral("timetable");
    }
    void pickersNameEachChoiceOnce() {
        QFETCH(QString, page);
        const PageCase subject = pageCases().value(page)();
        SchoolSwitchFixture f;
        std::unique_ptr<QWidget> shown = openCase(f, subject, QSize(1280, 800));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window, kLoadedMachineWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(shows(*shown, subject.loaded) && !readsRunning(*shown),
                                 kLoadedMachineWaitMs);
        int offering = 0;
        for (const QComboBox* box : shown->findChildren<QComboBox*>()) {
            if (!box->isVisible())
                continue;
            QSet<QString> seen;
            for (int item = 0; item < box->count(); ++item) {
                QVERIFY2(!seen.contains(box->itemText(item)),
                         qPrintable(QStringLiteral("%1 offers \"%2\" twice")
                                        .arg(box->objectName(), box->itemText(item))));
                seen.insert(box->itemText(item));
            }
            offering += box->count() > 1 ? 1 : 0;
        }
        QVERIFY(offering > 0);
    }
};

QTEST_MAIN(PagesShowTextsWholeTest)
#include "tst_PagesShowTextsWhole.moc"
