/*
 * Lets a payment run into a time-out, then brings the network up and runs a full synchronisation
 * over the same client and storage. The payment goes through PaymentCollector, while the
 * SyncEngine works on the fixture's push, pull and database. The order matters: the doubt must
 * exist before the engine starts, so that the engine has its chance to pick the payment up.
 */
#include "core/security/DeviceSecurityService.h"
#include "core/sync/SyncEngine.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/services/PaymentCollector.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "support/LateAnswer.h"
#include "support/PaymentLedger.h"
#include "support/SwitchableNetwork.h"
#include "support/SyncFixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// A payment whose answer never came is not the synchronisation's business: it is neither queued
// nor sent again when the network comes back.
class PaymentsStayOnlineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theNetworkComingBackResendsNothing() {
        SyncFixture f;
        QTemporaryDir wipeDir;
        DeviceSecurityService device(
            f.client, f.storage, [](int) {}, wipeDir.path());
        f.backend.on("GET", "/api/v1/desktop/device-status/",
                     FakeResponse::json(200, R"({"status":"active"})"));
        // Empty lists let the pull finish, so that syncNow can succeed without any data of its
        // own.
        for (const char* path : {"/api/v1/students/", "/api/v1/attendance/", "/api/v1/fees/receipts/"})
            f.backend.on("GET", path, FakeResponse::json(200, "[]"));
        PaymentLedger ledger(f.backend);
        FeeRemoteRepository fees(f.client);
        PaymentIntentRegistry intents(f.storage);
        TransactionOutcomeVerifier verifier(f.client);
        PaymentCollector collector(fees, intents, verifier);

        f.client.setTimeouts(quickTimeouts());
        ledger.failNext({.records = true, .delay = kPastTheQuickTimeout});
        const CreatePaymentRequest body{
            ledger.invoiceId(), Money::fromMajor(500), PaymentMethod::cash, {}, {}};
        QCOMPARE(awaitTask(collector.collect(QStringLiteral("school-9"), body)).kind,
                 CollectionResult::Kind::inDoubt);
        // Back to the default time-outs, so the short ones used to provoke the doubt do not also
        // cut off the synchronisation.
        f.client.setTimeouts({});

        SwitchableNetwork network;
        SyncEngine engine(network, f.push, f.pull, f.database, device);
        // The engine has to be seen offline first; otherwise publishing "online" would not be the
        // change this test is about.
        QCOMPARE(engine.currentStatus(), SyncStatus::offline);
        network.publish(NetworkStatus::online);
        QTRY_COMPARE_WITH_TIMEOUT(engine.currentStatus(), SyncStatus::online, kLoadedMachineWaitMs);
        QVERIFY(awaitTask(engine.syncNow()));

        // The one POST is the cashier's own. A resend would raise this count even if the ledger
        // recognised the key and kept a single row, so the rows alone would not prove it.
        QCOMPARE(f.backend.count("POST", PaymentLedger::kPayments), 1);
        QVERIFY(f.outbox().isEmpty());
        QCOMPARE(ledger.rows(), 1);
    }
};

QTEST_MAIN(PaymentsStayOnlineTest)
#include "tst_PaymentsStayOnline.moc"
