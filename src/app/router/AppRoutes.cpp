/*
 * Holds the application's table of paths and pages and builds the one router that serves it. Each
 * row pairs a path with a factory for its page and, where given, a redirect that turns away users
 * without permission and an update that hands a new location to a page already built. The
 * redirects run at navigation time and read the user from the session, or from a provider set in
 * its place. appRouter() ties the table to Navigation, so that requests made there end in
 * AppRouter::go().
 */
#include "app/router/AppRoutes.h"

#include "core/di/ServiceLocator.h"
#include "core/navigation/Navigation.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/timetable/TimetablePage.h"
#include "features/attendance/presentation/AttendancePage.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/auth/domain/GuardedUserOf.h"
#include "features/auth/presentation/LoginPage.h"
#include "features/dashboard/presentation/DashboardPage.h"
#include "features/dashboard/services/DashboardReads.h"
#include "features/examination/presentation/MarksEntryPage.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/library/presentation/LibraryCirculationPage.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/notifications/presentation/NotificationsPage.h"
#include "features/notifications/services/NotificationReads.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/staff/presentation/StaffPage.h"
#include "features/students/presentation/StudentsPage.h"
#include "features/sync_center/presentation/SyncCenterPage.h"

namespace {

// The override that currentUser() tries before the session. It starts empty, so the session is
// read until a provider is set.
std::function<std::optional<GuardedUser>()>& userProvider() {
    static std::function<std::optional<GuardedUser>()> provider;
    return provider;
}

// The path is captured by value because the closure outlives this call. Permission is looked up at
// each go(), so a change of user takes effect without rebuilding the table.
RouteRedirect guarded(const QString& path) {
    return [path] { return AppRoutes::_rbacRedirect(path); };
}

int studentsTabOf(const RouteLocation& location) {
    return AppRoutes::studentsInitialTab(location.queryValue(QStringLiteral("tab")));
}

// Answering false for a page of another type makes the host build a new one. A location without
// "tab" passes 0 to the page, whatever tab it had before.
PageUpdater studentsUpdate() {
    return [](QWidget* page, const RouteLocation& location) {
        auto* students = qobject_cast<StudentsPage*>(page);
        if (!students)
            return false;
        students->setInitialTab(studentsTabOf(location));
        return true;
    };
}

int classesTabOf(const RouteLocation& location) {
    return AppRoutes::classesInitialTab(location.queryValue(QStringLiteral("tab")));
}

// A new "tab" on "/classes" moves the shown page's tab; nothing is reloaded.
PageUpdater classesUpdate() {
    return [](QWidget* page, const RouteLocation& location) {
        auto* classes = qobject_cast<ClassesPage*>(page);
        if (!classes)
            return false;
        classes->setInitialTab(classesTabOf(location));
        return true;
    };
}

// A kept page is read again at each visit: its last good rows stay on screen meanwhile, and stay
// marked as not current when the server cannot be reached.
template <typename Page> PageUpdater readAgainOnVisit(void (Page::*read)()) {
    // The location is ignored here, so a query on these routes does not reach a page that is
    // already built; the visit only triggers the read.
    return [read](QWidget* page, const RouteLocation&) {
        auto* shown = qobject_cast<Page*>(page);
        if (!shown)
            return false;
        (shown->*read)();
        return true;
    };
}

} // namespace

QList<RouteDefinition> AppRoutes::table() {
    // Rows made through this helper have no update and are not kept between visits, because those
    // two fields keep their defaults. A row that needs either is written out as a RouteDefinition.
    const auto route = [](QString path, bool insideShell, RouteRedirect redirect, PageFactory build,
                          QString title) {
        return RouteDefinition{std::move(path), insideShell, std::move(redirect), std::move(build),
                               std::move(title)};
    };
    return {
        route(
            "/auth", false, {},
            [](const RouteLocation&, QWidget* parent) -> QWidget* { return new LoginPage(parent); },
            "Sign In"),
        route(
            "/", true, {},
            [](const RouteLocation&, QWidget* parent) -> QWidget* {
                // The repositories are looked up when the page is built, not when the table is, so
                // the table itself does not need them registered.
                return new DashboardPage(new DashboardReads(slIfRegistered<ReportsRemoteRepository>(),
                                                            slIfRegistered<ReportReads>()),
                                         parent);
            },
            "Dashboard"),
        RouteDefinition{"/students", true, guarded("/students"),
                        [](const RouteLocation& location, QWidget* parent) -> QWidget* {
                            // The factory and studentsUpdate() both read the tab through
                            // studentsTabOf(), so "/students?tab=parents" asks for tab 2 on a new
                            // page and on a kept one.
                            return new StudentsPage(studentsTabOf(location), parent);
                        },
                        "Students & Parents", studentsUpdate(), true},
        route(
            "/attendance", true, guarded("/attendance"),
            [](const RouteLocation&, QWidget* parent) -> QWidget* { return new AttendancePage(parent); },
            "Attendance"),
        route(
            "/staff", true, guarded("/staff"),
            [](const RouteLocation&, QWidget* parent) -> QWidget* { return new StaffPage(parent); },
            "Staff Directory"),
        RouteDefinition{"/classes", true, guarded("/classes"),
                        [](const RouteLocation& location, QWidget* parent) -> QWidget* {
                            // This page has an update but is not kept: a new tab on the same path
                            // reuses it, while coming back from another route builds it again.
                            return new ClassesPage(classesTabOf(location), parent);
                        },
                        "Classes & Academics", classesUpdate()},
        route(
            "/timetable", true, guarded("/timetable"),
            [](const RouteLocation&, QWidget* parent) -> QWidget* { return new TimetablePage(parent); },
            "Timetable"),
        route(
            "/fees", true, guarded("/fees"),
            [](const RouteLocation&, QWidget* parent) -> QWidget* {
                return new FeesPage(Debouncer::kDefaultDelay, parent);
            },
            "Fees & Finance"),
        route(
            "/exams", true, guarded("/exams"),
            [](const RouteLocation&, QWidget* parent) -> QWidget* { return new MarksEntryPage(parent); },
            "Examinations"),
        RouteDefinition{"/library", true, guarded("/library"),
                        [](const RouteLocation&, QWidget* parent) -> QWidget* {
                            return new LibraryCirculationPage(nullptr, parent);
                        },
                        "Library", readAgainOnVisit(&LibraryCirculationPage::loadInitialData), true},
        RouteDefinition{"/notifications",
                        true,
                        {},
                        [](const RouteLocation&, QWidget* parent) -> QWidget* {
                            return new NotificationsPage(
                                new NotificationReads(slIfRegistered<NotificationsRemoteRepository>()),
                                parent);
                        },
                        "Notifications",
                        readAgainOnVisit(&NotificationsPage::reload),
                        true},
        route(
            "/sync_center", true, {},
            [](const RouteLocation&, QWidget* parent) -> QWidget* { return new SyncCenterPage(parent); },
            "Sync Center"),
    };
}

std::optional<QString> AppRoutes::_rbacRedirect(const QString& path) {
    // An empty result lets go() open the route. A missing user is passed on as well, so
    // PermissionGuard decides what may be opened without a session.
    if (PermissionGuard::canAccessRoute(path, currentUser()))
        return std::nullopt;
    // The "/" row has no redirect of its own, so the chain in go() ends there: a refused "/fees"
    // leads to the dashboard after one hop.
    return QStringLiteral("/");
}

std::optional<GuardedUser> AppRoutes::currentUser() {
    // A provider that is set has the last word: when it answers with no user, the session is not
    // tried.
    if (userProvider())
        return userProvider()();
    ServiceLocator& locator = ServiceLocator::instance();
    if (!locator.isRegistered<AuthBloc>())
        return std::nullopt;
    const AuthSession* session = locator.get<AuthBloc>().session();
    if (!session)
        return std::nullopt;
    return guardedUserOf(session->user);
}

// An empty function brings back the session as the source. The page shown is not checked again by
// this call, since redirects run only in go().
void AppRoutes::setCurrentUserProvider(std::function<std::optional<GuardedUser>()> provider) {
    userProvider() = std::move(provider);
}

// Takes a number or a name, compared whole and with case: "2", "parents" and "guardians" all give
// 2. A missing or unknown value, such as "7", gives 0.
int AppRoutes::studentsInitialTab(const std::optional<QString>& tab) {
    if (!tab)
        return 0;
    if (*tab == QLatin1String("1") || *tab == QLatin1String("enrollments") || *tab == QLatin1String("roster"))
        return 1;
    if (*tab == QLatin1String("2") || *tab == QLatin1String("parents") || *tab == QLatin1String("guardians"))
        return 2;
    return 0;
}

int AppRoutes::classesInitialTab(const std::optional<QString>& tab) {
    if (!tab)
        return 0;
    // Only names are listed, unlike the students' tabs: "approvals" gives 2, but "2" itself is
    // unknown and gives 0. Whole values are compared, so "class_subjects" gives 1 and "subjects"
    // gives 3.
    static const QList<QPair<QStringList, int>> map = {{{"syllabus", "class_subjects"}, 1},
                                                       {{"approvals"}, 2},
                                                       {{"subjects"}, 3},
                                                       {{"periods"}, 4},
                                                       {{"terms"}, 5}};
    for (const auto& [values, index] : map) {
        if (values.contains(*tab))
            return index;
    }
    return 0;
}

// The first call builds the router and registers the handler, so requests through Navigation reach
// it only from then on. The router has no parent and is not deleted here, which keeps the pointer
// captured by the handler valid.
AppRouter& appRouter() {
    static AppRouter* router = [] {
        // Construction only records "/auth" as the location; navigated() is first emitted by a
        // later go().
        auto* created = new AppRouter(AppRoutes::table(), QStringLiteral("/auth"));
        Navigation::setHandler([created](const QString& location) { created->go(location); });
        return created;
    }();
    return *router;
}
