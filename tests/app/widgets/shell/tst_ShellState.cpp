#include "app/widgets/shell/ShellFixture.h"
#include "app/widgets/shell/ShellState.h"
#include "core/navigation/PlatformModeController.h"
#include "core/network/SchoolSwitchHold.h"
#include "features/branches/domain/CampusLabels.h"
#include "support/AwaitTask.h"
#include "support/LaterRequest.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>

using namespace std::chrono_literals;

// The shell's state on its own, without a window.
class ShellStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { PlatformModeController::setPlatformMode(false); }

    void signedOutShowsFallbacksAndNeverPlatformView() {
        ShellFixture f(std::nullopt);
        PlatformModeController::setPlatformMode(true);
        ShellState state;
        QCOMPARE(state.schoolName(), QStringLiteral("Main Campus · Vantora"));
        QCOMPARE(state.userDisplayName(), QStringLiteral("Admin Staff"));
        QCOMPARE(state.userInitial(), QStringLiteral("A"));
        QVERIFY(!state.user());
        QVERIFY(!state.isPlatformView());
    }

    void platformViewCountsTenantsOrSchools() {
        ShellFixture f(sessionFor(QStringLiteral("super_admin"), true));
        f.backend.on("GET", "/api/v1/reports/super-admin/",
                     FakeResponse::json(200, R"({"summary":{"schools":{"total":12}}})"));
        PlatformModeController::setPlatformMode(true);
        ShellState state;
        QVERIFY(state.isPlatformView());
        QTRY_VERIFY(state.knownPlatformOverview().has_value());
        // The count is of every tenant, active or not, and says no more.
        QCOMPARE(state.statusTexts().value(0),
                 QStringLiteral("Platform: Vantora SaaS Multi-Tenant Administration · Tenants: 12"));

        f.backend.on("GET", "/api/v1/subscriptions/platform/tenants/",
                     FakeResponse::json(200, R"({"results":[{"id":1,"name":"A"},{"id":2,"name":"B"}]})"));
        QVERIFY(awaitTask(state.loadLivePlatformOverview()));
        QCOMPARE(state.statusTexts().value(0),
                 QStringLiteral("Platform: Vantora SaaS Multi-Tenant Administration · Tenants: 2"));

        // A super administrator without the flag sees the school's texts.
        QSignalSpy changes(&state, &ShellState::changed);
        PlatformModeController::setPlatformMode(false);
        QCOMPARE(changes.size(), 1);
        QVERIFY(!state.isPlatformView());
        QCOMPARE(state.statusTexts().value(0), QStringLiteral("Tenant: Aspen School System"));
        // The counters are the application's platform figures, which the dashboard follows too.
        QCOMPARE(&state.platformOverviewRead(), ServiceLocator::instance().get<ReportReads>().overview());
    }

    void statusTextsWithoutAConnectivityService() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        ShellState state;
        QCOMPARE(state.statusTexts(), (QStringList{QStringLiteral("Tenant: Aspen School System"),
                                                   QStringLiteral("Cloud: Status unknown"),
                                                   QStringLiteral("API: ") + f.client.baseUrl().chopped(1),
                                                   QStringLiteral("v1.2.3 (Multi-Platform)")}));
    }

    // The campuses follow their read: a failed read of the same school keeps its rows as not
    // current, a new school's answer replaces them even when it lists none, and an older school's
    // answer that comes in last is dropped.
    void campusesFollowTheirRead() {
        ShellFixture f(sessionFor(QStringLiteral("school_admin")));
        f.backend.on("GET", "/api/v1/tenants/branches/", [](const RecordedRequest& request) {
            const QString school = request.header("X-School-ID");
            if (school == QLatin1String("t-42"))
                return FakeResponse::json(200, R"([{"id":11,"name":"Harbor Campus"}])");
            if (school == QLatin1String("t-7"))
                return FakeResponse::json(200, "[]");
            return FakeResponse::json(200, R"([{"id":31,"name":"Lake Campus"}])");
        });
        for (const QString& path : {QStringLiteral("/api/v1/branches/"), QStringLiteral("/api/v1/campuses/")})
            f.backend.on("GET", path, FakeResponse::json(200, "[]"));
        ShellState state;
        QTRY_COMPARE(state.liveBranches().size(), 1);
        QVERIFY(state.campusesRead().isKnown());

        // No source answers now: the read says so and the rows stay, as not current.
        f.makeServerUnreachable();
        QVERIFY(!awaitTask(state.loadLiveBranches(QStringLiteral("t-42"))));
        QCOMPARE(state.liveBranches().first().name, QStringLiteral("Harbor Campus"));
        QCOMPARE(state.campusesRead().failure()->kind, ReadFailureKind::NotReached);
        QVERIFY(!state.campusesRead().isKnown());
        f.client.updateBaseUrl(f.backend.url("/api/v1"));

        // Another school that lists none: none, never the previous school's.
        TenantModel cedar(QStringLiteral("t-7"), QStringLiteral("Cedar"), QStringLiteral("SCH-7"));
        awaitTask(f.bloc().handle(SwitchTenantRequested{cedar}));
        QVERIFY(state.liveBranches().isEmpty());
        QTRY_VERIFY(state.campusesRead().isCurrent());
        QVERIFY(state.liveBranches().isEmpty());

        // An older school's answer that lands after the newer one's is dropped.
        f.backend.on("GET", "/api/v1/tenants/branches/", [](const RecordedRequest& request) {
            if (request.header("X-School-ID") == QLatin1String("t-7")) {
                FakeResponse late = FakeResponse::json(200, R"([{"id":21,"name":"Old Campus"}])");
                late.delay = 400ms;
                return late;
            }
            return FakeResponse::json(200, R"([{"id":31,"name":"Lake Campus"}])");
        });
        const int asked = f.backend.count("GET", "/api/v1/tenants/branches/");
        QCoro::Task<bool> older = state.loadLiveBranches(QStringLiteral("t-7"));
        QTRY_COMPARE(f.backend.count("GET", "/api/v1/tenants/branches/"), asked + 1);
        TenantModel lake(QStringLiteral("t-9"), QStringLiteral("Lake"), QStringLiteral("SCH-9"));
        awaitTask(f.bloc().handle(SwitchTenantRequested{lake}));
        QTRY_COMPARE(state.liveBranches().size(), 1);
        QVERIFY(!awaitTask(std::move(older)));
        QCOMPARE(state.liveBranches().first().name, QStringLiteral("Lake Campus"));
    }

    // A school switch reads the sidebars' counts and the unread count again: until the new
    // school's answers come, neither the previous school's figures nor any figure shows.
    void aSchoolSwitchReadsTheCountsAgain() {
        ShellFixture f(sessionFor(QStringLiteral("super_admin"), true));
        // The first school's answers come at once; the next school's take a while.
        std::atomic<int> unreadReads{0};
        std::atomic<int> overviewReads{0};
        f.backend.on("GET", "/api/v1/notifications/unread-count/", [&unreadReads](const RecordedRequest&) {
            const bool first = unreadReads++ == 0;
            FakeResponse answer =
                FakeResponse::json(200, first ? R"({"unread_count":3})" : R"({"unread_count":1})");
            answer.delay = first ? 0ms : 300ms;
            return answer;
        });
        f.backend.on("GET", "/api/v1/reports/super-admin/", [&overviewReads](const RecordedRequest&) {
            const bool first = overviewReads++ == 0;
            FakeResponse answer = FakeResponse::json(
                200,
                first
                    ? R"({"summary":{"schools":{"total":12},"applications":{"pending":4}},"support_tickets":2})"
                    : R"({"summary":{"schools":{"total":3},"applications":{"pending":1}},"support_tickets":0})");
            answer.delay = first ? 0ms : 300ms;
            return answer;
        });
        ShellState state;
        QTRY_COMPARE(state.unreadNotificationsCount(), std::optional<int>(3));
        QTRY_COMPARE(state.knownPlatformOverview().value_or(PlatformOverviewModel{}).pendingApplications, 4);

        TenantModel cedar(QStringLiteral("t-7"), QStringLiteral("Cedar"), QStringLiteral("SCH-7"));
        awaitTask(f.bloc().handle(SwitchTenantRequested{cedar}));
        QCOMPARE(state.unreadNotificationsCount(), std::nullopt);
        QVERIFY(!state.knownPlatformOverview());
        QTRY_COMPARE(state.unreadNotificationsCount(), std::optional<int>(1));
        QTRY_COMPARE(state.knownPlatformOverview().value_or(PlatformOverviewModel{}).pendingApplications, 1);
        QCOMPARE(unreadReads.load(), 2);
    }

    void failedLoadKeepsValuesAndRefreshSaysWhatFailed() {
        ShellFixture f(sessionFor(QStringLiteral("super_admin"), true));
        f.serveLiveReads();
        ShellState state;
        QTRY_COMPARE(state.unreadNotificationsCount(), std::optional<int>(3));
        QTRY_COMPARE(state.platformTenants().size(), 1);

        ShellState::RefreshOutcome outcome = awaitTask(state.reloadLiveData()).value();
        QVERIFY(outcome.allLoaded);
        QCOMPARE(outcome.message, QStringLiteral("Live data updated from cloud server."));

        // The server goes away: the refresh says which reads failed and why, and their counts are
        // no longer shown as known; the lists keep their last good rows.
        f.makeServerUnreachable();
        outcome = awaitTask(state.reloadLiveData()).value();
        QVERIFY(!outcome.allLoaded);
        QCOMPARE(
            outcome.message,
            QStringLiteral("Live data refresh failed: 3 of 3 reads failed (platform overview, school list, "
                           "notification count). The server could not be reached. Please check your "
                           "connection and try again."));
        QCOMPARE(state.unreadNotificationsCount(), std::nullopt);
        QVERIFY(!state.knownPlatformOverview());
        QCOMPARE(state.platformOverviewRead().value()->counters.totalSchools, 12);
        QCOMPARE(state.platformTenants().size(), 1);
        QVERIFY(state.platformTenantsFailed());

        // Only the count failing names only the count.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.backend.on("GET", "/api/v1/notifications/unread-count/", FakeResponse::json(500, "{}"));
        outcome = awaitTask(state.reloadLiveData()).value();
        QCOMPARE(
            outcome.message,
            QStringLiteral("Live data refresh failed: 1 of 3 reads failed (notification count). A server "
                           "error occurred while processing the request. Our technical staff has been "
                           "notified."));
        QCOMPARE(state.unreadNotificationsCount(), std::nullopt);
        QVERIFY(state.knownPlatformOverview());
    }

    // A refresh whose reads are still on their way when another school is signed in says nothing:
    // its answers are not the new school's, and the switch tells its own outcome. The school list is
    // read again under the new school, not failed by the client giving up the old school's read.
    void aRefreshOverlappingASwitchSaysNothing() {
        ShellFixture f(sessionFor(QStringLiteral("super_admin"), true));
        f.serveLiveReads();
        ShellState state;
        QTRY_COMPARE(state.unreadNotificationsCount(), std::optional<int>(3));
        QTRY_COMPARE(state.platformTenants().size(), 1);
        const int gate = f.backend.hold([](const RecordedRequest& request) {
            return request.header("X-School-ID") == QLatin1String("t-42");
        });
        QCoro::Task<std::optional<ShellState::RefreshOutcome>> refresh = state.reloadLiveData();
        // The overview, the school list and the count are held (the overview may ask more than once).
        QTRY_VERIFY(f.backend.waitingAt(gate) >= 3);

        {
            const SchoolSwitchHold switching;
            TenantModel cedar(QStringLiteral("t-7"), QStringLiteral("Cedar"), QStringLiteral("SCH-7"));
            awaitTask(f.bloc().handle(SwitchTenantRequested{cedar}));
        }
        QVERIFY(!awaitTask(std::move(refresh)));
        f.backend.release(gate);

        const QString tenants = QStringLiteral("/api/v1/subscriptions/platform/tenants/");
        QTRY_COMPARE(f.backend.requestsTo("GET", tenants).constLast().header("X-School-ID"),
                     QStringLiteral("t-7"));
        QTRY_COMPARE(state.unreadNotificationsCount(), std::optional<int>(3));
        QVERIFY(!state.platformTenantsFailed());
        QCOMPARE(state.platformTenants().size(), 1);
    }

    void refreshJudgesTheOverviewOnlyForSuperAdministrators() {
        // The platform endpoints refuse a school user; the overview is nothing they are shown.
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        f.backend.on("GET", "/api/v1/notifications/unread-count/",
                     FakeResponse::json(200, R"({"unread_count":1})"));
        f.backend.on("GET", "/api/v1/reports/super-admin/", FakeResponse::json(403, "{}"));
        f.backend.on("GET", "/api/v1/reports/dashboard/", FakeResponse::json(403, "{}"));
        ShellState state;
        QTRY_VERIFY(!state.campusesRead().isReading());
        const ShellState::RefreshOutcome outcome = awaitTask(state.reloadLiveData()).value();
        QCOMPARE(outcome.message, QStringLiteral("Live data updated from cloud server."));
        QVERIFY(!state.knownPlatformOverview());
        const SentBeforeALaterRequest sent(f.backend, f.client);
        QVERIFY(sent.arrived());
        QCOMPARE(sent.count("GET", "/api/v1/reports/super-admin/"), 0);
        QCOMPARE(sent.count("GET", "/api/v1/reports/dashboard/"), 0);
        QCOMPARE(sent.count("GET", "/api/v1/subscriptions/platform/tenants/"), 0);
    }

    void authStateAdoptsCampusAndReloadsBranches() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        ShellState state;
        // The campuses read when the shell was made are counted once that read has ended: on a busy
        // machine its request may reach the server later than any fixed wait, and would then be
        // counted as a later school's.
        QTRY_VERIFY(!state.campusesRead().isReading());
        QCOMPARE(state.selectedCampusName(), CampusLabels::kAllCampuses);
        const int asked = f.backend.count("GET", "/api/v1/tenants/branches/");

        TenantModel campus(QStringLiteral("t-42"), QStringLiteral("Aspen School System"),
                           QStringLiteral("SCH-1"), QStringLiteral("b7"), QStringLiteral("Harbor Campus"));
        awaitTask(f.bloc().handle(SwitchTenantRequested{campus}));
        QCOMPARE(state.selectedCampusName(), QStringLiteral("Harbor Campus"));
        QCOMPARE(state.selectedCampusId(), std::optional<QString>(QStringLiteral("b7")));
        QTRY_COMPARE(f.backend.count("GET", "/api/v1/tenants/branches/"), asked + 1);

        // An empty branch name keeps the campus but still reloads the list.
        TenantModel school(QStringLiteral(""), QStringLiteral("Cedar"), QStringLiteral("SCH-2"), std::nullopt,
                           QStringLiteral(""));
        awaitTask(f.bloc().handle(SwitchTenantRequested{school}));
        QCOMPARE(state.selectedCampusName(), QStringLiteral("Harbor Campus"));
        QTRY_COMPARE(f.backend.count("GET", "/api/v1/tenants/branches/"), asked + 2);
        QCOMPARE(f.backend.requestsTo("GET", "/api/v1/tenants/branches/").last().header("X-School-ID"),
                 QStringLiteral("SCH-2"));
        QCOMPARE(state.statusTexts().value(0), QStringLiteral("Tenant: Cedar"));
    }
};

QTEST_GUILESS_MAIN(ShellStateTest)
#include "tst_ShellState.moc"
