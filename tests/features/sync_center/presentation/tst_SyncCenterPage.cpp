/*
 * Checks what the sync page shows and does as outbox rows are queued, refused, set aside, sent
 * again, discarded or held for another school. One SyncFixture supplies the store, the fake
 * backend and the push and pull sides for the whole run; init() resets it and builds a new
 * SyncEngine over it before each test or data row. A test typically writes outbox rows, opens a
 * page over the engine and the store, then reads the page's texts and its model. What comes from
 * the store reaches the page later, so those checks wait with the QTRY macros. Passes start from
 * the page's buttons or from syncNow(), and m_network.connected decides whether they find the
 * server.
 */
#include "core/di/ServiceLocator.h"
#include "core/network/NetworkInfo.h"
#include "core/security/DeviceSecurityService.h"
#include "core/sync/OutboxReplay.h"
#include "core/sync/OutboxTenantGuard.h"
#include "core/sync/SchoolNames.h"
#include "core/sync/SyncEngine.h"
#include "features/attendance/data/models/QueuedRegister.h"
#include "features/sync_center/presentation/OutboxQueueModel.h"
#include "features/sync_center/presentation/SyncCenterPage.h"
#include "support/EventTurns.h"
#include "support/SyncFixture.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"

#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// The kind travels through a QTest data column, which stores its values by metatype; QFETCH could
// not read it back without this.
Q_DECLARE_METATYPE(SnackBar::Kind)

namespace {
// A network whose answers the tests set by hand. The two probes finish without suspending, so they
// add no wait of their own to a pass.
class FakeNetworkInfo final : public NetworkInfo {
public:
    // No test changes this and init() does not restore it, so a test that sets it has to put it
    // back for the ones that follow.
    NetworkStatus current = NetworkStatus::offline;
    // Answers both probes alike. It is separate from the status above: a pass can reach the server
    // while status() still says offline.
    bool connected = true;
    NetworkStatus status() const override { return current; }
    QCoro::Task<bool> isConnected() override { co_return connected; }
    QCoro::Task<bool> checkServerReachability() override { co_return connected; }
};
} // namespace

// The page driven headless over a real engine, store and fake backend.
class SyncCenterPageTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SyncFixture> m_f;
    // Gives the device service a folder that is removed with the test object.
    QTemporaryDir m_wipeDir;
    // Built on the fixture's client and storage, so it has to be destroyed before m_f.
    std::unique_ptr<DeviceSecurityService> m_device;
    FakeNetworkInfo m_network;
    // Lives for one test only, so no test starts with an engine that has already run a pass.
    std::unique_ptr<SyncEngine> m_engine;

    // A raw statement marks no table as written, so watchers do not run again on their own.
    void renameOutbox(const char* from, const char* to) {
        // A table name cannot be a bound parameter in SQL, so both names are put into the text
        // itself; pass only fixed identifiers.
        const QString sql =
            QStringLiteral("ALTER TABLE %1 RENAME TO %2;").arg(QLatin1String(from), QLatin1String(to));
        // awaitTask() returns once the transaction has ended, so the lambda may hold the local sql
        // by reference.
        awaitTask(m_f->database.transaction(
            [&sql](DatabaseSession& session) { session.connection().execute(sql); }));
    }

    // The row `id` as a pass left it: `status`, `lastError`, sent `retries` times before.
    void leaveRow(qint64 id, const QString& status, const QString& lastError, qint64 retries = 0) {
        // Only the three fields set here change; the row's endpoint, payload and key stay as
        // queue() wrote them, and a later pass still sends that key.
        SyncOutboxTableCompanion change;
        change.status = status;
        change.retryCount = retries;
        change.lastError = std::optional<QString>(lastError);
        awaitTask(m_f->database.updateOutboxRow(id, change));
    }

    // Lets a pass get through everything but the queued writes: the device counts as active and
    // the three lists come back empty. A test adds the POST answers it needs itself, and a later
    // on() for the same path replaces the answer given here.
    void answerEverything() {
        m_f->backend.on("GET", "/api/v1/desktop/device-status/",
                        FakeResponse::json(200, R"({"status":"active"})"));
        for (const char* path : {"/api/v1/students/", "/api/v1/attendance/", "/api/v1/fees/receipts/"})
            m_f->backend.on("GET", path, FakeResponse::json(200, "[]"));
    }

private Q_SLOTS:
    // The fixture comes first because the device service takes its client and storage. The
    // callback given to the service does nothing.
    void initTestCase() {
        m_f = std::make_unique<SyncFixture>();
        m_device = std::make_unique<DeviceSecurityService>(
            m_f->client, m_f->storage, [](int) {}, m_wipeDir.path());
    }
    // The reset comes before the new engine, which then starts over a store without the last
    // test's rows. Connectivity is restored too, since some tests end with it switched off.
    void init() {
        m_f->reset();
        m_network.connected = true;
        m_engine = std::make_unique<SyncEngine>(m_network, m_f->push, m_f->pull, m_f->database, *m_device);
    }
    // The engine goes before the next init() resets the store beneath it.
    void cleanup() { m_engine.reset(); }
    // Takes things down in the reverse order of initTestCase(), as the device service was built
    // from parts of the fixture.
    void cleanupTestCase() {
        m_device.reset();
        m_f.reset();
    }

    // No pass has run here. The connectivity texts are checked at once, while the count has to
    // wait for the first read of the queue.
    void freshPageShowsOfflineEmptyQueueAndNever() {
        SyncCenterPage page(*m_engine, m_f->database);
        page.show();
        QCOMPARE(page.statusText(), QStringLiteral("Cloud Connectivity: Offline Mode"));
        QCOMPARE(page.statusTag(), QStringLiteral("OFFLINE"));
        // The line is checked from both ends, so what stands between the endpoint and the sync
        // time is left open.
        QVERIFY(page.serverLine().endsWith(QStringLiteral(" · Last synced: Never")));
        QVERIFY(
            page.serverLine().startsWith(QStringLiteral("Server Endpoint: ") + m_f->backend.url("/api/v1")));
        QTRY_COMPARE(page.pendingChipText(), QStringLiteral("0 Pending"));
        QVERIFY(page.isShowingEmptyQueue());
        // Nothing is set aside, so there is nothing to send again or discard.
        for (QPushButton* action : {page.sendAgainButton(), page.discardButton()}) {
            // isVisibleTo() asks whether the button would show with the page, whatever the state
            // of the window itself.
            QVERIFY(!action->isVisibleTo(&page));
            QVERIFY(!action->isEnabled());
        }
        QCOMPARE(page.syncButton()->text(), QStringLiteral("Force Sync Now (F5)"));
        QVERIFY(page.syncButton()->isEnabled());
    }

    // Until the queue has been read, and after a read that failed, the chip's count is unknown and
    // the queue does not claim to be empty; Retry reads it again.
    void unreadQueueIsNotEmpty() {
        // With one row really queued, a page that claimed an empty queue would be plainly wrong.
        m_f->queue(QStringLiteral("r-1"));
        // With the table renamed away, the page's read of the queue fails.
        renameOutbox("sync_outbox_table", "sync_outbox_away");
        // A failing QVERIFY or QCOMPARE returns from the test at that point. The guard still puts
        // the table back, so the tests after this one find it.
        auto restore = qScopeGuard([this] { renameOutbox("sync_outbox_away", "sync_outbox_table"); });
        SyncCenterPage page(*m_engine, m_f->database);
        page.resize(1024, 680);
        page.show();
        // No events have been processed since the page was made, so this is the state before any
        // read has landed: a dash, not a zero.
        QCOMPARE(page.pendingChipText(), QStringLiteral("— Pending"));
        QVERIFY(!page.isShowingEmptyQueue());

        ListStateView* queue = page.queueState();
        QTRY_COMPARE(queue->state(), ListStateView::State::Failed);
        QCOMPARE(queue->shownPage(), queue->failedPage());
        QVERIFY(!page.isShowingEmptyQueue());
        QCOMPARE(page.pendingChipText(), QStringLiteral("— Pending"));
        // A queue that cannot be read leaves the connectivity text as it was.
        QCOMPARE(page.statusText(), QStringLiteral("Cloud Connectivity: Offline Mode"));

        // The table is renamed back by hand below. An armed guard would try it once more on
        // leaving, from a name that no longer exists.
        restore.dismiss();
        renameOutbox("sync_outbox_away", "sync_outbox_table");
        // The rename told the page nothing, so it is this click that has to bring the rows in.
        QTest::mouseClick(queue->failedPage()->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(queue->isCurrent());
        QCOMPARE(page.outboxModel()->rowCount(), 1);
        QCOMPARE(queue->shownPage(), queue->rowsPage());
        QCOMPARE(page.pendingChipText(), QStringLiteral("1 Pending"));
    }

    // The chip's counts add up to the rows the list shows.
    void chipCountsAgreeWithTheList() {
        // The page exists before the rows do, so its counts have to follow writes made after it
        // opened.
        SyncCenterPage page(*m_engine, m_f->database);
        m_f->queue(QStringLiteral("ExamMarksBulk"));
        const qint64 refused = m_f->queue(QStringLiteral("ExamMarksBulk"));
        m_f->queue(QStringLiteral("ExamMarksBulk"));
        SyncOutboxTableCompanion change;
        change.status = QStringLiteral("failed");
        change.lastError = std::optional<QString>(QStringLiteral("bad marks"));
        awaitTask(m_f->database.updateOutboxRow(refused, change));

        // Three rows with one refused: 2 pending and 1 needing attention make up the 3 rows of the
        // model.
        QTRY_COMPARE(page.pendingChipText(), QStringLiteral("2 Pending · 1 needs attention"));
        QTRY_COMPARE(page.outboxModel()->rowCount(), 3);
        QVERIFY(!page.isShowingEmptyQueue());
        // Rows are listed in the order they were queued, so the refused second row has index 1.
        const QModelIndex failed = page.outboxModel()->index(1);
        QCOMPARE(failed.data(OutboxQueueModel::TagRole).toString(), QStringLiteral("FAILED"));
        QCOMPARE(failed.data(OutboxQueueModel::ErrorRole).toString(), QStringLiteral("Error: bad marks"));
        QCOMPARE(failed.data(OutboxQueueModel::IconRole).toString(), QStringLiteral("error_outline"));
        // queue() was given only a target here; the schedule, the endpoint and the zero retries
        // come from the fixture's defaults.
        const QModelIndex queued = page.outboxModel()->index(0);
        QCOMPARE(queued.data().toString(), QStringLiteral("Exam marks · Schedule e-1"));
        QCOMPARE(queued.data(OutboxQueueModel::SubtitleRole).toString(),
                 QStringLiteral("POST /exams/bulk/ · Retries: 0"));

        // Set aside, the last queued row needs attention too; nothing is pending beside it.
        m_f->setOutboxStatus(m_f->outbox().constFirst().id, OutboxStatus::outcomeUnknown);
        m_f->setOutboxStatus(m_f->outbox().constLast().id, OutboxStatus::outcomeUnknown);
        // The first and last rows are now set aside and the middle one is still refused: 0 pending
        // and 3 needing attention.
        QTRY_COMPARE(page.pendingChipText(), QStringLiteral("0 Pending · 3 need attention"));
        // Only the status was changed, with no lastError written, so the row has no note. It also
        // keeps the plain icon and does not take the one of a refused row.
        QVERIFY(queued.data(OutboxQueueModel::ErrorRole).toString().isEmpty());
        QCOMPARE(queued.data(OutboxQueueModel::IconRole).toString(), QStringLiteral("schedule"));
    }

    // Follows one pass started by the button: busy at once, then the outcome in the snack bar, the
    // status text, the sync time and the emptied queue.
    void forceSyncShowsProgressThenTheOutcome() {
        answerEverything();
        m_f->queue(QStringLiteral("ExamMarksBulk"));
        FakeResponse slow = FakeResponse::json(201, "{}");
        // The delay keeps the pass under way well beyond the checks made right after the click.
        slow.delay = 300ms;
        m_f->backend.on("POST", "/api/v1/exams/bulk/", slow);
        SyncCenterPage page(*m_engine, m_f->database);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        QTest::mouseClick(page.syncButton(), Qt::LeftButton);
        // Checked without waiting: the button has to change within the click itself, so a second
        // click cannot start another pass.
        QCOMPARE(page.syncButton()->text(), QStringLiteral("Syncing..."));
        QVERIFY(!page.syncButton()->isEnabled());
        // The button coming back marks the end of the pass. The longer limit leaves room for the
        // delayed answer on a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(page.syncButton()->isEnabled(), kLoadedMachineWaitMs);

        QCOMPARE(page.syncButton()->text(), QStringLiteral("Force Sync Now (F5)"));
        QVERIFY(SnackBar::current(&page));
        QCOMPARE(SnackBar::current(&page)->message(), QStringLiteral("Sync completed successfully."));
        // m_network.status() still says offline, so this text comes from the pass having reached
        // the server, not from that status.
        QCOMPARE(page.statusText(), QStringLiteral("Cloud Connectivity: Online · All synced"));
        QVERIFY(!page.serverLine().endsWith(QStringLiteral("Never")));
        QTRY_VERIFY(page.isShowingEmptyQueue());
    }

    // A row set aside for verification can be sent again with its stored key (its local row is then
    // synced) or, once the confirmation has shown what it holds, discarded unsent.
    void aSetAsideRowIsSentAgainOrDiscarded() {
        answerEverything();
        // The id in this answer is what the local receipt must carry as its remoteId once
        // delivered.
        m_f->backend.on("POST", "/api/v1/fees/receipts/", FakeResponse::json(201, R"({"id": 77})"));
        // The local receipt behind the first queued write. It starts as pending_insert, so the
        // later "synced" can only come from the delivery.
        FeeReceiptsTableCompanion receipt;
        receipt.localId = QStringLiteral("r-1");
        receipt.tenantId = QStringLiteral("school-9");
        receipt.receiptNumber = QStringLiteral("RC-1");
        receipt.studentLocalId = QStringLiteral("s-1");
        receipt.amountPaid = 500;
        receipt.paymentMode = QStringLiteral("cash");
        receipt.paymentDate = QDateTime::currentDateTime();
        receipt.cashierUsername = QStringLiteral("cashier");
        receipt.syncStatus = QStringLiteral("pending_insert");
        awaitTask(m_f->database.insertOrUpdate(receipt));
        // The entity "r-1" equals the receipt's localId; that link lets the delivery mark the
        // right local row.
        const qint64 resend = m_f->queue(QStringLiteral("FeeReceipt"), QStringLiteral("/fees/receipts/"),
                                         QStringLiteral(R"({"amount":5})"), QStringLiteral("r-1"),
                                         QStringLiteral("key-resend"));
        // Has no local receipt of its own; it is there to be discarded, and its different payload
        // and key tell it apart in the dialog.
        const qint64 drop =
            m_f->queue(QStringLiteral("FeeReceipt"), QStringLiteral("/fees/receipts/"),
                       QStringLiteral(R"({"amount":9})"), QStringLiteral("r-2"), QStringLiteral("key-drop"));
        for (const qint64 id : {resend, drop})
            m_f->setOutboxStatus(id, OutboxStatus::outcomeUnknown);
        SyncCenterPage page(*m_engine, m_f->database);
        page.show();
        QTRY_COMPARE(page.outboxModel()->rowCount(), 2);
        // Rows are listed but none is chosen yet, so neither action has anything to act on.
        QVERIFY(!page.sendAgainButton()->isEnabled());
        QVERIFY(!page.discardButton()->isEnabled());

        // Index 0 is the "key-resend" row, as it was queued first.
        page.outboxList()->setCurrentIndex(page.outboxModel()->index(0));
        QVERIFY(page.sendAgainButton()->isEnabled());
        QTest::mouseClick(page.sendAgainButton(), Qt::LeftButton);
        // A delivered row leaves the outbox, so the count drops from 2 to 1.
        QTRY_COMPARE_WITH_TIMEOUT(page.outboxModel()->rowCount(), 1, kLoadedMachineWaitMs);
        const auto sent = m_f->backend.requestsTo("POST", "/api/v1/fees/receipts/");
        // The pass sent the released row alone; the other one, still set aside, was left where it
        // was.
        QCOMPARE(sent.size(), 1);
        // Sending the stored key again lets a server that already took the first attempt recognise
        // the repeat, so the fee is not booked twice.
        QCOMPARE(sent[0].header("Idempotency-Key"), QStringLiteral("key-resend"));
        const FeeReceiptsTableData delivered = *awaitTask(m_f->database.getFeeReceiptById("r-1"));
        QCOMPARE(delivered.syncStatus, QStringLiteral("synced"));
        QCOMPARE(delivered.remoteId, std::optional<qint64>(77));

        QTRY_VERIFY(page.syncButton()->isEnabled()); // the pass has ended
        // With the first row gone, index 0 is now the "key-drop" row.
        page.outboxList()->setCurrentIndex(page.outboxModel()->index(0));
        QVERIFY(page.discardButton()->isEnabled());
        QTest::mouseClick(page.discardButton(), Qt::LeftButton);
        ConfirmationDialog* dialog = nullptr;
        // The dialog may open only after the click has returned, hence the wait. The inner
        // parentheses mark the assignment as intended.
        QTRY_VERIFY((dialog = ConfirmationDialog::current(&page)));
        QVERIFY(dialog->text().contains(QStringLiteral(R"({"amount":9})")));
        QVERIFY(dialog->text().contains(QStringLiteral("key-drop")));
        QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
        QTRY_COMPARE(page.outboxModel()->rowCount(), 0);
        QVERIFY(!m_f->outboxRow(drop));
        // Still the one request from before: discarding removed the row and sent nothing.
        QCOMPARE(m_f->backend.count("POST", "/api/v1/fees/receipts/"), 1);
    }

    // A row says what it holds in the office's words.
    void rowsSayWhatTheyHold_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("shown");
        // The class and section come from the reference and the head count from the records: "A"
        // is shown as "Section A", and three records give "3 students".
        QTest::newRow("register")
            << "AttendanceBulk" << QueuedRegister{"school-9", "Grade 10", "A", "2026-12-16"}.reference()
            << R"({"date":"2026-12-16","records":[{"student":"101","status":"PRESENT","remarks":""},
                  {"student":"102","status":"ABSENT","remarks":""},{"student":"103","status":"LATE","remarks":""}]})"
            << "Attendance register · Grade 10, Section A · Wed, 16-Dec-2026 · 3 students";
        // The section's name already starts with "Section", so the word is not added again. A
        // single record gives the singular "1 student".
        QTest::newRow("register named with its section")
            << "AttendanceBulk"
            << QueuedRegister{"school-9", "Grade 9", "Section A & B", "2026-03-15"}.reference()
            << R"({"date":"2026-03-15","records":[{"student":"7","status":"PRESENT","remarks":""}]})"
            << "Attendance register · Grade 9, Section A & B · Sun, 15-Mar-2026 · 1 student";
        // This reference has no class or section in it, so the title goes from the kind straight
        // to the date. An empty record list is still counted, as "0 students".
        QTest::newRow("register of an older client") << "AttendanceBulk"
                                                     << "att-bulk-2026-03-15-1773561600123"
                                                     << R"({"date":"2026-03-15","records":[]})"
                                                     << "Attendance register · Sun, 15-Mar-2026 · 0 students";
        // The amount arrives as text and is shown with its thousands grouped: "49382680.00"
        // becomes "PKR 49,382,680.00". The payment method is left out of the title.
        QTest::newRow("payment") << "FeePayment"
                                 << "pay-1"
                                 << R"({"invoice_id":9037,"student_name":"Sara Khan","amount":"49382680.00",
                                        "payment_method":"CASH"})"
                                 << "Payment · Invoice 9037 · Student Sara Khan · PKR 49,382,680.00";
    }
    // The page is never shown, as its model fills without a visible window. The endpoint is
    // arbitrary, since the title does not depend on it.
    void rowsSayWhatTheyHold() {
        QFETCH(QString, target);
        QFETCH(QString, entity);
        QFETCH(QString, payload);
        QFETCH(QString, shown);
        m_f->queue(target, QStringLiteral("/somewhere/"), payload, entity);
        SyncCenterPage page(*m_engine, m_f->database);
        QTRY_COMPARE(page.outboxModel()->rowCount(), 1);
        QCOMPARE(page.outboxModel()->index(0).data().toString(), shown);
    }

    // What became of a row: "Error:" only before the server's refusal, a failure it waits out said
    // as such, the client's own notes as they are, and a row held for another school naming that
    // school by its name (or "another school" while its name is not known), never by its id.
    void rowNotesSayWhatHappened_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("isError");
        // The status decides the wording: the text of a failed row gets "Error:", while that of a
        // queued row, as in the next case, is told as the last attempt's failure.
        QTest::newRow("refused") << OutboxStatus::failed << "The exam is closed."
                                 << "Error: The exam is closed." << true;
        QTest::newRow("failed, waiting") << OutboxStatus::queued << "Connection refused"
                                         << "Last attempt failed: Connection refused" << true;
        // The client's own note is shown word for word and is not marked as an error.
        QTest::newRow("set aside") << OutboxStatus::outcomeUnknown << OutboxReplay::quarantineNote()
                                   << OutboxReplay::quarantineNote() << false;
        QTest::newRow("sent again") << OutboxStatus::queued << OutboxReplay::sentAgainNote()
                                    << OutboxReplay::sentAgainNote() << false;
        // The stored note carries only the id "school-7"; the name is filled in from SchoolNames
        // when the row is shown, in both places.
        QTest::newRow("held for a named school")
            << OutboxStatus::queued << OutboxTenantGuard::anotherSchoolNote(QStringLiteral("school-7"))
            << "Held for Birch Academy: this write belongs to another school than the one signed in. It is "
               "sent once Birch Academy is signed in again."
            << false;
        // No name is ever given for "school-5", so the general wording stands in and the id stays
        // hidden.
        QTest::newRow("held for a school not met")
            << OutboxStatus::queued << OutboxTenantGuard::anotherSchoolNote(QStringLiteral("school-5"))
            << "Held for another school: this write belongs to a school other than the one signed in. It is "
               "sent once that school is signed in again."
            << false;
    }
    void rowNotesSayWhatHappened() {
        QFETCH(QString, status);
        QFETCH(QString, lastError);
        QFETCH(QString, shown);
        QFETCH(bool, isError);
        // Each data row gets its own SchoolNames, which knows no school until the test names one.
        ServiceLocator::instance().registerLazySingleton<SchoolNames>(
            [] { return std::make_unique<SchoolNames>(); });
        // Made before the page, so it runs after the page is destroyed: the page never outlives
        // the names it looks up.
        const auto forget = qScopeGuard([] { ServiceLocator::instance().reset(); });
        sl<SchoolNames>().remember(QStringLiteral("school-7"), QStringLiteral("Birch Academy"));
        leaveRow(m_f->queue(QStringLiteral("Student"), QStringLiteral("/students/")), status, lastError);
        SyncCenterPage page(*m_engine, m_f->database);
        QTRY_COMPARE(page.outboxModel()->rowCount(), 1);
        const QModelIndex row = page.outboxModel()->index(0);
        QCOMPARE(row.data(OutboxQueueModel::ErrorRole).toString(), shown);
        QCOMPARE(row.data(OutboxQueueModel::NoteIsErrorRole).toBool(), isError);
    }

    // A school's name learnt while its held row is listed (the platform's schools read late): the
    // row names it at once.
    void aHeldRowNamesItsSchoolOnceKnown() {
        ServiceLocator::instance().registerLazySingleton<SchoolNames>(
            [] { return std::make_unique<SchoolNames>(); });
        const auto forget = qScopeGuard([] { ServiceLocator::instance().reset(); });
        leaveRow(m_f->queue(QStringLiteral("Student"), QStringLiteral("/students/")), OutboxStatus::queued,
                 OutboxTenantGuard::anotherSchoolNote(QStringLiteral("school-5")));
        SyncCenterPage page(*m_engine, m_f->database);
        QTRY_COMPARE(page.outboxModel()->rowCount(), 1);
        // The spy starts once the row is listed, so signals from the first load are not counted.
        QSignalSpy retold(page.outboxModel(), &QAbstractItemModel::dataChanged);
        sl<SchoolNames>().remember(QStringLiteral("school-5"), QStringLiteral("Cedar School"));
        // Checked without waiting: remember() itself has to lead to the change signal, and to
        // exactly one for the single row.
        QCOMPARE(retold.size(), 1);
        QVERIFY(page.outboxModel()
                    ->index(0)
                    .data(OutboxQueueModel::ErrorRole)
                    .toString()
                    .startsWith(QLatin1String("Held for Cedar School: ")));
    }

    // Two copies of one register: the newer is told as the one that goes, the older as replaced by
    // it; a copy of another register is neither.
    void olderAndNewerCopiesAreToldApart() {
        // The reference identifies the register. Two rows share this one, while the Grade 9 row
        // between them has the same payload and date but another reference.
        const QString grade10 = QueuedRegister{"school-9", "Grade 10", "A", "2026-12-16"}.reference();
        const QString payload = QStringLiteral(R"({"date":"2026-12-16","records":[]})");
        const QString bulk = QStringLiteral("/attendance/students/bulk/");
        m_f->queue(QStringLiteral("AttendanceBulk"), bulk, payload, grade10);
        m_f->queue(QStringLiteral("AttendanceBulk"), bulk, payload,
                   QueuedRegister{"school-9", "Grade 9", "A", "2026-12-16"}.reference());
        m_f->queue(QStringLiteral("AttendanceBulk"), bulk, payload, grade10);
        SyncCenterPage page(*m_engine, m_f->database);
        QTRY_COMPARE(page.outboxModel()->rowCount(), 3);
        const auto subtitle = [&page](int row) {
            return page.outboxModel()->index(row).data(OutboxQueueModel::SubtitleRole).toString();
        };
        // The time is read from the newest row, because it depends on when the test runs; the
        // older copy has to quote the same text.
        const QString queuedAt =
            page.outboxModel()->index(2).data(OutboxQueueModel::CreatedAtRole).toString();
        QVERIFY2(subtitle(0).endsWith(
                     QStringLiteral(" · Older copy: the newer one, queued %1, goes instead").arg(queuedAt)),
                 qPrintable(subtitle(0)));
        // The only row with its reference, so it has no copy to be compared with, although it
        // stands between the two.
        QVERIFY2(!subtitle(1).contains(QLatin1String("copy")), qPrintable(subtitle(1)));
        QVERIFY2(subtitle(2).endsWith(QStringLiteral(" · Newest copy")), qPrintable(subtitle(2)));
    }

    // "Send again" while the server cannot be reached says so, and the write stays queued to go with
    // its key: the next pass sends it rather than setting it aside again.
    void sendAgainWhileTheServerIsAwayIsKept() {
        answerEverything();
        m_f->backend.on("POST", "/api/v1/fees/receipts/", FakeResponse::json(201, R"({"id": 78})"));
        const qint64 id =
            m_f->queue(QStringLiteral("FeeReceipt"), QStringLiteral("/fees/receipts/"),
                       QStringLiteral(R"({"amount":5})"), QStringLiteral("r-3"), QStringLiteral("key-away"));
        // Set aside after one earlier attempt, which is the state a write is in when its outcome
        // is not known.
        leaveRow(id, OutboxStatus::outcomeUnknown, OutboxReplay::quarantineNote(), 1);
        SyncCenterPage page(*m_engine, m_f->database);
        page.show();
        QTRY_COMPARE(page.outboxModel()->rowCount(), 1);
        // Switched off only after the row is listed, so that the pass started by the click is the
        // one that misses the server.
        m_network.connected = false;
        page.outboxList()->setCurrentIndex(page.outboxModel()->index(0));
        QTest::mouseClick(page.sendAgainButton(), Qt::LeftButton);
        QTRY_VERIFY(SnackBar::current(&page));
        QVERIFY(SnackBar::current(&page)->message().startsWith(
            QLatin1String("Sent again, but the server could not be reached")));
        // The release survives the failed pass: the row is queued, not set aside again, and its
        // note still records that it was sent again by hand.
        QCOMPARE(m_f->outboxRow(id)->status, OutboxStatus::queued);
        QCOMPARE(m_f->outboxRow(id)->lastError, std::optional(OutboxReplay::sentAgainNote()));

        m_network.connected = true;
        QVERIFY(awaitTask(m_engine->syncNow()));
        QVERIFY(!m_f->outboxRow(id));
        const auto sent = m_f->backend.requestsTo("POST", "/api/v1/fees/receipts/");
        // One request over the whole test shows that the attempt without a server sent nothing.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Idempotency-Key"), QStringLiteral("key-away"));
    }

    // "Keep" keeps the row set aside: nothing is discarded, sent or released.
    void keepingASetAsideRowKeepsIt() {
        // The local mark for the same student and day as the queued register below, so releasing
        // or delivering that register would show in its syncStatus.
        AttendanceTableCompanion mark = AttendanceTableCompanion::insert(
            QStringLiteral("att-101-2026-03-15"), QStringLiteral("school-9"), QStringLiteral("101"),
            QDateTime(QDate(2026, 3, 15), QTime(9, 0)), QStringLiteral("absent"));
        mark.syncStatus = QStringLiteral("pending_insert");
        awaitTask(m_f->database.insert(mark));
        const qint64 id =
            m_f->queue(QStringLiteral("AttendanceBulk"), QStringLiteral("/attendance/students/bulk/"),
                       QStringLiteral(R"({"date":"2026-03-15","records":[{"student":"101"}]})"));
        m_f->setOutboxStatus(id, OutboxStatus::outcomeUnknown);
        SyncCenterPage page(*m_engine, m_f->database);
        page.show();
        QTRY_COMPARE(page.outboxModel()->rowCount(), 1);
        QVERIFY(page.discardButton()->isVisibleTo(&page));
        page.outboxList()->setCurrentIndex(page.outboxModel()->index(0));
        QTest::mouseClick(page.discardButton(), Qt::LeftButton);
        ConfirmationDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = ConfirmationDialog::current(&page)));
        QCOMPARE(dialog->noButton()->text(), QStringLiteral("Keep"));
        QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
        QTRY_VERIFY(!ConfirmationDialog::current(&page));
        // Lets whatever the answer set off run first; otherwise the checks below could pass merely
        // because they came too early.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(m_f->outboxRow(id)->status, OutboxStatus::outcomeUnknown);
        QCOMPARE(page.outboxModel()->rowCount(), 1);
        QVERIFY(!SnackBar::current(&page));
        // The mark still waits for its register: neither released nor taken as synced.
        QCOMPARE(awaitTask(m_f->database.getAttendanceById(QStringLiteral("att-101-2026-03-15")))->syncStatus,
                 QStringLiteral("pending_insert"));
    }

    // The server is reached but answers 422, so the page is online and yet must not say that all
    // is synced.
    void refusedOrSetAsideRowsAreNotAllSynced() {
        answerEverything();
        m_f->backend.on("POST", "/api/v1/exams/bulk/", FakeResponse::json(422, R"({"detail":"no"})"));
        m_f->queue(QStringLiteral("ExamMarksBulk"));
        SyncCenterPage page(*m_engine, m_f->database);
        QVERIFY(awaitTask(m_engine->syncNow()));
        QTRY_COMPARE(page.statusText(), QStringLiteral("Cloud Connectivity: Online · 1 row needs attention"));
        QCOMPARE(page.statusTag(), QStringLiteral("ONLINE"));
    }

    void completedPassSaysWhatWasNotDelivered_data() {
        QTest::addColumn<int>("refusedStatus"); // 0: no row is refused
        QTest::addColumn<bool>("interrupted");  // a fee receipt left mid-send, which every pass sets aside
        QTest::addColumn<QString>("message");
        QTest::addColumn<SnackBar::Kind>("kind");
        // A refusal makes the message an error, even with rows set aside beside it; rows set aside
        // alone make it a warning.
        QTest::newRow("refused") << 422 << false << "Sync completed: 1 delivered, 1 refused."
                                 << SnackBar::Kind::Error;
        QTest::newRow("set aside") << 0 << true
                                   << "Sync completed: 1 delivered, 1 set aside for verification."
                                   << SnackBar::Kind::Warning;
        QTest::newRow("both") << 400 << true
                              << "Sync completed: 1 delivered, 1 refused, 1 set aside for verification."
                              << SnackBar::Kind::Error;
    }
    // Each pass delivers one exam write. In the "both" case the student write gets 400 and the
    // receipt is found mid-send, which gives 1 delivered, 1 refused and 1 set aside.
    void completedPassSaysWhatWasNotDelivered() {
        QFETCH(int, refusedStatus);
        QFETCH(bool, interrupted);
        QFETCH(QString, message);
        QFETCH(SnackBar::Kind, kind);
        answerEverything();
        m_f->backend.on("POST", "/api/v1/exams/bulk/", FakeResponse::json(201, "{}"));
        m_f->queue(QStringLiteral("ExamMarksBulk"));
        if (refusedStatus) {
            m_f->backend.on("POST", "/api/v1/students/",
                            FakeResponse::json(refusedStatus, R"({"detail":"no"})"));
            m_f->queue(QStringLiteral("Student"), QStringLiteral("/students/"));
        }
        // Either way this receipt is not sent. Left as "processing" it is set aside and counted;
        // left as "failed" it was refused before this pass, so it is not added to the refused
        // count.
        const qint64 sensitive = m_f->queue(QStringLiteral("FeeReceipt"), QStringLiteral("/fees/receipts/"));
        m_f->setOutboxStatus(sensitive,
                             interrupted ? QStringLiteral("processing") : QStringLiteral("failed"));
        SyncCenterPage page(*m_engine, m_f->database);
        page.show();

        QTest::mouseClick(page.syncButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(page.syncButton()->isEnabled(), kLoadedMachineWaitMs);
        QVERIFY(SnackBar::current(&page));
        QCOMPARE(SnackBar::current(&page)->message(), message);
        QCOMPARE(SnackBar::current(&page)->kind(), kind);
    }

    // A store file that cannot be opened is moved aside with its bytes intact, and the page says
    // where it went.
    void previousStoreSetAsideIsNamed() {
        QTemporaryDir folder;
        // The file has to bear the name the database gives its store, or it would not be found and
        // set aside.
        QFile old(folder.filePath(QStringLiteral("orvo_offline_encrypted.sqlite")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("a store whose key was lost");
        old.close();
        // A new key store, holding no key that fits the file written above.
        TestKeyStore lostKeys;
        auto database = makeTestDatabase(lostKeys, folder.path());

        SyncCenterPage page(*m_engine, *database);
        QTRY_VERIFY(!page.setAsideNote().isEmpty());
        const QString aside = database->connection().setAsideStorePath();
        // Only the start of the new name is fixed, so the part after the suffix is not compared.
        QVERIFY(aside.startsWith(old.fileName() + QStringLiteral(".unreadable-")));
        QVERIFY(page.setAsideNote().contains(aside));
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The old content is kept whole, neither emptied nor overwritten by the new store.
        QCOMPARE(kept.readAll(), QByteArray("a store whose key was lost"));

        // Nothing was set aside for the fixture's store: no note.
        SyncCenterPage usual(*m_engine, m_f->database);
        // Gives a late note the chance to appear, so that its absence means something.
        QVERIFY(postedEventsDelivered());
        QVERIFY(usual.setAsideNote().isEmpty());
    }

    // Covers a pass the page did not start, then one it starts without a server. The button
    // follows the engine's state, not just its own clicks.
    void busyEngineDisablesTheButtonAndARefusedPassFails() {
        answerEverything();
        FakeResponse slow = FakeResponse::json(200, R"({"status":"active"})");
        // Holding back the device status answer keeps the pass busy while the button is checked.
        slow.delay = 400ms;
        m_f->backend.on("GET", "/api/v1/desktop/device-status/", slow);
        SyncCenterPage page(*m_engine, m_f->database);
        page.show();
        // The pass runs up to its first wait before the call returns, so the page has to show it
        // as busy already. The task is kept so that its end can be awaited below.
        auto running = m_engine->syncNow(true); // a pass the page did not start
        QCOMPARE(page.syncButton()->text(), QStringLiteral("Syncing..."));
        QVERIFY(!page.syncButton()->isEnabled());
        awaitTask(std::move(running));
        QVERIFY(page.syncButton()->isEnabled());

        // The server goes away only after the first pass has ended, so the click below starts a
        // pass of its own that cannot reach it.
        m_network.connected = false;
        QTest::mouseClick(page.syncButton(), Qt::LeftButton);
        QTRY_VERIFY(SnackBar::current(&page));
        QCOMPARE(SnackBar::current(&page)->message(), QStringLiteral("Sync failed or device is offline."));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(SyncCenterPageTest)
#include "tst_SyncCenterPage.moc"
