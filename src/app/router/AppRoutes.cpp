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
#include "features/examination/presentation/MarksEntryPage.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/library/presentation/LibraryCirculationPage.h"
#include "features/notifications/presentation/NotificationsPage.h"
#include "features/staff/presentation/StaffPage.h"
#include "features/students/presentation/StudentsPage.h"
#include "features/sync_center/presentation/SyncCenterPage.h"

namespace {

std::function<std::optional<GuardedUser>()>& userProvider() {
    static std::function<std::optional<GuardedUser>()> provider;
    return provider;
}

RouteRedirect guarded(const QString& path) {
    return [path] { return AppRoutes::_rbacRedirect(path); };
}

int studentsTabOf(const RouteLocation& location) {
    return AppRoutes::studentsInitialTab(location.queryValue(QStringLiteral("tab")));
}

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

} // namespace

QList<RouteDefinition> AppRoutes::table() {
    const auto route = [](QString path, bool insideShell, RouteRedirect redirect, PageFactory build,
                          QString title) {
        return RouteDefinition{std::move(path), insideShell, std::move(redirect), std::move(build),
                               std::move(title)};
    };
    return {
        route(
            "/auth", false, {}, [](const RouteLocation&) -> QWidget* { return new LoginPage; }, "Sign In"),
        route(
            "/", true, {}, [](const RouteLocation&) -> QWidget* { return new DashboardPage; }, "Dashboard"),
        RouteDefinition{"/students", true, guarded("/students"),
                        [](const RouteLocation& location) -> QWidget* {
                            return new StudentsPage(studentsTabOf(location));
                        },
                        "Students & Parents", studentsUpdate(), true},
        route(
            "/attendance", true, guarded("/attendance"),
            [](const RouteLocation&) -> QWidget* { return new AttendancePage; }, "Attendance"),
        route(
            "/staff", true, guarded("/staff"), [](const RouteLocation&) -> QWidget* { return new StaffPage; },
            "Staff Directory"),
        RouteDefinition{
            "/classes", true, guarded("/classes"),
            [](const RouteLocation& location) -> QWidget* { return new ClassesPage(classesTabOf(location)); },
            "Classes & Academics", classesUpdate()},
        route(
            "/timetable", true, guarded("/timetable"),
            [](const RouteLocation&) -> QWidget* { return new TimetablePage; }, "Timetable"),
        route(
            "/fees", true, guarded("/fees"), [](const RouteLocation&) -> QWidget* { return new FeesPage; },
            "Fees & Finance"),
        route(
            "/exams", true, guarded("/exams"),
            [](const RouteLocation&) -> QWidget* { return new MarksEntryPage; }, "Examinations"),
        route(
            "/library", true, guarded("/library"),
            [](const RouteLocation&) -> QWidget* { return new LibraryCirculationPage; }, "Library"),
        route(
            "/notifications", true, {},
            [](const RouteLocation&) -> QWidget* { return new NotificationsPage; }, "Notifications"),
        route(
            "/sync_center", true, {}, [](const RouteLocation&) -> QWidget* { return new SyncCenterPage; },
            "Sync Center"),
    };
}

std::optional<QString> AppRoutes::_rbacRedirect(const QString& path) {
    if (PermissionGuard::canAccessRoute(path, currentUser()))
        return std::nullopt;
    return QStringLiteral("/");
}

std::optional<GuardedUser> AppRoutes::currentUser() {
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

void AppRoutes::setCurrentUserProvider(std::function<std::optional<GuardedUser>()> provider) {
    userProvider() = std::move(provider);
}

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

AppRouter& appRouter() {
    static AppRouter* router = [] {
        auto* created = new AppRouter(AppRoutes::table(), QStringLiteral("/auth"));
        Navigation::setHandler([created](const QString& location) { created->go(location); });
        return created;
    }();
    return *router;
}
