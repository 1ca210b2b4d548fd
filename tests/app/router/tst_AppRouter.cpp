/*
 * Tests the way from a location string to the page on screen: tab names, guard redirects, the
 * shell around pages, the question before edits are dropped and the change of platform view. Most
 * tests build a router over a route table, put a view on it, call go() and read back the location,
 * the page or the dialog. The service locator, the user provider and the shell counter are shared
 * by the whole process, so init() resets them, and a test that needs a signed-in user sets one
 * before it navigates.
 */
#include "app/router/AppRoutes.h"
#include "app/router/RouteNotFoundPage.h"
#include "app/router/RouterView.h"
#include "core/di/ServiceLocator.h"
#include "core/navigation/Navigation.h"
#include "core/navigation/PlatformModeController.h"
#include "core/utils/UnsavedWork.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/timetable/TimetablePage.h"
#include "features/auth/presentation/LoginPage.h"
#include "features/dashboard/presentation/DashboardPage.h"
#include "features/examination/presentation/MarksEntryPage.h"
#include "features/library/presentation/LibraryCirculationPage.h"
#include "features/notifications/presentation/NotificationsPage.h"
#include "features/students/presentation/StudentsPage.h"
#include "support/EventTurns.h"
#include "support/PlaceholderShell.h"
#include "ui/widgets/ConfirmationDialog.h"

#include <QCoro/QCoroSignal>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Lets the data tables carry an absent tab as a value of its own, distinct from an empty string.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Counts the shells made, so the test sees one shell kept around every shell route.
int g_shellsMade = 0;
// Given to the views below as their way to make a shell, so a count above 1 means that an earlier
// shell was not reused.
ShellFrame* countingShell(QWidget* parent) {
    ++g_shellsMade;
    return new PlaceholderShell(parent);
}

// A page holding an unsaved edit while `modified` is set.
class EditingPage final : public QWidget, public UnsavedWork {
public:
    explicit EditingPage(QWidget* parent)
        : QWidget(parent) {}
    bool isModified() const override { return modified; }
    // The test of the leave question looks for these words in the dialog's text.
    QString unsavedEdits() const override { return QStringLiteral("the typed marks"); }
    // Starts true, so a newly built page already holds an edit without any typing.
    bool modified = true;
};

// The user's answer to the question before leaving a page, given when the test says.
class LeaveAnswer final : public QObject {
    Q_OBJECT
signals:
    void given(bool allowed);
};

// Suspends until given() is emitted and returns the flag it carried. A signal is not remembered:
// an answer emitted before the guard has asked would be lost, so the test navigates first and
// emits afterwards.
QCoro::Task<bool> answerOf(LeaveAnswer* answer) {
    auto giving = qCoro(answer, &LeaveAnswer::given);
    const bool allowed = co_await std::move(giving);
    co_return allowed;
}

// A user the redirect table expects to reach /library but neither /fees nor /staff.
GuardedUser teacher() {
    return GuardedUser{false, false, QStringLiteral("teacher"), {}};
}
} // namespace

class AppRouterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. An empty provider stands for
    // nobody signed in, which the signed-out rows rely on.
    void init() {
        ServiceLocator::instance().reset();
        AppRoutes::setCurrentUserProvider({});
        g_shellsMade = 0;
    }

    // A tab goes by number or by name: "1", "enrollments" and "roster" lead to tab 1. Names are
    // case-sensitive, and a value that is not known, such as "Roster" or "3", falls back to tab 0.
    void studentsTabs_data() {
        QTest::addColumn<std::optional<QString>>("tab");
        QTest::addColumn<int>("expected");
        QTest::newRow("absent") << std::optional<QString>() << 0;
        QTest::newRow("1") << std::optional<QString>("1") << 1;
        QTest::newRow("enrollments") << std::optional<QString>("enrollments") << 1;
        QTest::newRow("roster") << std::optional<QString>("roster") << 1;
        QTest::newRow("2") << std::optional<QString>("2") << 2;
        QTest::newRow("parents") << std::optional<QString>("parents") << 2;
        QTest::newRow("guardians") << std::optional<QString>("guardians") << 2;
        QTest::newRow("Roster is not roster") << std::optional<QString>("Roster") << 0;
        QTest::newRow("3") << std::optional<QString>("3") << 0;
    }
    void studentsTabs() {
        QFETCH(std::optional<QString>, tab);
        QFETCH(int, expected);
        QCOMPARE(AppRoutes::studentsInitialTab(tab), expected);
    }

    // Only names count here: "5" gives tab 0 although "terms" is tab 5. "class_subjects" and
    // "subjects" are different tabs, 1 and 3, so a match on part of a name would fail.
    void classesTabs_data() {
        QTest::addColumn<std::optional<QString>>("tab");
        QTest::addColumn<int>("expected");
        QTest::newRow("absent") << std::optional<QString>() << 0;
        QTest::newRow("syllabus") << std::optional<QString>("syllabus") << 1;
        QTest::newRow("class_subjects") << std::optional<QString>("class_subjects") << 1;
        QTest::newRow("approvals") << std::optional<QString>("approvals") << 2;
        QTest::newRow("subjects") << std::optional<QString>("subjects") << 3;
        QTest::newRow("periods") << std::optional<QString>("periods") << 4;
        QTest::newRow("terms") << std::optional<QString>("terms") << 5;
        QTest::newRow("Terms") << std::optional<QString>("Terms") << 0;
        QTest::newRow("numeric 5 is not a name") << std::optional<QString>("5") << 0;
    }
    void classesTabs() {
        QFETCH(std::optional<QString>, tab);
        QFETCH(int, expected);
        QCOMPARE(AppRoutes::classesInitialTab(tab), expected);
    }

    void tabComesFromTheLocationQuery() {
        AppRoutes::setCurrentUserProvider([] { return std::optional<GuardedUser>(teacher()); });
        AppRouter router(AppRoutes::table(), "/auth");
        RouterView view(router, &countingShell);
        router.go("/classes?tab=subjects");
        // A QPointer clears itself if the view deletes the page, so the later comparison cannot
        // match a stale address.
        QPointer<ClassesPage> classes = qobject_cast<ClassesPage*>(view.currentPage());
        QVERIFY(classes);
        QCOMPARE(classes->currentTab(), 3);
        router.go("/classes?tab=terms");
        // The same object has to be shown: a page built anew would also open on tab 5, but would
        // lose what the user had on it.
        QCOMPARE(view.currentPage(), classes.data());
        QCOMPARE(classes->currentTab(), 5);
        router.go("/classes?tab=subjects");
        QCOMPARE(classes->currentTab(), 3);
        router.go("/students?tab=roster");
        QPointer<StudentsPage> students = qobject_cast<StudentsPage*>(view.currentPage());
        QVERIFY(students);
        QCOMPARE(students->currentTab(), 1);
        // A new query on the shown path reaches the same page through its update hook.
        router.go("/students?tab=parents");
        QCOMPARE(view.currentPage(), students.data());
        QCOMPARE(students->currentTab(), 2);
    }

    // A refused path lands on "/", signed out or not, so the dashboard has to admit a visitor
    // without a user. The notifications row shows that an unguarded path is left alone.
    void guardedRoutesRedirectToTheDashboard_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("landed");
        QTest::newRow("signed out library") << false << "/library"
                                            << "/";
        QTest::newRow("signed out students") << false << "/students"
                                             << "/";
        QTest::newRow("teacher library") << true << "/library"
                                         << "/library";
        QTest::newRow("teacher fees") << true << "/fees"
                                      << "/";
        QTest::newRow("teacher staff with query") << true << "/staff?x=1"
                                                  << "/";
        QTest::newRow("notifications unguarded") << false << "/notifications"
                                                 << "/notifications";
    }
    void guardedRoutesRedirectToTheDashboard() {
        QFETCH(bool, signedIn);
        QFETCH(QString, requested);
        QFETCH(QString, landed);
        if (signedIn)
            AppRoutes::setCurrentUserProvider([] { return std::optional<GuardedUser>(teacher()); });
        // Redirects are settled by the router itself, so this test needs no view and builds no
        // page.
        AppRouter router(AppRoutes::table(), "/auth");
        router.go(requested);
        QCOMPARE(router.location().path, landed);
        // currentRoute() is null for a path that matches no route, so it is checked before its
        // path is read.
        QVERIFY(router.currentRoute());
        QCOMPARE(router.currentRoute()->path, landed);
    }

    void dashboardAndNotificationsHaveTheirPages() {
        AppRoutes::setCurrentUserProvider([] { return std::optional<GuardedUser>(teacher()); });
        AppRouter router(AppRoutes::table(), "/auth");
        RouterView view(router, &countingShell);
        router.go("/");
        // The cast gives null for a page of another class, so this checks which page the route
        // built and not just that there is one.
        QVERIFY(qobject_cast<DashboardPage*>(view.currentPage()));
        router.go("/notifications");
        QVERIFY(qobject_cast<NotificationsPage*>(view.currentPage()));
    }

    void timetableHasItsPageForTeachers() {
        AppRoutes::setCurrentUserProvider([] { return std::optional<GuardedUser>(teacher()); });
        AppRouter router(AppRoutes::table(), "/auth");
        RouterView view(router, &countingShell);
        router.go("/timetable");
        // A refused teacher would be sent to the dashboard, and the cast would give null.
        QVERIFY(qobject_cast<TimetablePage*>(view.currentPage()));
    }

    void oneShellAroundShellRoutesAndNoneForLogin() {
        AppRoutes::setCurrentUserProvider([] { return std::optional<GuardedUser>(teacher()); });
        AppRouter router(AppRoutes::table(), "/auth");
        RouterView view(router, &countingShell);
        // The view shows the router's starting location as soon as it is made, before any go().
        QVERIFY(qobject_cast<LoginPage*>(view.currentPage()));
        QVERIFY(!view.shell());

        router.go("/");
        // Held by a QPointer so that the test can see the shell being deleted further down.
        QPointer<ShellFrame> shell = view.shell();
        QVERIFY(shell);
        QCOMPARE(qobject_cast<PlaceholderShell*>(shell.data())->page(), view.currentPage());
        router.go("/library");
        QVERIFY(qobject_cast<LibraryCirculationPage*>(view.currentPage()));
        router.go("/exams");
        QCOMPARE(view.shell(), shell.data());
        // Three shell routes have been visited by now, and the one shell served them.
        QCOMPARE(g_shellsMade, 1);
        QVERIFY(qobject_cast<MarksEntryPage*>(view.currentPage()));

        router.go("/auth");
        QVERIFY(qobject_cast<LoginPage*>(view.currentPage()));
        // The shell may go only after the event loop has run, so the test waits for the pointer to
        // clear.
        QTRY_VERIFY(!shell);
        router.go("/");
        // Going to the login page dropped the first shell, so the way back has to make a second
        // one.
        QCOMPARE(g_shellsMade, 2);
    }

    // A page moved into another parent has every widget restyled: each route builds its page in
    // the parent it is given, and the view gives the one the page is shown in.
    void pagesAreBuiltWhereTheyAreShown() {
        AppRoutes::setCurrentUserProvider([] { return std::optional<GuardedUser>(teacher()); });
        QWidget host;
        for (const RouteDefinition& route : AppRoutes::table()) {
            // The fees page cannot be built without its desk's services.
            if (route.path == QLatin1String("/fees"))
                continue;
            // The page is deleted at the end of each pass, while `host` still lives, and leaves
            // its parent's children as it goes; nothing is deleted twice.
            std::unique_ptr<QWidget> page(route.build(RouteLocation::parse(route.path), &host));
            QVERIFY2(page->parentWidget() == &host, qPrintable(route.path));
        }

        QList<QWidget*> parents;
        // Notes the parent each build receives, in build order, so index 0 belongs to the starting
        // route and index 1 to the next.
        const auto recorded = [&parents](const RouteLocation&, QWidget* parent) -> QWidget* {
            parents.append(parent);
            return new QWidget(parent);
        };
        AppRouter router({{QStringLiteral("/auth"), false, {}, recorded, QStringLiteral("Sign In")},
                          {QStringLiteral("/"), true, {}, recorded, QStringLiteral("Home")}},
                         "/auth");
        RouterView view(router, &countingShell);
        router.go("/");
        // One build each for "/auth" and "/". A route outside the shell is built straight in the
        // view, one inside it in the parent the shell offers for pages.
        QCOMPARE(parents.size(), 2);
        QCOMPARE(parents.at(0), &view);
        QCOMPARE(parents.at(1), view.shell()->pageParent());
        QCOMPARE(view.currentPage()->parentWidget(), parents.at(1));
    }

    // Any route change that would drop a page's unsaved edits asks first: kept editing, the page
    // stays; discarded, the router goes. A new query on the same page, or signing out, does not ask.
    void leavingAPageWithEditsAsksFirst() {
        const auto editing = [](const RouteLocation&, QWidget* parent) -> QWidget* {
            return new EditingPage(parent);
        };
        const auto plain = [](const RouteLocation&, QWidget* parent) { return new QWidget(parent); };
        // An update hook that returns true says the shown page has taken the new location, so the
        // page is kept and not rebuilt.
        const auto sameQuery = [](QWidget*, const RouteLocation&) { return true; };
        AppRouter router({{QStringLiteral("/auth"), false, {}, plain, QStringLiteral("Sign In")},
                          {QStringLiteral("/exams"), true, {}, editing, QStringLiteral("Exams"), sameQuery},
                          {QStringLiteral("/"), true, {}, plain, QStringLiteral("Dashboard")}},
                         "/exams");
        RouterView view(router, &countingShell);
        view.resize(900, 600);
        // The qualified name picks QWidget's show(), whatever RouterView itself declares under
        // that name.
        view.QWidget::show();
        QPointer<QWidget> page = view.currentPage();
        // Counts the times a route change was refused and the router stayed where it was.
        QSignalSpy stayed(&router, &AppRouter::stayed);

        router.go("/exams?term=2");
        QCOMPARE(view.currentPage(), page.data());
        QVERIFY(!ConfirmationDialog::current(&view));

        router.go("/");
        // The question is already up when go() returns, while the route change waits for the
        // answer.
        ConfirmationDialog* question = ConfirmationDialog::current(&view);
        QVERIFY(question);
        QVERIFY2(question->text().contains("the typed marks"), qPrintable(question->text()));
        // The action is worded from the title of the route asked for, here "Dashboard".
        QVERIFY2(question->text().contains("Opening Dashboard"), qPrintable(question->text()));
        QTest::mouseClick(question->noButton(), Qt::LeftButton);
        QTRY_VERIFY(!ConfirmationDialog::current(&view));
        QCOMPARE(view.currentPage(), page.data());
        QCOMPARE(router.location().path, QStringLiteral("/exams"));
        // What marked the route asked for marks the one kept again.
        QTRY_COMPARE(stayed.size(), 1);

        router.go("/");
        question = ConfirmationDialog::current(&view);
        QVERIFY(question);
        QTest::mouseClick(question->yesButton(), Qt::LeftButton);
        // The router moves only when the waiting coroutine resumes after the click, so the test
        // polls for the new path.
        QTRY_COMPARE(router.location().path, QStringLiteral("/"));
        QVERIFY(view.currentPage() != page.data());
        // Still 1 from the refusal above: a change that goes through must not report a stay.
        QCOMPARE(stayed.size(), 1);

        // The first page was dropped, so this builds a new one that again holds an edit; going to
        // "/auth" must let it go unasked.
        router.go("/exams");
        router.go("/auth");
        QVERIFY(!ConfirmationDialog::current(&view));
        QCOMPARE(router.location().path, QStringLiteral("/auth"));
    }

    // The user went elsewhere while asked about the edits: the late answer shows nothing, and the
    // page gone to stays.
    void anAnswerAfterANewerRouteChangeShowsNothing() {
        const auto plain = [](const RouteLocation&, QWidget* parent) { return new QWidget(parent); };
        AppRouter router({{QStringLiteral("/auth"), false, {}, plain, QStringLiteral("Sign In")},
                          {QStringLiteral("/exams"), true, {}, plain, QStringLiteral("Exams")},
                          {QStringLiteral("/"), true, {}, plain, QStringLiteral("Dashboard")}},
                         "/exams");
        LeaveAnswer answer;
        // No view is made here, so the test supplies the guard. `dropped` names the edits a target
        // would lose, and an empty list lets the router go at once: only "/" loses something.
        LeaveGuard guard;
        guard.dropped = [](const RouteLocation& target, const RouteDefinition*) {
            return target.path == QLatin1String("/") ? QStringList{QStringLiteral("the typed marks")}
                                                     : QStringList();
        };
        // The lambda just forwards to answerOf(), whose pointer is copied into the coroutine's own
        // frame, so the wait does not depend on the lambda's captures.
        guard.ask = [answer = &answer](QStringList, QString) { return answerOf(answer); };
        router.setLeaveGuard(std::move(guard));

        // Left unanswered on purpose: the location must remain "/exams" while the question is
        // open.
        router.go("/");
        QCOMPARE(router.location().path, QStringLiteral("/exams"));
        router.go("/auth");
        QCOMPARE(router.location().path, QStringLiteral("/auth"));
        // A yes to the older request: if it were still heeded, the router would now move to "/".
        emit answer.given(true);
        // Lets what the answer set off run first; checked at once, the path could be right only
        // because nothing had happened yet.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(router.location().path, QStringLiteral("/auth"));
    }

    // A page kept between visits keeps its edits while the user is elsewhere: leaving it asks
    // nothing, and the next visit finds them.
    void leavingAKeptPageAsksNothing() {
        const auto editing = [](const RouteLocation&, QWidget* parent) -> QWidget* {
            return new EditingPage(parent);
        };
        const auto plain = [](const RouteLocation&, QWidget* parent) { return new QWidget(parent); };
        RouteDefinition attendance{
            QStringLiteral("/attendance"), true, {}, editing, QStringLiteral("Attendance")};
        // Without this flag the page would be dropped on leaving, edit included, and the question
        // would come up.
        attendance.keptBetweenVisits = true;
        AppRouter router({attendance, {QStringLiteral("/"), true, {}, plain, QStringLiteral("Dashboard")}},
                         "/attendance");
        RouterView view(router, &countingShell);
        view.resize(900, 600);
        view.QWidget::show();
        QPointer<QWidget> page = view.currentPage();

        router.go("/");
        QVERIFY(!ConfirmationDialog::current(&view));
        QCOMPARE(router.location().path, QStringLiteral("/"));
        router.go("/attendance");
        // The same object and not a new page, which would look just as modified because `modified`
        // starts true.
        QCOMPARE(view.currentPage(), page.data());
        QVERIFY(static_cast<EditingPage*>(page.data())->isModified());
    }

    // The platform view is part of where the user goes: "Keep editing" keeps the page and the view,
    // letting the edits go changes both, and the page never sees the view in its query.
    void theViewChangesOnlyWithThePageShown() {
        // The mode belongs to the process and init() leaves it alone, so the test sets its own
        // start, before the spy begins to count.
        PlatformModeController::setPlatformMode(false);
        const auto editing = [](const RouteLocation&, QWidget* parent) -> QWidget* {
            return new EditingPage(parent);
        };
        QStringList dashboardQueries;
        // Records the query each dashboard is built with, which shows both how often it was built
        // and what it was told.
        const auto dashboard = [&dashboardQueries](const RouteLocation& at, QWidget* parent) {
            dashboardQueries << at.query.toString();
            return new QWidget(parent);
        };
        AppRouter router({{QStringLiteral("/attendance"), true, {}, editing, QStringLiteral("Attendance")},
                          {QStringLiteral("/"), true, {}, dashboard, QStringLiteral("Dashboard")}},
                         "/attendance");
        RouterView view(router, &countingShell);
        view.resize(900, 600);
        view.QWidget::show();
        QSignalSpy viewChanges(&PlatformModeController::notifier(),
                               &PlatformModeController::platformModeChanged);

        // The location asks for the dashboard and the platform view together, so one answer
        // decides both.
        router.go(Navigation::viewLocation(true));
        ConfirmationDialog* question = ConfirmationDialog::current(&view);
        QVERIFY(question);
        // The view must not run ahead of the page while the question is still open.
        QVERIFY(!PlatformModeController::isPlatformMode());
        QTest::mouseClick(question->noButton(), Qt::LeftButton);
        QTRY_VERIFY(!ConfirmationDialog::current(&view));
        QVERIFY(!PlatformModeController::isPlatformMode());
        QCOMPARE(viewChanges.size(), 0);
        QCOMPARE(router.location().path, QStringLiteral("/attendance"));

        router.go(Navigation::viewLocation(true));
        question = ConfirmationDialog::current(&view);
        QVERIFY(question);
        QTest::mouseClick(question->yesButton(), Qt::LeftButton);
        QTRY_VERIFY(PlatformModeController::isPlatformMode());
        // `location` is the whole string, so this also shows that no trace of the view is left in
        // the query.
        QCOMPARE(router.location().location, QStringLiteral("/"));
        // Exactly one entry, and an empty one: the refused attempt built no dashboard, the
        // accepted one built it without a query.
        QCOMPARE(dashboardQueries, QStringList{QString()});

        // The dashboard holds no edits, so the view changes back without a question and can be
        // checked at once.
        router.go(Navigation::viewLocation(false));
        QVERIFY(!PlatformModeController::isPlatformMode());
        // One change to the platform view and one back; the refused attempt added none.
        QCOMPARE(viewChanges.size(), 2);
    }

    void unknownPathShowsNotFoundWithAWayHome() {
        AppRouter router(AppRoutes::table(), "/auth");
        RouterView view(router, &countingShell);
        router.go("/nowhere");
        // An unknown path leaves the router without a route, yet the view still has a page to show
        // for it.
        QVERIFY(!router.currentRoute());
        auto* page = qobject_cast<RouteNotFoundPage*>(view.currentPage());
        QVERIFY(page);
        auto* home = page->findChild<QPushButton*>();
        QVERIFY(home);
        // click() runs its handlers before it returns, so the new path can be compared straight
        // away.
        home->click();
        QCOMPARE(router.location().path, QStringLiteral("/"));
    }

    void locationParsing() {
        // "%20" becomes a space and "%2B%2B" becomes "++", while "#x" shows up in neither the path
        // nor a value. A name the query lacks gives an empty optional, not an empty string.
        const RouteLocation location = RouteLocation::parse("/fees?tab=a%20b&q=C%2B%2B#x");
        QCOMPARE(location.path, QStringLiteral("/fees"));
        QCOMPARE(location.queryValue("tab"), std::optional<QString>("a b"));
        QCOMPARE(location.queryValue("q"), std::optional<QString>("C++"));
        QCOMPARE(location.queryValue("missing"), std::optional<QString>());
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the classes with Q_OBJECT are defined in this source and not in a header.
QTEST_MAIN(AppRouterTest)
#include "tst_AppRouter.moc"
