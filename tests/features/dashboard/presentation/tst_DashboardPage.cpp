/*
 * Drives the real dashboard page with a session, a pinned clock and mouse clicks against a fake
 * HTTP backend, and checks what its cards, tables and dialogs show. A typical test builds a
 * DashboardFixture, registers answers, and calls loadedPage, which returns once the first load has
 * finished. Answers registered later replace earlier ones for the same path, which is how a test
 * makes a reload fail or recover. The platform mode and the navigation handler are set through
 * static calls and outlive a page, so cleanup resets both after each test.
 */
#include "core/di/ServiceLocator.h"
#include "core/navigation/Navigation.h"
#include "core/navigation/PlatformModeController.h"
#include "features/auth/domain/AuthBloc.h"
#include "features/dashboard/presentation/ActivityCard.h"
#include "features/dashboard/presentation/ActivityColumns.h"
#include "features/dashboard/presentation/CampusMetricTexts.h"
#include "features/dashboard/presentation/CampusOverviewView.h"
#include "features/dashboard/presentation/DashboardPage.h"
#include "features/dashboard/presentation/PlatformOverviewView.h"
#include "features/dashboard/presentation/PlatformStatCard.h"
#include "features/dashboard/services/DashboardReads.h"
#include "features/platform/presentation/AuditLogsDialog.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "support/AnswersTaken.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"
#include "support/EventTurns.h"
#include "support/LaterRequest.h"
#include "support/RowTexts.h"
#include "support/SessionFixture.h"
#include "ui/theme/StatusTone.h"
#include "ui/widgets/AspectGridLayout.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FigureCard.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/OverlayDialog.h"
#include "ui/widgets/PullToRefreshArea.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <memory>

using namespace std::chrono_literals;

namespace {
const QString& kOverview = backend_path::kReportsSuperAdmin;
const QString& kOverviewFallback = backend_path::kReportsDashboard;
const QString& kRegistrations = backend_path::kAdminRegistrations;
using backend_path::kAudit;
const QString& kStudents = backend_path::kReportsStudents;
const QString& kAttendance = backend_path::kReportsAttendance;
const QString& kFees = backend_path::kReportsFees;

// The figures differ from one another so that swapped fields would show: 12 schools, 9 of them
// active, 4 tickets and 3 inquiries each turn up in a different text of the platform view.
const QByteArray kOverviewBody =
    R"({"total_schools":12,"active_schools":9,"support_tickets":4,"contact_inquiries":3,"applications":{"total":2,"pending":1}})";
const QByteArray kStudentsBody = R"({"total_students":40,"active_students":38,"classes_count":5})";
// The rate needs rounding on purpose: 92.46 has to appear as "92.5%" on the attendance card.
const QByteArray kAttendanceBody = R"({"attendance_rate":92.46,"present_count":30,"absent_count":2})";
// 12.6 rupees collected become "PKR 13" in the caption, and the whole number 80 gains a decimal as
// "80.0%".
const QByteArray kFeesBody = R"({"total_collected":12.6,"collection_rate":80,"overdue_invoices_count":3})";

// Builds an audit answer with ids counted from 1. The user name is left empty in each row, so the
// table has to fall back to the e-mail address for the actor.
QByteArray auditRows(int count) {
    QByteArrayList rows;
    for (int i = 1; i <= count; ++i)
        rows << R"({"id":)" + QByteArray::number(i) + R"(,"action":"LOGIN_)" + QByteArray::number(i) +
                    R"(","user_name":"","user_email":"ops)" + QByteArray::number(i) + R"(@vantora.test"})";
    return R"({"results":[)" + rows.join(',') + "]}";
}

// Hour and minute have one digit each, which tests the zero padding, and the 30 seconds must not
// push the shown time past 09:05.
const QDateTime kNineOFive(QDate(2026, 3, 4), QTime(9, 5, 30));

// The page's collaborators against a fake backend: a state machine over a settable session and the
// reports repository.
struct DashboardFixture : SessionFixture {
    // The locator is shared, but the factory captures this fixture and its client. The repository
    // must therefore be resolved while this fixture is alive, and pages have to be built after it.
    explicit DashboardFixture(std::optional<AuthSession> session)
        : SessionFixture(std::move(session)) {
        ServiceLocator::instance().registerLazySingleton<ReportsRemoteRepository>(
            [this] { return std::make_unique<ReportsRemoteRepository>(client); });
    }

    // The page's reader, given the registered repository as the routes give it.
    static DashboardReads* newReads() {
        // Each call makes a new reader, so two pages of one fixture share no figures. It is static
        // and relies on the registration done by the constructor, so a fixture must exist first.
        return new DashboardReads(slIfRegistered<ReportsRemoteRepository>());
    }

    // Registers a good answer for every report except the overview's fallback path, which tests
    // add when they need it. Call it before registering a special answer, since it would overwrite
    // that one; calling it again later is how tests bring a failed server back.
    void answerAll() {
        backend.on("GET", kOverview, FakeResponse::json(200, kOverviewBody));
        // The second application has no number, and its status is one that is still open, so the
        // table has to tell the two rows apart in both wording and colour.
        backend.on("GET", kRegistrations,
                   FakeResponse::json(200, R"([{"id":1,"school_name":"Aspen","application_number":"VA-1",
                                               "status":"APPROVED"},
                                              {"id":2,"school_name":"Birch","status":"UNDER_REVIEW"}])"));
        backend.on("GET", kAudit, FakeResponse::json(200, auditRows(6)));
        backend.on("GET", kStudents, FakeResponse::json(200, kStudentsBody));
        backend.on("GET", kAttendance, FakeResponse::json(200, kAttendanceBody));
        backend.on("GET", kFees, FakeResponse::json(200, kFeesBody));
    }

    // A page in its own window, with the clock pinned, after its first load.
    std::unique_ptr<DashboardPage> loadedPage(QDateTime now = kNineOFive) {
        auto page = std::make_unique<DashboardPage>(newReads());
        // The clock is set before the page is shown, because the load that follows takes its
        // "Updated:" time from it.
        page->setClock([now] { return now; });
        page->resize(1280, 900);
        page->show();
        // Attaching the spy after show() loses no signal: the answers need the event loop, which
        // first runs inside wait().
        QSignalSpy finished(page.get(), &DashboardPage::loadFinished);
        // The test macros leave a failing function with a plain return, which does not compile in
        // one that returns a page. A load that times out therefore ends the whole run.
        if (!finished.wait(kLoadedMachineWaitMs))
            qFatal("the dashboard did not finish its first load");
        return page;
    }
};

AuthSession schoolAdmin(const QString& tenantId = QStringLiteral("t1")) {
    return sessionAt(tenantId, QStringLiteral("Aspen School"), QStringLiteral("school_admin"));
}

// Same tenant and school as schoolAdmin(), so a difference between the two sessions comes from the
// role alone.
AuthSession superAdmin() {
    return sessionAt(QStringLiteral("t1"), QStringLiteral("Aspen School"), QStringLiteral("super_admin"));
}
} // namespace

class TestDashboardPage : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, also after a failed one. Some
    // handlers hold a reference to a list local to their test, so a handler left in place would
    // write to a dead variable.
    void cleanup() {
        PlatformModeController::setPlatformMode(false);
        Navigation::setHandler({});
    }

    void reportTexts() {
        AttendanceReportMetricsModel attendance;
        attendance.attendanceRate = 92.46;
        QCOMPARE(CampusMetricTexts::attendanceValue(attendance), QStringLiteral("92.5%"));
        // Worked amounts: 36400049 paisa are 364,000.49 rupees and drop to 364,000, while 1250
        // paisa are 12.50 and go up to 13. The amount has a thousands separator, the overdue count
        // of 1234 has none.
        FeeReportMetricsModel fees;
        // The caption counts whole rupees: paisa round half away from zero.
        fees.totalCollected = Money::fromMinor(36400049);
        fees.overdueInvoicesCount = 1234;
        QCOMPARE(CampusMetricTexts::feeCaption(fees), QStringLiteral("PKR 364,000 Collected · 1234 Overdue"));
        fees.totalCollected = Money::fromMinor(1250);
        QCOMPARE(CampusMetricTexts::feeCaption(fees), QStringLiteral("PKR 13 Collected · 1234 Overdue"));
        // An empty model gives zeros here. The dash for a report that was not read must therefore
        // come from the card, not from these text functions.
        QCOMPARE(CampusMetricTexts::feeValue(FeeReportMetricsModel{}), QStringLiteral("0.0%"));
        QCOMPARE(CampusMetricTexts::studentsCaption(StudentReportMetricsModel{}),
                 QStringLiteral("0 Active · 0 Classes"));
    }

    // Each read lands on its own: a refused or broken report marks only its own card, with what
    // happened to its read.
    // Signing in shows the shell and the page first; the overview's cards come after that frame and
    // take the figures read meanwhile.
    void campusOverviewComesAfterTheFirstFrame() {
        DashboardFixture f(schoolAdmin());
        f.answerAll();
        // The page is built by hand because loadedPage() would run the event loop until the load
        // is done, and the state before the first frame would be gone.
        DashboardPage page(f.newReads());
        page.resize(1280, 900);
        QSignalSpy finished(&page, &DashboardPage::loadFinished);
        page.show();
        // No event has been processed since show(), so the overview must still be missing at this
        // point. The next line lets the event loop run until it appears.
        QVERIFY(!page.findChild<CampusOverviewView*>());
        QTRY_VERIFY_WITH_TIMEOUT(page.findChild<CampusOverviewView*>(), kLoadedMachineWaitMs);
        const CampusOverviewView* campus = page.findChild<CampusOverviewView*>();
        QVERIFY(campus->isVisibleTo(&page));
        QCOMPARE(campus->subtitle()->text(),
                 QStringLiteral("Vantora Institutional Workspace · Aspen School"));
        // The load may already have finished while the test waited for the overview. Checking that
        // the spy holds a signal covers that case, where waiting for a new signal would time out.
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), kLoadedMachineWaitMs);
        QCOMPARE(campus->studentsCard()->figure(), std::optional<QString>(QStringLiteral("40")));
    }

    void eachReportLandsOnItsOwn_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("overviewRead");
        // An empty path means that no answer is replaced, so the row is the plain good case.
        QTest::newRow("all answered") << QString() << 200 << QByteArray() << true;
        QTest::newRow("students 403")
            << kStudents << 403 << QByteArray(R"({"detail":"Not for this role."})") << true;
        QTest::newRow("attendance 500") << kAttendance << 500 << QByteArray("{}") << true;
        // A success status is not enough: an empty body counts as a failed read, and so does the
        // number sent as text in the next row.
        QTest::newRow("fees empty") << kFees << 200 << QByteArray() << true;
        QTest::newRow("students wrong type")
            << kStudents << 200 << QByteArray(R"({"total_students":"40"})") << true;
        QTest::newRow("overview unreadable") << kOverview << 500 << QByteArray("{}") << false;
    }
    void eachReportLandsOnItsOwn() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, overviewRead);
        // A super administrator is needed because the overview and the audit log are not asked for
        // under other roles, and both are checked below.
        DashboardFixture f(superAdmin());
        f.answerAll();
        if (!path.isEmpty())
            f.backend.on("GET", path, FakeResponse::json(status, body));
        // The overview has a second path to fall back on. Unless that one fails too, it could
        // supply the figures and the overview would count as read.
        if (path == kOverview)
            f.backend.on("GET", kOverviewFallback, FakeResponse::json(status, body));
        auto page = f.loadedPage();
        CampusOverviewView* campus = page->campusView();
        const DashboardReads& reads = page->reads();

        // Ties each route to its card and to the read behind it. The pointers lead into the page's
        // own reader, so they show the state at the time of each check and are valid only while
        // the page lives.
        const QList<std::tuple<QString, FigureCard*, const ReadStatus*>> cards = {
            {kStudents, campus->studentsCard(), &reads.studentReport()},
            {kAttendance, campus->attendanceCard(), &reads.attendanceReport()},
            {kFees, campus->feeCard(), &reads.feeReport()}};
        // Listed in the same order as the cards above, since the loop pairs the two by index.
        const QStringList fresh = {QStringLiteral("40"), QStringLiteral("92.5%"), QStringLiteral("80.0%")};
        // A report never read is unknown: its card shows a dash and no caption, never zeros, and
        // says what happened to its read.
        for (int i = 0; i < cards.size(); ++i) {
            const auto& [route, card, read] = cards[i];
            // For the good row and the overview row no route matches, so all three cards must show
            // their figures. An unreadable overview does not touch the campus cards.
            const bool failed = route == path;
            QCOMPARE(card->figure(), failed ? std::nullopt : std::optional<QString>(fresh[i]));
            QCOMPARE(card->unavailableReason(),
                     failed ? CampusMetricTexts::unavailableReason(*read->failure()) : QString());
            QCOMPARE(card->retryButton()->isVisibleTo(card), failed);
        }
        QCOMPARE(campus->feeCard()->caption(),
                 path == kFees ? QString() : QStringLiteral("PKR 13 Collected · 3 Overdue"));
        // The remaining reads must have landed whichever report failed: all six audit rows are
        // held in every row of the data.
        QCOMPARE(reads.overview().isCurrent(), overviewRead);
        QCOMPARE(reads.auditLogs().value()->size(), 6);
        QVERIFY(!reads.isLoading());
        // A card that could not be read offers Retry, which reads the reports again.
        if (!path.isEmpty() && path != kOverview) {
            // The search result is used without a check for the end. That holds because the
            // condition above leaves only the three report routes, and each has an entry in the
            // list.
            FigureCard* failedCard =
                std::get<1>(*std::find_if(cards.cbegin(), cards.cend(),
                                          [&path](const auto& card) { return std::get<0>(card) == path; }));
            f.answerAll();
            // The spy starts before the click, so the signal it waits for belongs to the retry and
            // not to the first load.
            QSignalSpy loaded(page.get(), &DashboardPage::loadFinished);
            QTest::mouseClick(failedCard->retryButton(), Qt::LeftButton);
            QVERIFY(loaded.wait(kLoadedMachineWaitMs));
            QVERIFY(failedCard->isKnown());
            QVERIFY(!failedCard->retryButton()->isVisibleTo(failedCard));
        }

        // The overview row skipped the retry, so its overview is still unread here. The banner
        // must then withhold the all-clear and hide the time of the read.
        PlatformModeController::setPlatformMode(true);
        QVERIFY(page->showsPlatformView());
        PlatformOverviewView* view = page->platformView();
        QCOMPARE(view->statusText()->text().startsWith("All platform services are operational."),
                 overviewRead);
        QCOMPARE(view->updatedLabel()->isVisibleTo(view), overviewRead);
    }

    // The platform overview is built when it is first shown: a school's own users never see it.
    void thePlatformOverviewIsBuiltWhenFirstShown() {
        DashboardFixture f(superAdmin());
        f.answerAll();
        auto page = f.loadedPage();
        QVERIFY(!page->showsPlatformView());
        // The view is looked up with findChild because platformView() builds it on demand, and
        // asking that way would create the very widget that must be absent.
        QVERIFY(!page->findChild<PlatformOverviewView*>());
        PlatformModeController::setPlatformMode(true);
        QVERIFY(page->showsPlatformView());
        QCOMPARE(page->findChildren<PlatformOverviewView*>().size(), 1);
        QVERIFY(page->platformView()->isVisibleTo(page.get()));
        QVERIFY(page->platformView()->updatedLabel()->isVisibleTo(page->platformView()));
    }

    // One load asks for each report once; the platform endpoints, which refuse a school user, are
    // asked only for a super administrator.
    void oneLoadAsksEachReportOnce_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("platformReads");
        QTest::newRow("school admin") << "school_admin" << 0;
        QTest::newRow("teacher") << "teacher" << 0;
        // The number is both the expected count after one load and the factor for two: 0 stays 0,
        // and 1 becomes 2 after the reload.
        QTest::newRow("super admin") << "super_admin" << 1;
    }
    void oneLoadAsksEachReportOnce() {
        QFETCH(QString, role);
        QFETCH(int, platformReads);
        DashboardFixture f(sessionAt(QStringLiteral("t1"), QStringLiteral("Aspen School"), role));
        f.answerAll();
        // Refusing the overview sends the reader on to the fallback path. That is why a super
        // administrator's single load is expected to ask both paths once.
        f.backend.on("GET", kOverview, FakeResponse::json(403, "{}"));
        f.backend.on("GET", kOverviewFallback, FakeResponse::json(200, kOverviewBody));
        auto page = f.loadedPage();
        const SentBeforeALaterRequest sentSoFar(f.backend, f.client);
        for (const QString& report : {kStudents, kAttendance, kFees})
            QCOMPARE(sentSoFar.count("GET", report), 1);
        for (const QString& platform : {kOverview, kOverviewFallback, kRegistrations, kAudit})
            QCOMPARE(f.backend.count("GET", platform), platformReads);
        QCOMPARE(page->campusView()->studentsCard()->figure(), std::optional<QString>(QStringLiteral("40")));

        page->reload();
        QSignalSpy finished(page.get(), &DashboardPage::loadFinished);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        // The requests were not cleared in between, so 2 means one from the first load and one
        // from the reload.
        QCOMPARE(f.backend.count("GET", kStudents), 2);
        QCOMPARE(f.backend.count("GET", kOverview), 2 * platformReads);
    }

    // A load for the previous school that answers late is never shown under the new one.
    void schoolSwitchDropsTheOldSchoolsAnswers() {
        DashboardFixture f(schoolAdmin());
        f.answerAll();
        std::atomic<int> studentReads{0};
        f.backend.on("GET", kStudents, [&studentReads](const RecordedRequest&) {
            // The post-increment returns 0 for the first request only. That one gets the old
            // school's 40 students after 600 ms, and later ones get 7 at once, so the figure on
            // the card tells whose answer it was.
            if (studentReads++ == 0) {
                FakeResponse late = FakeResponse::json(200, kStudentsBody);
                late.delay = 600ms;
                return late;
            }
            return FakeResponse::json(200, R"({"total_students":7,"active_students":7,"classes_count":1})");
        });
        // Created before the page so that it sees the answers to the page's first requests too.
        const AnswersTaken taken(f.client);
        DashboardPage page(f.newReads());
        page.show();
        QSignalSpy finished(&page, &DashboardPage::loadFinished);
        // The switch has to happen while the first school's read is under way. Without this wait
        // the request might not have gone out yet, and no late answer would exist to drop.
        QTRY_COMPARE(studentReads.load(), 1);

        TenantModel other(QStringLiteral("t2"), QStringLiteral("Birch School"), QStringLiteral("SCH-2"));
        awaitTask(f.bloc().handle(SwitchTenantRequested{other}));
        QCOMPARE(page.campusView()->studentsCard()->figure(), std::nullopt); // no figures under the new name
        QCOMPARE(page.campusView()->subtitle()->text(),
                 QStringLiteral("Vantora Institutional Workspace · Birch School"));
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(page.campusView()->studentsCard()->figure(), std::optional<QString>(QStringLiteral("7")));
        // The first school's answer is in (or its read ended with the switch), and was dropped.
        QTRY_VERIFY_WITH_TIMEOUT(taken.to(kStudents) >= f.backend.count("GET", kStudents),
                                 kLoadedMachineWaitMs);
        // The old answer has been taken by now, but an update it caused might still be queued.
        // Delivering the posted events first makes a wrongly applied 40 visible to the next check.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(page.campusView()->studentsCard()->figure(), std::optional<QString>(QStringLiteral("7")));
        // Two loads were started but a single finish is reported: the dropped load must not
        // announce an end of its own.
        QCOMPARE(finished.size(), 1);
        QVERIFY(!page.reads().isLoading());
    }

    void campusSwitchSendsNothing() {
        DashboardFixture f(schoolAdmin());
        f.answerAll();
        auto page = f.loadedPage();
        // Removes the requests of the first load, so whatever is found afterwards was caused by
        // the switch.
        f.backend.clearRequests();
        // The tenant id is the session's own "t1" and only the campus is new. The figures belong
        // to the school, so they must stay on the cards; a different id, as in the school switch
        // test, starts a new load.
        TenantModel campus(QStringLiteral("t1"), QStringLiteral("Aspen School"), QStringLiteral("SCH-1"),
                           QStringLiteral("b2"), QStringLiteral("East Campus"));
        awaitTask(f.bloc().handle(SwitchTenantRequested{campus}));
        QVERIFY(SentBeforeALaterRequest(f.backend, f.client).isEmpty());
        QCOMPARE(page->campusView()->studentsCard()->figure(), std::optional<QString>(QStringLiteral("40")));
    }

    // The platform view takes two things together: the mode switched on, and a user who is a super
    // administrator by role or by the superuser flag. Such a user sees the banner while the mode
    // is off. The last row shows that the role is compared without regard to case or surrounding
    // blanks.
    void viewChoice_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superuser");
        QTest::addColumn<bool>("platformMode");
        QTest::addColumn<bool>("platformView");
        QTest::addColumn<bool>("banner");
        QTest::newRow("school admin, mode on") << "school_admin" << false << true << false << false;
        QTest::newRow("teacher, mode off") << "teacher" << false << false << false << false;
        QTest::newRow("superuser flag, mode on") << "teacher" << true << true << true << false;
        QTest::newRow("super admin role, mode off") << "super_admin" << false << false << false << true;
        QTest::newRow("role in mixed case, mode on") << " Super_Admin " << false << true << true << false;
    }
    void viewChoice() {
        QFETCH(QString, role);
        QFETCH(bool, superuser);
        QFETCH(bool, platformMode);
        QFETCH(bool, platformView);
        QFETCH(bool, banner);
        DashboardFixture f(sessionAt(QStringLiteral("t1"), QStringLiteral("Aspen School"), role, superuser));
        f.answerAll();
        // The mode is set before the page exists, so this checks the view the page starts in, not
        // a later change.
        PlatformModeController::setPlatformMode(platformMode);
        auto page = f.loadedPage();
        QCOMPARE(page->showsPlatformView(), platformView);
        // Visibility is taken relative to the page, so a banner inside a hidden campus view counts
        // as hidden even if the banner itself was not hidden.
        QCOMPARE(page->campusView()->banner()->isVisibleTo(page.get()), banner);
        QCOMPARE(page->campusView()->consoleButton()->isVisibleTo(page.get()), banner);
    }

    // "School Dashboard" and "Back to Main Menu" switch the view with the figures held, loading nothing.
    void platformModeSwitchesViewWithoutReload() {
        DashboardFixture f(superAdmin());
        f.answerAll();
        auto page = f.loadedPage();
        QVERIFY(page->campusView()->bannerText()->text().contains("\"Aspen School\""));
        QStringList visited;
        // The router changes the view as it shows the location that asks for it.
        Navigation::setHandler([&visited](const QString& location) {
            visited << location;
            // The result is optional: a location that asks for no particular view leaves the mode
            // as it is.
            if (const std::optional<bool> view = Navigation::requestedView(location))
                PlatformModeController::setPlatformMode(*view);
        });
        f.backend.clearRequests();

        QTest::mouseClick(page->campusView()->backToMainMenuButton(), Qt::LeftButton);
        QVERIFY(page->showsPlatformView());
        // The click does not flip the mode by itself. It asks for a location, and the handler
        // above sets the mode from it, so without that handler the view would not be expected to
        // change here.
        QCOMPARE(visited, QStringList{"/?shell_view=platform"});
        QTest::mouseClick(page->platformView()->schoolDashboardButton(), Qt::LeftButton);
        QVERIFY(!page->showsPlatformView());
        QCOMPARE(page->campusView()->studentsCard()->figure(), std::optional<QString>(QStringLiteral("40")));
        QVERIFY(SentBeforeALaterRequest(f.backend, f.client).isEmpty());
    }

    void quickActionsReplaceTheLocation() {
        DashboardFixture f(schoolAdmin());
        f.answerAll();
        auto page = f.loadedPage();
        QStringList visited;
        // This handler only records, so the page stays in place and every button can be clicked in
        // turn.
        Navigation::setHandler([&visited](const QString& location) { visited << location; });
        for (QPushButton* button : page->campusView()->quickActionButtons())
            QTest::mouseClick(button, Qt::LeftButton);
        // The list is in button order. Two buttons share the first tab of the classes page, which
        // is why that location appears twice in a row.
        QCOMPARE(visited, QStringList({"/students", "/attendance", "/fees", "/classes?tab=approvals",
                                       "/classes?tab=0", "/classes?tab=0", "/timetable"}));
    }

    // The rows come in pairs on both sides of a limit, and the limit itself belongs to the
    // narrower layout: at 900 the cards are in one column, at 901 in three.
    void gridBreakpoints_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("cards 900") << "cards" << 900 << 1;
        QTest::newRow("cards 901") << "cards" << 901 << 3;
        QTest::newRow("stats 650") << "stats" << 650 << 1;
        QTest::newRow("stats 651") << "stats" << 651 << 2;
        QTest::newRow("stats 1100") << "stats" << 1100 << 2;
        QTest::newRow("stats 1101") << "stats" << 1101 << 4;
        QTest::newRow("pills 700") << "pills" << 700 << 2;
        QTest::newRow("pills 701") << "pills" << 701 << 3;
        QTest::newRow("pills 1100") << "pills" << 1100 << 3;
        QTest::newRow("pills 1101") << "pills" << 1101 << 6;
        QTest::newRow("activity 900") << "activity" << 900 << 1;
        QTest::newRow("activity 901") << "activity" << 901 << 2;
    }
    void gridBreakpoints() {
        QFETCH(QString, grid);
        QFETCH(int, width);
        QFETCH(int, columns);
        // The views stand alone, with no page, session or backend, because the number of columns
        // depends on the width only.
        CampusOverviewView campus;
        PlatformOverviewView platform;
        QWidget* host = nullptr;
        AspectGridLayout* layout = nullptr;
        if (grid == "cards")
            layout = campus.cardGrid();
        else if (grid == "stats")
            layout = platform.statGrid();
        else if (grid == "pills")
            layout = platform.pillGrid();
        if (layout) {
            host = layout->parentWidget();
            host->resize(width, host->height());
            // The geometry is handed straight to the layout, so the columns are settled at once
            // without showing the widget or running the event loop.
            layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
            QCOMPARE(layout->columns(), columns);
            // The first row holds `columns` cells side by side.
            const int firstRowY = layout->itemAt(0)->geometry().y();
            int inFirstRow = 0;
            for (int i = 0; i < layout->count(); ++i)
                inFirstRow += layout->itemAt(i)->geometry().y() == firstRowY ? 1 : 0;
            // A grid can have more columns than cells. With four quick links and six columns, for
            // example, the first row holds four.
            QCOMPARE(inFirstRow, std::min(columns, layout->count()));
        } else {
            // The activity area is not one of these grids, so it leaves the layout null and is
            // tested through a shown widget. Its change of columns may come with a later event,
            // hence the retrying comparison below.
            ActivityColumns activity(new QWidget, new QWidget, new QWidget, new QWidget);
            activity.show();
            activity.resize(width, 600);
            QTRY_COMPARE(activity.isTwoColumns(), columns == 2);
        }
    }

    void platformViewShowsWhatThePageHolds() {
        DashboardFixture f(superAdmin());
        f.answerAll();
        PlatformModeController::setPlatformMode(true);
        auto page = f.loadedPage();
        PlatformOverviewView* view = page->platformView();
        QVERIFY(page->showsPlatformView());
        QCOMPARE(view->updatedLabel()->text(), QStringLiteral("Updated: 09:05"));
        QCOMPARE(
            view->statusText()->text(),
            QStringLiteral("All platform services are operational. Connected to 12 institutional tenants "
                           "with real-time audit streaming."));
        QCOMPARE(view->schoolsCard()->besideValue(), QStringLiteral("9 active · 0 suspended"));
        // The server reports no bug count: unknown, not 0.
        QCOMPARE(view->supportCard()->firstFooter(), QStringLiteral("Open Bugs: —"));
        QCOMPARE(view->inquiriesText()->text(), QStringLiteral("3 inquiries received."));
        QCOMPARE(view->supportTicketsText()->text(),
                 QStringLiteral("4 total support tickets logged in the system."));

        QStandardItemModel* applications = view->applicationRows();
        QCOMPARE(applications->rowCount(), 2);
        // Statuses read as words, each in the colour of its meaning: a review is pending, not a success.
        QCOMPARE(applications->index(0, 1).data().toString(), QStringLiteral("Approved"));
        QCOMPARE(applications->index(1, 1).data().toString(), QStringLiteral("Under review"));
        QCOMPARE(applications->index(0, 1).data(dialogchrome::ChipMeaningRole).toInt(),
                 int(StatusMeaning::Success));
        QCOMPARE(applications->index(1, 1).data(dialogchrome::ChipMeaningRole).toInt(),
                 int(StatusMeaning::Pending));
        // The school's name in bold over its application number in small type.
        QCOMPARE(applications->index(0, 0).data().toString(), QStringLiteral("Aspen"));
        QCOMPARE(applications->index(0, 0).data(TwoLineCellDelegate::SubtitleRole).toString(),
                 QStringLiteral("VA-1"));
        auto* applicationTable = view->applicationsCard()->findChild<QTableView*>();
        QVERIFY(applicationTable);
        QVERIFY(qobject_cast<TwoLineCellDelegate*>(applicationTable->itemDelegateForColumn(0)));
        QStandardItemModel* audit = view->auditRows();
        // The card shows a fixed number of rows, while the dialog opened further down must hold
        // all six that were read.
        QCOMPARE(audit->rowCount(), PlatformOverviewView::kAuditRows);
        QCOMPARE(audit->index(0, 1).data().toString(), QStringLiteral("ops1@vantora.test"));
        // The status chips, the actors and the times show whole at any width, though the rows came
        // after the tables were laid out; the action code takes what is left.
        auto* auditTable = view->auditCard()->findChild<QTableView*>();
        QVERIFY(auditTable);
        // Two widths are tried on the same page, so the columns have to be fitted again on a
        // resize and not only when the rows arrive.
        for (const int width : {1280, 1024}) {
            page->resize(width, 900);
            const QHeaderView* header = auditTable->horizontalHeader();
            // The three columns must fill the viewport exactly, with neither a gap nor a
            // horizontal scroll bar. The comparison is retried because the fitting can follow the
            // resize by some events.
            QTRY_COMPARE(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
                         auditTable->viewport()->width());
            QCOMPARE(shortenedRowTexts(*applicationTable, {1}), QStringList());
            // Column 0 with the action code is left out of the check, as it is the one that may be
            // cut short.
            QCOMPARE(shortenedRowTexts(*auditTable, {1, 2}), QStringList());
        }

        QTest::mouseClick(view->auditCard()->link(), Qt::LeftButton);
        auto* dialog = page->findChild<AuditLogsDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->logs().size(), 6);
        dialog->reject();
        // The closed dialog may be deleted only once the event loop runs. It has to be gone before
        // the second one is opened, or the last lookup could find the old dialog.
        QTRY_VERIFY(!page->findChild<AuditLogsDialog*>());
        // Quick links carry icon-font icons, not emoji a machine without an emoji font shows as boxes.
        QStringList links;
        for (const QPushButton* pill : view->pills()) {
            links << pill->text();
            QVERIFY(!pill->icon().isNull());
        }
        QCOMPARE(links, (QStringList{QStringLiteral("CMS Pages"), QStringLiteral("Announcement"),
                                     QStringLiteral("Error Reports"), QStringLiteral("Audit Logs")}));
        // The last pill is the audit log link, as the list just compared confirms. It must open
        // the same six entries as the link on the card.
        QTest::mouseClick(view->pills().last(), Qt::LeftButton);
        QTRY_VERIFY(page->findChild<AuditLogsDialog*>());
        QCOMPARE(page->findChild<AuditLogsDialog*>()->logs().size(), 6);
    }

    // Reloads of the platform lists that fail keep the rows of the good read, and the support
    // dialog opened from a card whose overview was never read claims no all-clear.
    void failedPlatformReadsKeepTheirRowsAndClaimNoAllClear() {
        DashboardFixture f(superAdmin());
        f.answerAll();
        PlatformModeController::setPlatformMode(true);
        auto page = f.loadedPage();
        PlatformOverviewView* view = page->platformView();
        QCOMPARE(view->applicationRows()->rowCount(), 2);
        // Both overview paths are made to fail so that the fallback cannot fill the counters. The
        // campus reports keep their good answers, so the load itself still finishes.
        for (const QString& path : {kOverview, kOverviewFallback, kRegistrations, kAudit})
            f.backend.on("GET", path, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        QSignalSpy finished(page.get(), &DashboardPage::loadFinished);
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(view->applicationRows()->rowCount(), 2);
        QCOMPARE(view->auditRows()->rowCount(), PlatformOverviewView::kAuditRows);
        // The kept rows say they are not current; the counters, no longer current, show as unknown
        // and the banner says why, with no time of a read that is not what it shows.
        QVERIFY(view->applicationsState()->staleNotice()->isVisibleTo(view));
        QVERIFY(view->auditState()->staleNotice()->isVisibleTo(view));
        QCOMPARE(view->schoolsCard()->value(), std::nullopt);
        QVERIFY(
            view->statusText()->text().startsWith(QStringLiteral("The platform status could not be read.")));
        QVERIFY(!view->updatedLabel()->isVisibleTo(view));

        // The next page gets a reader of its own, which has not seen the good answers, so its
        // overview is unread and not merely out of date.
        page.reset();
        auto unread = f.loadedPage(); // its overview is never read
        unread->resize(1024, 680);
        QTest::mouseClick(unread->platformView()->supportCard()->link(), Qt::LeftButton);
        auto* support = unread->findChild<OverlayDialog*>(QStringLiteral("SupportTicketsDialog"));
        QVERIFY(support);
        // Looks through every label of the dialog, since a count of zero in any of them would
        // claim an all-clear. A failing check prints the text of the label at fault.
        for (const QLabel* label : support->findChildren<QLabel*>())
            QVERIFY2(!label->text().contains(QStringLiteral("Zero")) &&
                         !label->text().contains(QStringLiteral(": 0")),
                     qPrintable(label->text()));
        support->reject();
    }

    // A first read that failed claims no last read: no "Updated:" time, no figures "from the last
    // successful read", and each list says it could not be loaded, with Retry. Retry after the
    // server returns shows the rows and the time of that read.
    void aFirstReadThatFailedClaimsNoLastRead() {
        DashboardFixture f(superAdmin());
        f.answerAll();
        // The failures are registered before the page exists, so its reader has no earlier value
        // to keep. This is what separates the case from the previous test, where rows of a good
        // read stay visible.
        for (const QString& path : {kOverview, kOverviewFallback, kRegistrations, kAudit})
            f.backend.on("GET", path, FakeResponse::json(500, R"({"detail":"A server error occurred."})"));
        PlatformModeController::setPlatformMode(true);
        auto page = f.loadedPage();
        page->resize(1024, 680);
        PlatformOverviewView* view = page->platformView();
        QVERIFY(!view->updatedLabel()->isVisibleTo(view));
        QVERIFY(!view->statusText()->text().contains(QStringLiteral("last successful read")));
        QVERIFY(
            view->statusText()->text().startsWith(QStringLiteral("The platform status could not be read.")));
        QCOMPARE(view->schoolsCard()->value(), std::nullopt);
        for (ListStateView* list : {view->applicationsState(), view->auditState()}) {
            QCOMPARE(list->state(), ListStateView::State::Failed);
            // The cast is there because QCOMPARE needs both sides to have the same type, and the
            // failed page has a more specific one than the shown page.
            QCOMPARE(list->shownPage(), static_cast<QWidget*>(list->failedPage()));
            // The server did answer, with status 500, so the failure has to be told apart from
            // other kinds of failed read.
            QCOMPARE(list->read()->failure()->kind, ReadFailureKind::ErrorAnswer);
        }

        f.answerAll();
        QSignalSpy finished(page.get(), &DashboardPage::loadFinished);
        // One list's Retry reads the whole dashboard again: the audit rows and the "Updated:" time
        // must recover as well, though only the applications list was clicked.
        QTest::mouseClick(view->applicationsState()->failedPage()->retryButton(), Qt::LeftButton);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(view->applicationsState()->shownPage(), view->applicationsState()->rowsPage());
        QCOMPARE(view->applicationRows()->rowCount(), 2);
        QCOMPARE(view->auditRows()->rowCount(), PlatformOverviewView::kAuditRows);
        QCOMPARE(view->updatedLabel()->text(), QStringLiteral("Updated: 09:05"));
        QVERIFY(view->updatedLabel()->isVisibleTo(view));
    }

    void updatedShowsTwoDigitHoursAndMinutes() {
        DashboardFixture f(superAdmin());
        f.answerAll();
        auto page = f.loadedPage(QDateTime(QDate(2026, 3, 4), QTime(23, 59)));
        // The platform mode is off here. The view is built by this call, after the load has ended,
        // and must still take over the time of that load. 23:59 also shows that the clock runs to
        // 24 hours.
        QCOMPARE(page->platformView()->updatedLabel()->text(), QStringLiteral("Updated: 23:59"));
    }

    // "Refresh Live" is busy while a load runs; pulling past the top still starts another one.
    void refreshLiveAndPullToRefresh() {
        DashboardFixture f(superAdmin());
        f.answerAll();
        PlatformModeController::setPlatformMode(true);
        auto page = f.loadedPage();
        FakeResponse slow = FakeResponse::json(200, kStudentsBody);
        // The delay keeps the load running long enough for the busy state to be checked. It is set
        // after the first load, which therefore is not slowed down.
        slow.delay = 300ms;
        f.backend.on("GET", kStudents, slow);
        f.backend.clearRequests();
        QPushButton* refresh = page->platformView()->refreshButton();
        QSignalSpy finished(page.get(), &DashboardPage::loadFinished);

        QTest::mouseClick(refresh, Qt::LeftButton);
        QCOMPARE(refresh->text(), QStringLiteral("Syncing..."));
        QVERIFY(!refresh->isEnabled());

        PullToRefreshArea* area = page->platformArea();
        QWidget* viewport = area->scrollArea()->viewport();
        const QPoint centre = viewport->rect().center();
        // Imitates one wheel notch upwards: the angle of 120 is positive, and the area is at its
        // top, so there is nothing left to scroll and the turn counts as a pull.
        QWheelEvent wheel(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // The event is sent, not posted, so it has been handled by the time the next line asks for
        // the refreshing state.
        QApplication::sendEvent(viewport, &wheel);
        QVERIFY(area->isRefreshing());
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(finished.size(), 1); // only the newest load ends the busy state
        QVERIFY(!area->isRefreshing());
        QCOMPARE(refresh->text(), QStringLiteral("Refresh Live"));
        QVERIFY(refresh->isEnabled());
        // Both loads did ask the server, one for the click and one for the pull, even though a
        // single finish was reported.
        QCOMPARE(f.backend.count("GET", kStudents), 2);
    }
};

// These tests create real widgets, which need a QApplication; this macro sets one up, while the
// variant without a GUI would not.
QTEST_MAIN(TestDashboardPage)
#include "tst_DashboardPage.moc"
