/*
 * Runs the platform list dialogs and the about dialog in a real window against a fake HTTP backend
 * and checks what they request, which page they show and which rows they keep. Each test scripts
 * an answer on the backend, opens a dialog through PlatformDialogs, finds it as a child of the
 * window and waits for its signal or for the request to be counted. Client, window and service
 * locator are built afresh around each test, and the dialogs reach the client through the service
 * registered in the locator.
 */
#include "core/di/ServiceLocator.h"
#include "core/updater/AppUpdateService.h"
#include "features/platform/presentation/ApplicationsDialog.h"
#include "features/platform/presentation/AuditLogsDialog.h"
#include "features/platform/presentation/PlatformDialogs.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "support/AnswersTaken.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"
#include "support/EventTurns.h"
#include "support/LaterRequest.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/OverlayDialog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace std::chrono_literals;

namespace {
const QString& kRegistrations = backend_path::kAdminRegistrations;
using backend_path::kAudit;

// Ids run from 1 to count, so rows(2) gives [{"id":1,"school_name":"School
// 1"},{"id":2,"school_name":"School 2"}] and rows(0) gives an empty array.
QByteArray rows(int count) {
    QByteArrayList items;
    for (int i = 1; i <= count; ++i)
        items << "{\"id\":" + QByteArray::number(i) + ",\"school_name\":\"School " + QByteArray::number(i) +
                     "\"}";
    return "[" + items.join(',') + "]";
}

// Only the id is filled in, because the tests count such rows and do not read their text.
AdminApplicationItem preloadedApplication() {
    AdminApplicationItem item;
    item.id = QStringLiteral("pre");
    return item;
}

PlatformAuditItem preloadedAudit() {
    PlatformAuditItem item;
    item.id = QStringLiteral("pre");
    return item;
}
} // namespace

// The list dialogs against a real HTTP server through the registered
// repository.
class TestPlatformDialogsLive : public QObject {
    Q_OBJECT

private:
    // The locator's factory points into this object, so it has to exist before the registration
    // and outlive it.
    std::unique_ptr<BackendClient> m_net;
    std::unique_ptr<QWidget> m_window;

    // Searches the window's descendants by type, so it gives null until a show call has created
    // the dialog.
    template <typename Dialog> Dialog* dialog() const { return m_window->findChild<Dialog*>(); }

private slots:
    void init() {
        m_net = std::make_unique<BackendClient>();
        auto& locator = ServiceLocator::instance();
        locator.reset();
        // The factory runs at the first lookup, not here, so it captures a plain pointer to the
        // client, which stays valid until cleanup() drops m_net.
        DioClient* client = &m_net->client;
        locator.registerLazySingleton<ReportsRemoteRepository>(
            [client] { return std::make_unique<ReportsRemoteRepository>(*client); });
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_window->show();
    }
    // Takes things down in the reverse order of their use: the dialogs go with the window, then
    // the repository with the locator, and last the client beneath them.
    void cleanup() {
        m_window.reset();
        ServiceLocator::instance().reset();
        m_net.reset();
    }

    void applicationsLoadOnOpenWithoutRows() {
        FakeResponse answer = FakeResponse::json(200, rows(60));
        // The delay holds the answer back long enough for the loading page and the disabled
        // refresh button to be checked first.
        answer.delay = 150ms;
        m_net->backend.on("GET", kRegistrations, answer);
        PlatformDialogs::showApplicationsDialog(m_window.get());
        auto* list = dialog<ApplicationsDialog>();
        QVERIFY(list->isLoading());
        QCOMPARE(list->currentPage(), list->loadingPage());
        QVERIFY(!list->header()->refreshButton()->isEnabled());
        QSignalSpy finished(list, &ApplicationsDialog::loadFinished);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        // Sixty rows are served, and the dialog must end with kFetchLimit of them, not with
        // whatever number the server sent.
        QCOMPARE(list->applications().size(), ApplicationsDialog::kFetchLimit);
        QCOMPARE(list->currentPage(), list->table());
        QVERIFY(list->header()->refreshButton()->isEnabled());
    }

    void applicationsPreloadedLoadOnlyOnRefresh() {
        m_net->backend.on("GET", kRegistrations, FakeResponse::json(200, rows(3)));
        PlatformDialogs::showApplicationsDialog(m_window.get(), {preloadedApplication()});
        auto* list = dialog<ApplicationsDialog>();
        QCOMPARE(list->applications().size(), 1);
        // Zero requests right after opening would prove little, as one could still be on its way;
        // counting those that came before a later request settles it.
        QCOMPARE(SentBeforeALaterRequest(m_net->backend, m_net->client).count("GET", kRegistrations), 0);

        QSignalSpy finished(list, &ApplicationsDialog::loadFinished);
        QTest::mouseClick(list->header()->refreshButton(), Qt::LeftButton);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(list->applications().size(), 3);
        // Row index 2 is the third item, whose name rows() built from id 3.
        QCOMPARE(list->table()->model()->index(2, 0).data().toString(), QStringLiteral("School 3"));
    }

    // A failed read never reads as "No pending applications": without rows the failure shows with
    // its Retry, which reads again; over the caller's rows they stay, marked as not current.
    void applicationsFailedLoadShowsTheFailure() {
        m_net->backend.on("GET", kRegistrations,
                          FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        PlatformDialogs::showApplicationsDialog(m_window.get());
        auto* list = dialog<ApplicationsDialog>();
        QSignalSpy finished(list, &ApplicationsDialog::loadFinished);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(list->currentPage(), static_cast<QWidget*>(list->listState()->failedPage()));
        QVERIFY(list->listState()->failedPage()->isVisible());
        QVERIFY(!list->emptyPage()->isVisible());

        // Registering the same route again replaces the 500, so the Retry below meets a good
        // answer.
        m_net->backend.on("GET", kRegistrations, FakeResponse::json(200, rows(2)));
        QTest::mouseClick(list->listState()->failedPage()->retryButton(), Qt::LeftButton);
        // wait() looks for a new emission, so the signal of the failed load does not satisfy it.
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(m_net->backend.count("GET", kRegistrations), 2);
        QCOMPARE(list->applications().size(), 2);
        QCOMPARE(list->currentPage(), list->table());
    }

    void applicationsFailedReloadKeepsTheRows() {
        m_net->backend.on("GET", kRegistrations, FakeResponse::json(500, "{}"));
        PlatformDialogs::showApplicationsDialog(m_window.get(), {preloadedApplication()});
        auto* list = dialog<ApplicationsDialog>();
        QSignalSpy finished(list, &ApplicationsDialog::loadFinished);
        list->header()->refreshButton()->click();
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(list->applications().size(), 1);
        QCOMPARE(list->currentPage(), list->table());
        QVERIFY(list->listState()->staleNotice()->isVisible());
    }

    void auditLoadsFiftyNewestOnOpen() {
        // The array comes inside an object under "results" here, unlike the bare array served for
        // the applications.
        m_net->backend.on("GET", kAudit, FakeResponse::json(200, "{\"results\":" + rows(70) + "}"));
        PlatformDialogs::showAuditLogsDialog(m_window.get());
        auto* audit = dialog<AuditLogsDialog>();
        QSignalSpy finished(audit, &AuditLogsDialog::loadFinished);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        // Seventy rows come back although 50 were asked for, so the dialog's own cut is checked
        // here and the limit in the request separately below.
        QCOMPARE(audit->logs().size(), AuditLogsDialog::kFetchLimit);
        const RecordedRequest request = m_net->backend.requestsTo("GET", kAudit).first();
        QCOMPARE(request.queryValue("limit"), QStringLiteral("50"));
        QCOMPARE(request.queryValue("ordering"), QStringLiteral("-created_at"));
    }

    void auditRefreshKeepsRowsWhileLoadingAndWhenServerDown() {
        FakeResponse down = FakeResponse::json(503, "{}");
        down.delay = 150ms;
        m_net->backend.on("GET", kAudit, down);
        PlatformDialogs::showAuditLogsDialog(m_window.get(), {preloadedAudit(), preloadedAudit()});
        auto* audit = dialog<AuditLogsDialog>();
        QCOMPARE(SentBeforeALaterRequest(m_net->backend, m_net->client).count("GET", kAudit), 0);

        QSignalSpy finished(audit, &AuditLogsDialog::loadFinished);
        audit->header()->refreshButton()->click();
        QVERIFY(audit->isLoading());
        QCOMPARE(audit->currentPage(),
                 audit->table());                  // old rows stay visible during a refresh
        audit->header()->refreshButton()->click(); // disabled: no second request
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        // One request covers both clicks: the first started the read and the second met a disabled
        // button.
        QCOMPARE(m_net->backend.count("GET", kAudit), 1);
        QCOMPARE(audit->logs().size(), 2);
        QCOMPARE(audit->currentPage(), audit->table());
        QVERIFY(audit->listState()->staleNotice()->isVisible());
    }

    void checkForUpdatesClosesAboutThenChecks() {
        m_net->backend.on("GET", "/api/v1/desktop/update-check/",
                          FakeResponse::json(200, R"({"has_update":false,"latest_version":"1.2.3"})"));
        DioClient* client = &m_net->client;
        ServiceLocator::instance().registerLazySingleton<AppUpdateService>(
            [client] { return std::make_unique<AppUpdateService>(*client); });
        PlatformDialogs::showAboutProductDialog(m_window.get());
        // A QPointer, since the click may delete the dialog; the check after the click accepts one
        // that is gone or merely hidden.
        QPointer<OverlayDialog> about = m_window->findChild<OverlayDialog*>("AboutProductDialog");
        QTest::mouseClick(about->findChild<QPushButton*>("checkForUpdatesButton"), Qt::LeftButton);
        QVERIFY(!about || !about->isVisible());
        QTRY_COMPARE(m_net->backend.count("GET", "/api/v1/desktop/update-check/"), 1);
        // The query is sent before its answer exists, so this version cannot have been taken from
        // the latest_version served above.
        QCOMPARE(m_net->backend.requestsTo("GET", "/api/v1/desktop/update-check/")
                     .first()
                     .queryValue("current_version"),
                 QStringLiteral("1.2.3"));
    }

    void loadEndingAfterCloseIsDropped() {
        FakeResponse slow = FakeResponse::json(200, "{\"results\":" + rows(2) + "}");
        slow.delay = 200ms;
        m_net->backend.on("GET", kAudit, slow);
        // Made before the dialog opens, so that the dialog's read is among the answers it counts.
        const AnswersTaken taken(m_net->client);
        PlatformDialogs::showAuditLogsDialog(m_window.get());
        QPointer<AuditLogsDialog> audit = dialog<AuditLogsDialog>();
        // Closed once its read has reached the server: one closed before would never send it.
        QTRY_COMPARE(m_net->backend.count("GET", kAudit), 1);
        audit->close();
        QTRY_VERIFY(audit.isNull());
        // The answer arrives for a closed dialog (or its read ended with it) and is dropped.
        QTRY_COMPARE_WITH_TIMEOUT(taken.to(kAudit), 1, kLoadedMachineWaitMs);
        // Runs what is still queued, so that a late delivery to the deleted dialog would show
        // here, inside the test.
        QVERIFY(postedEventsDelivered());
    }
};

// The macro supplies main() with a QApplication, which widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestPlatformDialogsLive)
#include "tst_PlatformDialogsLive.moc"
