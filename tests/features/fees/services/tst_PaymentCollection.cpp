/*
 * Drives cash payments through PaymentCollector and TransactionOutcomeVerifier against an
 * in-process ledger that can be told to fail, delay or misreport its next answer. A first
 * confirmation stores an intent, which holds an idempotency key and a baseline of the payments
 * already listed, and then sends the POST. When the answer leaves doubt the intent stays stored,
 * and the next confirmation of the same entries asks the ledger before it sends anything. The
 * later tests call the verifier directly, to pin which ledger contents count as recorded, absent
 * or unknown. Each test builds its own Fixture, so the Clock source is the one thing they share.
 */
#include "core/network/DioException.h"
#include "core/network/NetworkErrorHandler.h"
#include "core/utils/Clock.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/services/PaymentCollector.h"
#include "features/fees/services/PaymentIntentRegistry.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/LateAnswer.h"
#include "support/PaymentLedger.h"

#include <QTest>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Lets a Fault be a column type in the data-driven test below. The macro has to stand at global
// scope, outside the anonymous namespace, and before the first use of the type in addColumn or
// QFETCH.
Q_DECLARE_METATYPE(PaymentLedger::Fault)

namespace {

const QString kTenant = QStringLiteral("s1");
const QString kKeyHeader = QStringLiteral("X-Idempotency-Key");

// Equal arguments give equal bodies, which is how the tests confirm "the same entries" again
// without keeping the first body. The parsed amount is dereferenced at once, so callers must pass
// text that Money::parse accepts.
CreatePaymentRequest request(const QString& amount, const QString& reference = {}) {
    return {PaymentLedger::kInvoiceId, *Money::parse(amount), PaymentMethod::cash, reference, {}};
}

// Members are built in declaration order: the collector takes fees, intents and verifier, so it
// has to stay below them, and it is also destroyed before them. The client, backend and storage
// come from the base class and therefore exist before the first member here.
struct Fixture : BackendClient {
    PaymentLedger ledger{backend};
    FeeRemoteRepository fees{client};
    TransactionOutcomeVerifier verifier{client};
    std::unique_ptr<PaymentIntentRegistry> intents = std::make_unique<PaymentIntentRegistry>(storage);
    std::unique_ptr<PaymentCollector> collector =
        std::make_unique<PaymentCollector>(fees, *intents, verifier);

    // The short time-outs are what make an answer delayed by kPastTheQuickTimeout arrive too late.
    // The tokens are saved under the same tenant that the helpers below pass to the collector.
    Fixture() {
        client.setTimeouts(quickTimeouts());
        awaitTask(storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), kTenant));
    }

    // Prepares an intent without sending the payment, so a test can change the network between the
    // two steps or send one intent twice through resend. The baseline is read in this step: if the
    // server cannot be reached now, the intent carries none.
    PaymentIntent intentFor(const CreatePaymentRequest& body) {
        return awaitTask(collector->intentFor(kTenant, body));
    }
    // One confirmation of the cashier.
    CollectionResult confirm(const CreatePaymentRequest& body) {
        return awaitTask(collector->collect(kTenant, body));
    }
    // Gives one key for each POST that reached the backend, repeats included. The size therefore
    // counts the sends, and two equal keys mean that one intent was sent twice.
    QStringList sentKeys() const {
        QStringList keys;
        for (const RecordedRequest& post : backend.requestsTo("POST", PaymentLedger::kPayments))
            keys << post.header(kKeyHeader);
        return keys;
    }
    // Asks the verifier directly, without the collector or a stored intent. The baseline has two
    // kinds of nothing: an empty list says the invoice had no payments before, while nullopt says
    // nobody knows what it had.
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
    // Qt Test runs this after every test function and every data row, also when a QCOMPARE has
    // returned early. Without it, a clock source that refers to a local variable of one test would
    // still be installed in the next.
    void cleanup() { Clock::setSource({}); }

    // Recorded, but the answer came after the time-out. The same entries confirmed again are
    // verified, not sent: "Already recorded"; confirmed once more, they are the parent's second
    // instalment, a new payment under a new key.
    void aSecondEqualInstalmentIsANewPayment() {
        Fixture f;
        f.ledger.failNext({.records = true, .delay = kPastTheQuickTimeout});
        const CreatePaymentRequest body = request("500.00");
        QCOMPARE(f.confirm(body).kind, CollectionResult::Kind::inDoubt);
        // Polled instead of read once, because the client has given up on the answer while the
        // server side may still be at work. The row has to be there before the next confirmation,
        // which looks for it.
        QTRY_COMPARE(f.ledger.rows(), 1);

        const CollectionResult again = f.confirm(body);
        QCOMPARE(again.kind, CollectionResult::Kind::alreadyRecorded);
        QCOMPARE(again.message,
                 QStringLiteral("Already recorded as RCP-1. Confirm again to record a new payment."));
        // Still one key: the second confirmation read the ledger and sent no POST.
        QCOMPARE(f.sentKeys().size(), 1);
        // Finding the payment ends the intent. This is what lets the third confirmation start
        // afresh; a leftover intent would find RCP-1 again and the second instalment could not be
        // entered.
        QVERIFY(!awaitTask(f.intents->find(kTenant, body)));

        const CollectionResult second = f.confirm(body);
        QCOMPARE(second.kind, CollectionResult::Kind::recorded);
        QCOMPARE(second.payment->paymentNumber, QStringLiteral("RCP-2"));
        QCOMPARE(f.sentKeys().size(), 2);
        QVERIFY(f.sentKeys().at(0) != f.sentKeys().at(1));
        QCOMPARE(f.ledger.rows(), 2);
        // No replay means the ledger booked the second payment on its own instead of answering it
        // from the first key.
        QCOMPARE(f.ledger.replays(), 0);
        // The invoice starts at 1,500.00, so two instalments of 500.00 leave 500.00.
        QCOMPARE(f.ledger.balance(), Money::fromMajor(500));
    }

    // Not recorded although the answer was in doubt: confirmed again, the same intent is verified
    // and sent under its key; a refusal ends the intent, so the corrected entry is a new one.
    void aRetryAfterDoubtKeepsItsKeyAndARefusalDoesNot() {
        Fixture f;
        // A fault applies to the next payment only. Here nothing is recorded, so the check made by
        // the second confirmation finds no row and the payment is sent again.
        f.ledger.failNext({.records = false, .status = 504});
        const CreatePaymentRequest body = request("500.00", QStringLiteral(" TXN-1 "));
        const CollectionResult first = f.confirm(body);
        QCOMPARE(first.kind, CollectionResult::Kind::inDoubt);
        QVERIFY2(first.message.contains(QStringLiteral("HTTP 504")), qPrintable(first.message));
        QCOMPARE(f.confirm(body).kind, CollectionResult::Kind::recorded);
        // A 400 is a definite no, unlike the 504 above, so there is nothing to verify and no key
        // worth keeping.
        f.ledger.failNext({.records = false, .status = 400});
        QCOMPARE(f.confirm(request("200.00")).kind, CollectionResult::Kind::refused);
        QCOMPARE(f.confirm(request("200.00")).kind, CollectionResult::Kind::recorded);
        const QStringList keys = f.sentKeys();
        // Four confirmations, four sends: the 504, its retry, the 400 and the entry after it.
        QCOMPARE(keys.size(), 4);
        QCOMPARE(keys.at(0), keys.at(1));  // in doubt, then the same body again
        QVERIFY(keys.at(2) != keys.at(1)); // the first intent went through
        QVERIFY(keys.at(3) != keys.at(2)); // refused: the same entries are a new attempt
        // QUuid::fromString gives a null id for text that is not a UUID, so this line checks the
        // format and the next one that the key is of the random kind.
        QVERIFY(!QUuid::fromString(keys.at(0)).isNull());
        QCOMPARE(QUuid::fromString(keys.at(0)).version(), QUuid::Random);
        // The 500.00 and the 200.00 are booked once each; the attempts answered with 504 and 400
        // left no row.
        QCOMPARE(f.ledger.rows(), 2);
    }

    // A replayed answer is this intent's payment, never a new one.
    void aReplayedAnswerIsNoNewConfirmation() {
        Fixture f;
        const CreatePaymentRequest body = request("500.00");
        // Holding on to one intent gives both sends the same key. The ledger can then answer the
        // second send with the first receipt, RCP-1, instead of adding a row.
        const PaymentIntent intent = f.intentFor(body);
        QCOMPARE(awaitTask(f.collector->resend(kTenant, body, intent)).kind,
                 CollectionResult::Kind::recorded);
        const CollectionResult replayed = awaitTask(f.collector->resend(kTenant, body, intent));
        QCOMPARE(replayed.kind, CollectionResult::Kind::alreadyRecorded);
        QCOMPARE(replayed.payment->paymentNumber, QStringLiteral("RCP-1"));
        QCOMPARE(f.ledger.rows(), 1);
    }

    // Each answer to a payment the server applied: only a readable record is "recorded"; every
    // other answer is in doubt, keeps the key, and the retry records nothing new.
    void answersAfterTheServerApplied_data() {
        QTest::addColumn<PaymentLedger::Fault>("fault");
        // True where the status was 200 or 201 but the body could not be read as a payment, false
        // where the server answered with an error or not at all.
        QTest::addColumn<bool>("accepted");
        QTest::newRow("500") << PaymentLedger::Fault{.records = true, .status = 500} << false;
        QTest::newRow("502") << PaymentLedger::Fault{.records = true, .status = 502} << false;
        QTest::newRow("503") << PaymentLedger::Fault{.records = true, .status = 503} << false;
        QTest::newRow("504") << PaymentLedger::Fault{.records = true, .status = 504} << false;
        QTest::newRow("dropped") << PaymentLedger::Fault{.records = true, .drop = true} << false;
        QTest::newRow("time-out") << PaymentLedger::Fault{.records = true, .delay = kPastTheQuickTimeout}
                                  << false;
        QTest::newRow("201 {}") << PaymentLedger::Fault{.records = true, .body = QByteArray("{}")} << true;
        // The id and the number are fine here, but an amount that cannot be read is enough to make
        // the whole record unreadable.
        QTest::newRow("201 amount not a number")
            << PaymentLedger::Fault{.records = true,
                                    .body =
                                        QByteArray(R"({"id":9037,"payment_number":"RCP-1","amount":"n/a"})")}
            << true;
        QTest::newRow("200 not JSON")
            << PaymentLedger::Fault{.records = true, .status = 200, .body = QByteArray("<html>")} << true;
    }
    void answersAfterTheServerApplied() {
        QFETCH(PaymentLedger::Fault, fault);
        QFETCH(bool, accepted);
        Fixture f;
        f.ledger.failNext(fault);
        const CreatePaymentRequest body = request("500.00");
        const CollectionResult result = f.confirm(body);
        QCOMPARE(result.kind, CollectionResult::Kind::inDoubt);
        // Both cases are in doubt, and this flag keeps them apart: the server said yes without a
        // usable receipt, or no success was reported at all.
        QCOMPARE(result.accepted, accepted);
        QVERIFY(!result.payment);
        QCOMPARE(f.backend.count("POST", PaymentLedger::kPayments), 1);
        // The stored key has to equal the one handed back in the result, or the retry would go out
        // as a different payment.
        QCOMPARE(awaitTask(f.intents->find(kTenant, body))->key, result.intent.key);
        // Wait for the row before confirming again. If the check ran first, it would find nothing
        // and send the payment a second time, and the counts below would fail.
        QTRY_COMPARE(f.ledger.rows(), 1);
        // Confirmed again: verified and found, not sent.
        QCOMPARE(f.confirm(body).kind, CollectionResult::Kind::alreadyRecorded);
        QCOMPARE(f.backend.count("POST", PaymentLedger::kPayments), 1);
        QCOMPARE(f.ledger.rows(), 1);
    }

    // Follows one stored intent through a new process, another tenant and the passing of time. The
    // clock is pinned to a local variable, so assigning to it moves time on without waiting.
    void theIntentOutlivesARestartButNotADay() {
        Fixture f;
        QDateTime now(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);
        // Captured by reference on purpose: the later change to now must be seen by the source.
        // The source is removed in cleanup, which also covers an early return.
        Clock::setSource([&now] { return now; });
        f.ledger.failNext({.records = false, .status = 502});
        const CreatePaymentRequest body = request("500.00");
        QCOMPARE(f.confirm(body).kind, CollectionResult::Kind::inDoubt);
        // What the store holds is what a restarted client reads.
        FileSecureKeyValueStore reopened(f.dir.path());
        SecureStorageService storage(reopened);
        PaymentIntentRegistry registry(storage);
        const std::optional<PaymentIntent> kept = awaitTask(registry.find(kTenant, body));
        QVERIFY(kept);
        QCOMPARE(kept->key, f.sentKeys().first());
        // The baseline comes back as a known empty list, not as nullopt. If storage lost that
        // difference, the check after a restart could no longer tell an old payment from the one
        // in doubt.
        QCOMPARE(kept->baseline, std::optional<QStringList>(QStringList{}));
        // Intents are kept per tenant: the same body under another tenant finds nothing.
        QVERIFY(!awaitTask(registry.find(QStringLiteral("s2"), body)));
        // 25 hours are 90,000 seconds, one hour more than a day. The same lookup that worked at
        // 09:00 on 10 March now comes back empty at 10:00 on 11 March.
        now = now.addSecs(25 * 3600);
        QVERIFY(!awaitTask(registry.find(kTenant, body)));
    }

    // Runs the same story twice: an earlier payment of 500.00 is listed, and a new one of 500.00
    // is lost on its way. The only difference is whether the baseline could be read. If it was,
    // the listed payment is known to be old and the new one is absent; if not, the listed one
    // might be the new one and the outcome stays unknown.
    void aDroppedConnectionIsSettledOnlyByTheBaseline() {
        for (const bool baselineKnown : {true, false}) {
            Fixture f;
            f.ledger.addEarlierPayment(QStringLiteral("500.00"));
            const CreatePaymentRequest body = request("500.00");
            // Kept because makeServerUnreachable points the client elsewhere; the address is put
            // back before the verification.
            const QString api = f.client.baseUrl();
            // Cutting the connection before the intent is prepared leaves it without a baseline.
            // The second cut below applies to both passes and makes the send itself fail.
            if (!baselineKnown)
                f.makeServerUnreachable();
            const PaymentIntent intent = f.intentFor(body);
            f.makeServerUnreachable();
            QCOMPARE(awaitTask(f.collector->resend(kTenant, body, intent)).kind,
                     CollectionResult::Kind::inDoubt);
            f.client.updateBaseUrl(api);
            const PaymentVerificationOutcome outcome = f.verify(body, intent.baseline);
            // The balance in the message is the starting 1,500.00 less the earlier 500.00.
            if (baselineKnown) {
                QCOMPARE(outcome.status, VerificationStatus::confirmedAbsent);
                QCOMPARE(outcome.message,
                         QStringLiteral("Server confirmed: No payment was recorded. Invoice "
                                        "balance remains at PKR 1,000.00. It is safe to submit."));
            } else {
                QCOMPARE(outcome.status, VerificationStatus::stillUnknown);
                QCOMPARE(
                    outcome.message,
                    QStringLiteral("The payment could not be verified: a payment of the same amount is on "
                                   "the invoice and may be an earlier one. Retry the check before "
                                   "collecting again."));
            }
            // Only the earlier payment is on the ledger in both passes, so the "unknown" answer is
            // caution, not a sign that something was recorded.
            QCOMPARE(f.ledger.rows(), 1);
        }
    }

    // Earlier payments on the ledger (amount, reference), the baseline, and what is verified.
    void verdicts_data() {
        // Either empty or exactly an amount followed by a reference, since verdicts() reads the
        // entries at 0 and 1. The "recorded" column has the same shape.
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<bool>("withBaseline");
        QTest::addColumn<QStringList>("recorded"); // landed after the baseline
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const int success = int(VerificationStatus::confirmedSuccess);
        const int absent = int(VerificationStatus::confirmedAbsent);
        const int unknown = int(VerificationStatus::stillUnknown);
        // A matching reference together with the amount settles the question even without a
        // baseline. Blanks around it and letter case are ignored, so " txn-7 " equals "TXN-7".
        QTest::newRow("reference in other case and blanks")
            << QStringList{} << false << QStringList{"500.00", " txn-7 "} << "TXN-7" << success
            << "Verified: Payment was successfully recorded on the server (Receipt #RCP-1).";
        // The reference alone is not enough: 400.00 is not the 500.00 being verified. The balance
        // is 1,500.00 less 400.00.
        QTest::newRow("reference matches, amount differs")
            << QStringList{} << true << QStringList{"400.00", "TXN-7"} << "TXN-7" << absent
            << "Server confirmed: No payment was recorded. Invoice balance remains at PKR 1,100.00. It is "
               "safe to submit.";
        QTest::newRow("older payment of the same amount with another reference")
            << QStringList{"500.00", "TXN-1"} << true << QStringList{} << "TXN-7" << absent
            << "Server confirmed: No payment was recorded. Invoice balance remains at PKR 1,000.00. It is "
               "safe to submit.";
        // The payment did land after the point where a baseline would have been read, but with no
        // reference and no baseline nothing shows that, so it cannot be claimed as this one.
        QTest::newRow("same amount, no reference, no baseline")
            << QStringList{} << false << QStringList{"500.00", ""} << "" << unknown
            << "The payment could not be verified: a payment of the same amount is on the invoice and may be "
               "an earlier one. Retry the check before collecting again.";
        // Amounts are compared exactly, with no tolerance: 500.01 does not match 500.00, and
        // 1,500.00 less 500.01 leaves 999.99.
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
        // The place of this read matters. Payments added above it are in the baseline and count as
        // old; the one added below it is missing from the baseline and can count as new.
        const std::optional<QStringList> baseline =
            withBaseline ? awaitTask(f.verifier.readBaseline(PaymentLedger::kInvoiceId)) : std::nullopt;
        QCOMPARE(baseline.has_value(), withBaseline);
        if (!recorded.isEmpty())
            f.ledger.addEarlierPayment(recorded.at(0), recorded.at(1));
        const PaymentVerificationOutcome outcome = f.verify(request("500.00", reference), baseline);
        QCOMPARE(int(outcome.status), status);
        QCOMPARE(outcome.message, message);
        // A payment is handed back only with a confirmed success, so callers must not expect a
        // receipt with the other two statuses.
        QCOMPARE(outcome.payment.has_value(), status == int(VerificationStatus::confirmedSuccess));
    }

    void unreadableAnswersAreNeverSettled_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        // There are two families of message: an answer that arrived but cannot be used "could not
        // be verified", while an error status, 404 as well as 500, is reported as a probe that did
        // not reach the server.
        QTest::addColumn<QString>("prefix");
        QTest::newRow("payments answer 204")
            << PaymentLedger::kPayments << 204 << QByteArray()
            << "The payment could not be verified: the server's payment list";
        QTest::newRow("payments not JSON") << PaymentLedger::kPayments << 200 << QByteArray("<html>")
                                           << "The payment could not be verified: the server's payment list";
        // An object is not refused for being an object; what is missing is its list of results. A
        // count of 0 is not taken as proof that there are no payments.
        QTest::newRow("payments an object without results")
            << PaymentLedger::kPayments << 200 << QByteArray(R"({"count":0})")
            << "The payment could not be verified: the server's payment list";
        QTest::newRow("payments 500") << PaymentLedger::kPayments << 500 << QByteArray("{}")
                                      << "Verification probe could not reach the server: ";
        QTest::newRow("invoice without a balance")
            << PaymentLedger::kInvoices + PaymentLedger::kInvoiceId + "/" << 200
            << QByteArray(R"({"id":3101})") << "The payment could not be verified: the invoice's balance";
        QTest::newRow("invoice 404") << PaymentLedger::kInvoices + PaymentLedger::kInvoiceId + "/" << 404
                                     << QByteArray("{}") << "Verification probe could not reach the server: ";
        QTest::newRow("invoice not an object")
            << PaymentLedger::kInvoices + PaymentLedger::kInvoiceId + "/" << 200 << QByteArray("[]")
            << "The payment could not be verified: the invoice's balance";
    }
    void unreadableAnswersAreNeverSettled() {
        QFETCH(QString, path);
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(QString, prefix);
        Fixture f;
        // Replaces one of the two reads the verifier depends on and leaves the other to the
        // ledger. With an empty ledger and an empty baseline the outcome would otherwise be
        // "absent", so the unreadable answer alone holds it back.
        f.backend.on("GET", path, FakeResponse::json(httpStatus, body));
        const PaymentVerificationOutcome outcome = f.verify(request("500.00"), QStringList{});
        QCOMPARE(outcome.status, VerificationStatus::stillUnknown);
        QVERIFY2(outcome.message.startsWith(prefix), qPrintable(outcome.message));
    }

    // "Safe to submit" only when every listed payment could be compared; a voided one never matches.
    void verificationComparesOnlyWhatItCanRead() {
        {
            Fixture f;
            // This entry has no amount, so it can be neither matched nor ruled out. One such entry
            // is enough to prevent "absent", even with a known empty baseline.
            f.ledger.addRawPayment(Json{{"id", 9100}, {"payment_number", "RCP-X"}});
            const PaymentVerificationOutcome outcome = f.verify(request("500.00"), QStringList{});
            QCOMPARE(outcome.status, VerificationStatus::stillUnknown);
            QCOMPARE(outcome.message,
                     QStringLiteral("The payment could not be verified: a payment in the server's "
                                    "list lacks the fields to compare. Retry the check before "
                                    "collecting again."));
        }
        {
            Fixture f;
            // Same amount and not in the baseline, so it would pass for the new payment if its
            // voided state were ignored.
            f.ledger.addVoidedPayment(QStringLiteral("500.00"));
            const PaymentVerificationOutcome outcome = f.verify(request("500.00"), QStringList{});
            QCOMPARE(outcome.status, VerificationStatus::confirmedAbsent);
        }
        {
            Fixture f;
            f.backend.on("GET", PaymentLedger::kPayments, FakeResponse::json(500, "[]"));
            // A failed read must give nullopt and not an empty list. An empty list would claim
            // that the invoice had no payments, and an old payment of the same amount would then
            // look like the new one.
            QVERIFY(!awaitTask(f.verifier.readBaseline(PaymentLedger::kInvoiceId)));
            // Without a baseline, a recorded payment of the same amount cannot be told from an older one.
            f.backend.on(
                "GET", PaymentLedger::kPayments,
                FakeResponse::json(
                    200, R"([{"id":9037,"payment_number":"RCP-1","amount":"500.00","status":"COMPLETED"}])"));
            QCOMPARE(f.verify(request("500.00"), std::nullopt).status, VerificationStatus::stillUnknown);
        }
    }

    // An invoice id of ".." would climb out of the invoice path once it is put into a URL. It is
    // turned down before the first request, as the request count of 0 shows, and the caller still
    // gets an ordinary "unknown" outcome with a message.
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
