#include "app/widgets/shell/ShellFixture.h"
#include "app/widgets/shell/ShellState.h"
#include "core/navigation/PlatformModeController.h"
#include "features/branches/domain/CampusLabels.h"
#include "support/AwaitTask.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Lets the reads a new state starts finish.
void settle() {
    QTest::qWait(50);
    QCoreApplication::processEvents();
}

} // namespace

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
        QTRY_VERIFY(state.platformOverview().has_value());
        QCOMPARE(state.statusTexts().value(0),
                 QStringLiteral("Platform: Vantora SaaS Multi-Tenant Administration · Active Tenants: 12"));

        f.backend.on("GET", "/api/v1/subscriptions/platform/tenants/",
                     FakeResponse::json(200, R"({"results":[{"id":"1","name":"A"},{"id":"2","name":"B"}]})"));
        QVERIFY(awaitTask(state.loadLivePlatformOverview()));
        QCOMPARE(state.statusTexts().value(0),
                 QStringLiteral("Platform: Vantora SaaS Multi-Tenant Administration · Active Tenants: 2"));

        // A super administrator without the flag sees the school's texts.
        QSignalSpy changes(&state, &ShellState::changed);
        PlatformModeController::setPlatformMode(false);
        QCOMPARE(changes.size(), 1);
        QVERIFY(!state.isPlatformView());
        QCOMPARE(state.statusTexts().value(0), QStringLiteral("Tenant: Aspen School System"));
    }

    void statusTextsWithoutAConnectivityService() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        ShellState state;
        QCOMPARE(state.statusTexts(), (QStringList{QStringLiteral("Tenant: Aspen School System"),
                                                   QStringLiteral("Cloud: Status unknown"),
                                                   QStringLiteral("API: ") + f.client.baseUrl().chopped(1),
                                                   QStringLiteral("v1.2.3 (Multi-Platform)")}));
    }

    void branchesKeepEarlierRowsWhenAReloadYieldsNone() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        f.backend.on("GET", "/api/v1/tenants/branches/",
                     FakeResponse::json(200, R"([{"id":"b1","name":"Harbor Campus"}])"));
        ShellState state;
        QTRY_COMPARE(state.liveBranches().size(), 1);
        QCOMPARE(f.backend.requestsTo("GET", "/api/v1/tenants/branches/").first().header("X-Tenant-ID"),
                 QStringLiteral("t-42"));
        // No source answers now: the read reports its failure and the earlier rows stay.
        f.backend.clearRoutes();
        QVERIFY(!awaitTask(state.loadLiveBranches(QStringLiteral("t-42"))));
        QCOMPARE(state.liveBranches().size(), 1);
        QCOMPARE(state.liveBranches().first().name, QStringLiteral("Harbor Campus"));
    }

    void failedLoadKeepsValuesAndRefreshSaysWhatFailed() {
        ShellFixture f(sessionFor(QStringLiteral("super_admin"), true));
        f.serveLiveReads();
        ShellState state;
        QTRY_COMPARE(state.unreadNotificationsCount(), 3);
        QTRY_COMPARE(state.platformTenants().size(), 1);

        ShellState::RefreshOutcome outcome = awaitTask(state.reloadLiveData());
        QVERIFY(outcome.allLoaded);
        QCOMPARE(outcome.message, QStringLiteral("Live data updated from cloud server."));

        // The server goes away: the repositories would answer zero and empty to their other
        // callers, but the state keeps its figures and says which reloads failed.
        f.makeServerUnreachable();
        outcome = awaitTask(state.reloadLiveData());
        QVERIFY(!outcome.allLoaded);
        QCOMPARE(
            outcome.message,
            QStringLiteral("Live data refresh failed: 3 of 3 reads failed (platform overview, school list, "
                           "notification count). The server could not be reached. Please check your "
                           "connection and try again. The figures shown are from the last load."));
        QCOMPARE(state.unreadNotificationsCount(), 3);
        QCOMPARE(state.platformOverview()->totalSchools, 12);
        QCOMPARE(state.platformTenants().size(), 1);

        // Only the count failing names only the count.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.backend.on("GET", "/api/v1/notifications/unread-count/", FakeResponse::json(500, "{}"));
        outcome = awaitTask(state.reloadLiveData());
        QCOMPARE(
            outcome.message,
            QStringLiteral("Live data refresh failed: 1 of 3 reads failed (notification count). A server "
                           "error occurred while processing the request. Our technical staff has been "
                           "notified. The figures shown are from the last load."));
        QCOMPARE(state.unreadNotificationsCount(), 3);
    }

    void refreshJudgesTheOverviewOnlyForSuperAdministrators() {
        // The platform endpoints refuse a school user; the overview is nothing they are shown.
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        f.backend.on("GET", "/api/v1/notifications/unread-count/",
                     FakeResponse::json(200, R"({"unread_count":1})"));
        f.backend.on("GET", "/api/v1/reports/super-admin/", FakeResponse::json(403, "{}"));
        f.backend.on("GET", "/api/v1/reports/dashboard/", FakeResponse::json(403, "{}"));
        ShellState state;
        settle();
        const ShellState::RefreshOutcome outcome = awaitTask(state.reloadLiveData());
        QCOMPARE(outcome.message, QStringLiteral("Live data updated from cloud server."));
        QVERIFY(!state.platformOverview());
        QCOMPARE(f.backend.count("GET", "/api/v1/reports/super-admin/"), 0);
        QCOMPARE(f.backend.count("GET", "/api/v1/reports/dashboard/"), 0);
    }

    void authStateAdoptsCampusAndReloadsBranches() {
        ShellFixture f(sessionFor(QStringLiteral("teacher")));
        ShellState state;
        settle();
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
