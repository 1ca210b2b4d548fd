#include "core/network/DioException.h"
#include "core/network/NetworkErrorHandler.h"
#include "core/utils/Clock.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/services/PaymentCollector.h"
#include "features/fees/services/PaymentIntentRegistry.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/PaymentLedger.h"

#include <QTest>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

const QString kTenant = QStringLiteral("s1");
const QString kKeyHeader = QStringLiteral("X-Idempotency-Key");

CreatePaymentRequest request(const QString& amount, const QString& reference = {}) {
    return {QStringLiteral("inv-1"), *Money::parse(amount), PaymentMethod::cash, reference, {}};
}

struct Fixture : BackendClient {
    PaymentLedger ledger{backend};
    FeeRemoteRepository fees{client};
    TransactionOutcomeVerifier verifier{client};
    std::unique_ptr<PaymentIntentRegistry> intents = std::make_unique<PaymentIntentRegistry>(storage);
    std::unique_ptr<PaymentCollector> collector =
        std::make_unique<PaymentCollector>(fees, *intents, verifier);

    Fixture() { client.setTimeouts({300ms, 300ms, 300ms}); }

    PaymentIntent intentFor(const CreatePaymentRequest& body) {
        return awaitTask(collector->intentFor(kTenant, body));
    }
    // One confirmation: the intent of the body and one POST; the failure as the page classifies it.
    std::optional<NetworkFailure> confirm(const CreatePaymentRequest& body) {
        const PaymentIntent intent = intentFor(body);
        try {
            awaitTask(collector->send(body, intent));
        } catch (const std::exception& error) {
            return NetworkErrorHandler().handle(error);
        }
        return std::nullopt;
    }
    QStringList sentKeys() const {
        QStringList keys;
        for (const RecordedRequest& post : backend.requestsTo("POST", PaymentLedger::kPayments))
            keys << post.header(kKeyHeader);
        return keys;
    }
    PaymentVerificationOutcome verify(const CreatePaymentRequest& body, std::optional<QStringList> baseline) {
        return awaitTask(verifier.verifyPaymentOutcome(body.invoiceId, body.referenceNumber, body.amount,
                                                       std::move(baseline)));
    }
    std::optional<QStringList> storedBaseline(const CreatePaymentRequest& body) {
        return awaitTask(intents->find(kTenant, body))->baseline;
    }
};

} // namespace

class PaymentCollectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Clock::setSource({}); }

    void answeredAfterTheTimeoutIsVerifiedOrResentUnderTheSameKey() {
        for (const bool resend : {false, true}) {
            Fixture f;
            f.ledger.failNext({.records = true, .delay = 900ms});
            const CreatePaymentRequest body = request("500.00");
            const std::optional<NetworkFailure> failure = f.confirm(body);
            QVERIFY(failure && failure->isOutcomeUncertain);
            QTRY_COMPARE(f.ledger.rows(), 1);
            if (resend) {
                QVERIFY(!f.confirm(body));
                QCOMPARE(f.sentKeys().size(), 2);
                QCOMPARE(f.sentKeys().at(0), f.sentKeys().at(1));
                QVERIFY(!QUuid::fromString(f.sentKeys().at(0)).isNull());
                QCOMPARE(QUuid::fromString(f.sentKeys().at(0)).version(), QUuid::Random);
            } else {
                const PaymentVerificationOutcome outcome = f.verify(body, f.storedBaseline(body));
                QCOMPARE(verificationStatusName(outcome.status),
                         QStringLiteral("VerificationStatus.confirmedSuccess"));
                QCOMPARE(outcome.message,
                         QStringLiteral("Verified: Matching payment of PKR 500.00 found on server."));
                QCOMPARE(outcome.payment->id, QStringLiteral("pay-1"));
            }
            QCOMPARE(f.ledger.rows(), 1);
        }
    }

    void aRefusedBodyKeepsItsKeyUntilTheBodyChanges() {
        Fixture f;
        f.ledger.failNext({.records = false, .status = 504});
        const CreatePaymentRequest body = request("500.00", QStringLiteral(" TXN-1 "));
        QVERIFY(!f.confirm(body)->isOutcomeUncertain);
        QVERIFY(!f.confirm(body));
        f.ledger.failNext({.records = false, .status = 400});
        QVERIFY(f.confirm(request("200.00")));
        QVERIFY(!f.confirm(request("250.00")));
        const QStringList keys = f.sentKeys();
        QCOMPARE(keys.size(), 4);
        QCOMPARE(keys.at(0), keys.at(1));  // 504, then the same body again
        QVERIFY(keys.at(2) != keys.at(1)); // the first intent went through
        QVERIFY(keys.at(3) != keys.at(2)); // a new amount is a new intent
        QCOMPARE(f.ledger.rows(), 2);
        // A recorded intent is gone: the same body again is a second payment on purpose.
        QVERIFY(!f.confirm(body));
        QVERIFY(f.sentKeys().last() != keys.at(0));
    }

    void theIntentOutlivesARestartButNotADay() {
        Fixture f;
        QDateTime now(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);
        Clock::setSource([&now] { return now; });
        f.ledger.failNext({.records = false, .status = 502});
        const CreatePaymentRequest body = request("500.00");
        QVERIFY(f.confirm(body));
        // What the store holds is what a restarted client reads.
        FileSecureKeyValueStore reopened(f.dir.path());
        SecureStorageService storage(reopened);
        PaymentIntentRegistry registry(storage);
        const std::optional<PaymentIntent> kept = awaitTask(registry.find(kTenant, body));
        QVERIFY(kept);
        QCOMPARE(kept->key, f.sentKeys().first());
        QCOMPARE(kept->baseline, std::optional<QStringList>(QStringList{}));
        QVERIFY(!awaitTask(registry.find(QStringLiteral("s2"), body)));
        now = now.addSecs(25 * 3600);
        QVERIFY(!awaitTask(registry.find(kTenant, body)));
    }

    void aSuccessThatCannotBeReadKeepsTheIntentAndVerifies() {
        Fixture f;
        f.ledger.addEarlierPayment(QStringLiteral("500.00"));
        f.ledger.failNext({.records = true, .status = 201, .body = QByteArray("[]")});
        const CreatePaymentRequest body = request("500.00");
        const PaymentIntent intent = f.intentFor(body);
        awaitFailure<UnreadablePaymentAnswer>(f.collector->send(body, intent));
        QCOMPARE(awaitTask(f.intents->find(kTenant, body))->key, intent.key);
        const PaymentVerificationOutcome outcome = f.verify(body, intent.baseline);
        QCOMPARE(outcome.status, VerificationStatus::confirmedSuccess);
        QCOMPARE(outcome.payment->id, QStringLiteral("pay-2"));
    }

    void aDroppedConnectionIsSettledOnlyByTheBaseline() {
        for (const bool baselineKnown : {true, false}) {
            Fixture f;
            f.ledger.addEarlierPayment(QStringLiteral("500.00"));
            const CreatePaymentRequest body = request("500.00");
            const QString api = f.client.baseUrl();
            if (!baselineKnown)
                f.makeServerUnreachable();
            const PaymentIntent intent = f.intentFor(body);
            f.makeServerUnreachable();
            try {
                awaitTask(f.collector->send(body, intent));
                QFAIL("an unreachable server accepted a payment");
            } catch (const DioException& error) {
                QVERIFY(NetworkErrorHandler().handle(error).isOutcomeUncertain);
            }
            f.client.updateBaseUrl(api);
            const PaymentVerificationOutcome outcome = f.verify(body, intent.baseline);
            if (baselineKnown) {
                QCOMPARE(outcome.status, VerificationStatus::confirmedAbsent);
                QCOMPARE(outcome.message,
                         QStringLiteral("Server confirmed: No payment was recorded. Invoice "
                                        "balance remains at PKR 1,000.00. It is safe to submit."));
            } else {
                QCOMPARE(outcome.status, VerificationStatus::stillUnknown);
                QCOMPARE(outcome.message,
                         QStringLiteral("Server reached, but could not definitively confirm payment status. "
                                        "Please contact an administrator."));
            }
            QCOMPARE(f.ledger.rows(), 1);
        }
    }

    // Earlier payments on the ledger (amount, reference), the baseline, and what is verified.
    void verdicts_data() {
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<bool>("withBaseline");
        QTest::addColumn<QStringList>("recorded"); // landed after the baseline
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const int success = int(VerificationStatus::confirmedSuccess);
        const int absent = int(VerificationStatus::confirmedAbsent);
        const int unknown = int(VerificationStatus::stillUnknown);
        QTest::newRow("reference in other case and blanks")
            << QStringList{} << false << QStringList{"500.00", " txn-7 "} << "TXN-7" << success
            << "Verified: Payment was successfully recorded on the server (Receipt #RCP-1).";
        QTest::newRow("reference matches, amount differs")
            << QStringList{} << true << QStringList{"400.00", "TXN-7"} << "TXN-7" << absent
            << "Server confirmed: No payment was recorded. Invoice balance remains at PKR 1,100.00. It is "
               "safe to submit.";
        QTest::newRow("older payment of the same amount with another reference")
            << QStringList{"500.00", "TXN-1"} << true << QStringList{} << "TXN-7" << absent
            << "Server confirmed: No payment was recorded. Invoice balance remains at PKR 1,000.00. It is "
               "safe to submit.";
        QTest::newRow("same amount, no reference, no baseline")
            << QStringList{} << false << QStringList{"500.00", ""} << "" << unknown
            << "Server reached, but could not definitively confirm payment status. Please contact an "
               "administrator.";
        QTest::newRow("one cent off")
            << QStringList{} << true << QStringList{"500.01", ""} << "" << absent
            << "Server confirmed: No payment was recorded. Invoice balance remains at PKR 999.99. It is safe "
               "to submit.";
    }
    void verdicts() {
        QFETCH(QStringList, earlier);
        QFETCH(bool, withBaseline);
        QFETCH(QStringList, recorded);
        QFETCH(QString, reference);
        QFETCH(int, status);
        QFETCH(QString, message);
        Fixture f;
        if (!earlier.isEmpty())
            f.ledger.addEarlierPayment(earlier.at(0), earlier.at(1));
        const std::optional<QStringList> baseline =
            withBaseline ? awaitTask(f.verifier.readBaseline(QStringLiteral("inv-1"))) : std::nullopt;
        QCOMPARE(baseline.has_value(), withBaseline);
        if (!recorded.isEmpty())
            f.ledger.addEarlierPayment(recorded.at(0), recorded.at(1));
        const PaymentVerificationOutcome outcome = f.verify(request("500.00", reference), baseline);
        QCOMPARE(int(outcome.status), status);
        QCOMPARE(outcome.message, message);
        QCOMPARE(outcome.payment.has_value(), status == int(VerificationStatus::confirmedSuccess));
    }

    void unreadableAnswersAreNeverSettled_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("payments answer 204") << PaymentLedger::kPayments << 204 << QByteArray()
                                             << "Server reached, but could not definitively confirm";
        QTest::newRow("payments not JSON") << PaymentLedger::kPayments << 200 << QByteArray("<html>")
                                           << "Server reached, but could not definitively confirm";
        QTest::newRow("invoice 404") << PaymentLedger::kInvoices + "inv-1/" << 404 << QByteArray("{}")
                                     << "Verification probe could not reach the server: ";
        QTest::newRow("invoice not an object")
            << PaymentLedger::kInvoices + "inv-1/" << 200 << QByteArray("[]")
            << "Server reached, but could not definitively confirm";
    }
    void unreadableAnswersAreNeverSettled() {
        QFETCH(QString, path);
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, prefix);
        Fixture f;
        f.backend.on("GET", path, FakeResponse::json(httpStatus, body));
        const PaymentVerificationOutcome outcome = f.verify(request("500.00"), QStringList{});
        QCOMPARE(outcome.status, VerificationStatus::stillUnknown);
        QVERIFY2(outcome.message.startsWith(prefix), qPrintable(outcome.message));
    }

    void anIdThatWouldLeaveItsPathSendsNothing() {
        Fixture f;
        const PaymentVerificationOutcome outcome = awaitTask(
            f.verifier.verifyPaymentOutcome(QStringLiteral(".."), {}, Money::fromMajor(5), QStringList{}));
        QCOMPARE(outcome.status, VerificationStatus::stillUnknown);
        QVERIFY(outcome.message.startsWith(QStringLiteral("Error during server verification: ")));
        QCOMPARE(f.backend.requests().size(), 0);
    }
};

QTEST_MAIN(PaymentCollectionTest)
#include "tst_PaymentCollection.moc"
