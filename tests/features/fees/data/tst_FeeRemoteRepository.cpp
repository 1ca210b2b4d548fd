/*
 * Runs the fee repository against a fake backend and checks both directions: which request goes
 * out, and what an answer turns into. A test registers a response for a method and path, awaits
 * the repository's task, and then looks at the requests the backend recorded; the response has to
 * be registered before the call. awaitTask is used where a result is expected and awaitFailure
 * where a given exception type is. Reads fail with DioException on an error status and with
 * JsonFormatError on an unusable body, while recording and voiding a payment have failure types of
 * their own.
 */
#include "core/network/DioException.h"
#include "core/network/WriteOutcome.h"
#include "core/utils/JsonReader.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"
#include "support/LateAnswer.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
using Fixture = RepositoryFixture<FeeRemoteRepository>;

const QString& kInvoices = backend_path::kFeesInvoices;
const QString& kPayments = backend_path::kFeesPayments;
// The id is appended directly, which relies on the payments path ending in a slash. The invoice
// tests append "3101/" in the same way.
const QString kVoid = backend_path::kFeesPayments + QStringLiteral("p-9/void/");

// A list of `count` invoices numbered from 0; the record at `broken` has an item that is no object,
// the one at `unbalanced` no balance.
QByteArray longList(int count, int broken = -1, int unbalanced = -1) {
    // The default of -1 matches no index, so nothing is spoiled unless asked for. Record 0 reads
    // {"id":9000,"invoice_number":"0","balance":1234567.5}; ids start at 9000 so that an id cannot
    // pass for the invoice number.
    QByteArray body = "[";
    for (int i = 0; i < count; ++i) {
        body += (i ? ",{\"id\":" : "{\"id\":") + QByteArray::number(9000 + i) + ",\"invoice_number\":\"" +
                QByteArray::number(i) + "\"" + (i == unbalanced ? "" : ",\"balance\":1234567.5") +
                (i == broken ? ",\"items\":[7]}" : "}");
    }
    return body + "]";
}
} // namespace

// Each slot builds its own fixture, so responses and recorded requests do not carry over from one
// row or test to the next.
class TestFeeRemoteRepository : public QObject {
    Q_OBJECT

private slots:
    void invoiceQuery_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("rawQuery");
        // "ALL" is the caller's word for no filter and is not sent; the blanks around the search
        // text are removed.
        QTest::newRow("trimmed search, ALL dropped") << "  INV-0042 "
                                                     << "ALL"
                                                     << "search=INV-0042";
        QTest::newRow("status only") << ""
                                     << "PAID"
                                     << "status=PAID";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
        // The raw query is compared because a bare plus is commonly decoded as a space. It must go
        // out as %2B, and the decoded value is checked as well.
        QTest::newRow("plus signs arrive intact") << "C++"
                                                  << "OVERDUE"
                                                  << "search=C%2B%2B&status=OVERDUE";
    }
    void invoiceQuery() {
        QFETCH(QString, search);
        QFETCH(QString, status);
        QFETCH(QString, rawQuery);
        Fixture f;
        f.backend.on("GET", kInvoices, FakeResponse::json(200, "[]"));
        awaitTask(f.repository.getInvoices(search, status));
        const RecordedRequest request = f.backend.requestsTo("GET", kInvoices).first();
        QCOMPARE(request.rawQuery, rawQuery);
        if (search == QLatin1String("C++"))
            QCOMPARE(request.queryValue("search"), QStringLiteral("C++"));
    }

    void paymentQuerySkipsBlankSearchAndAll() {
        Fixture f;
        f.backend.on("GET", kPayments, FakeResponse::json(200, "[]"));
        // The arguments run the other way round from getInvoices: the method comes first and the
        // search second, although search is still written first in the query.
        awaitTask(f.repository.getPayments(QStringLiteral("ALL"), QStringLiteral("  ")));
        QCOMPARE(f.backend.requestsTo("GET", kPayments).first().rawQuery, QString());
        awaitTask(f.repository.getPayments(QStringLiteral("BANK_TRANSFER"), QStringLiteral("Ali")));
        // The backend has recorded both calls by now, so the second one is taken with last().
        QCOMPARE(f.backend.requestsTo("GET", kPayments).last().rawQuery,
                 QStringLiteral("search=Ali&payment_method=BANK_TRANSFER"));
    }

    void listShapes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: the read fails
        // The key is there but holds no list, which fails the read just as a missing key does.
        QTest::newRow("results null") << QByteArray(R"({"results":null})") << -1;
        QTest::newRow("bare list")
            << QByteArray(R"([{"invoice_number":"A","balance":0},{"invoice_number":"B","balance":"12.50"}])")
            << 2;
        QTest::newRow("paged object") << QByteArray(R"({"count":1,"results":[{"id":1,"balance":0}]})") << 1;
        // An answer that holds no list is not "no invoices".
        QTest::newRow("detail only") << QByteArray(R"({"detail":"nothing"})") << -1;
        QTest::newRow("empty body") << QByteArray() << -1;
        QTest::newRow("a text") << QByteArray(R"("maintenance")") << -1;
        QTest::newRow("results an object") << QByteArray(R"({"results":{"id":1}})") << -1;
        // One element that is no object fails the whole read; it is not dropped to return the
        // other two.
        QTest::newRow("a number among objects") << QByteArray(R"([{"id":1},3,{"id":2}])") << -1;
        QTest::newRow("long list, read on several threads") << longList(3000) << 3000;
        // The bad record is number 2990 of 3000, so a failure this late must still reach the
        // caller and not yield a shortened list.
        QTest::newRow("long list, a bad item near its end") << longList(3000, 2990) << -1;
        // An invoice with no balance is no invoice with nothing owed.
        QTest::newRow("long list, a balance missing") << longList(3000, -1, 1500) << -1;
    }
    void listShapes() {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        Fixture f;
        f.backend.on("GET", kInvoices, FakeResponse::json(200, body));
        if (count < 0) {
            awaitFailure<JsonFormatError>(f.repository.getInvoices({}, {}));
            return;
        }
        const QList<FeeInvoiceModel> invoices = awaitTask(f.repository.getInvoices({}, {}));
        QCOMPARE(invoices.size(), count);
        // Two records come from the bare list alone, so this checks that they keep their order.
        if (count == 2)
            QCOMPARE(invoices[1].invoiceNumber, QStringLiteral("B"));
        // Above two, the body is the long list, where the invoice number equals the position. Any
        // record lost or moved shows up here; for a count of 1 the size is the whole check.
        for (int i = 0; count > 2 && i < count; ++i)
            QCOMPARE(invoices[i].invoiceNumber, QString::number(i));
    }

    // One invoice as the server holds it now; an answer that does not carry its balance is no
    // invoice with nothing owed.
    void oneInvoice_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("balance"); // empty: the read fails
        // The numeric id becomes the text "3101", and 4000.5 is written with two decimals as
        // "4000.50".
        QTest::newRow("numeric id and figures")
            << QByteArray(R"({"id":3101,"invoice_number":"INV-1","total_amount":5000,"balance":4000.5})")
            << "4000.50";
        QTest::newRow("decimal texts") << QByteArray(R"({"id":3101,"balance":"0.00"})") << "0.00";
        QTest::newRow("no balance") << QByteArray(R"({"id":3101,"invoice_number":"INV-1"})") << "";
        QTest::newRow("unreadable balance") << QByteArray(R"({"id":3101,"balance":"n/a"})") << "";
        // A list is refused even when it holds exactly the one invoice asked for.
        QTest::newRow("a list") << QByteArray(R"([{"id":3101,"balance":"1.00"}])") << "";
    }
    void oneInvoice() {
        QFETCH(QByteArray, body);
        QFETCH(QString, balance);
        Fixture f;
        f.backend.on("GET", kInvoices + QStringLiteral("3101/"), FakeResponse::json(200, body));
        if (balance.isEmpty()) {
            awaitFailure<JsonFormatError>(f.repository.getInvoice(QStringLiteral("3101")));
            return;
        }
        const FeeInvoiceModel invoice = awaitTask(f.repository.getInvoice(QStringLiteral("3101")));
        QCOMPARE(invoice.id, QStringLiteral("3101"));
        QCOMPARE(invoice.balance.toAmountString(), balance);
        // The invoice is fetched with a single request.
        QCOMPARE(f.backend.count("GET", kInvoices + QStringLiteral("3101/")), 1);
    }

    void failuresReachTheCaller() {
        Fixture f;
        f.backend.on("GET", kPayments, FakeResponse::json(500, R"({"detail":"down"})"));
        f.backend.on("GET", "/api/v1/finance/reports/summary/", FakeResponse::json(200, "[]"));
        const DioException error = awaitFailure<DioException>(f.repository.getPayments({}, {}));
        QCOMPARE(error.statusCode(), 500);
        // No response is registered for this id, and the fake backend answers such a path with
        // 404.
        QCOMPARE(awaitFailure<DioException>(f.repository.getInvoice(QStringLiteral("77"))).statusCode(), 404);
        // The request itself succeeds with 200, so the failure is about the shape: a list where
        // the report needs an object.
        awaitFailure<JsonFormatError>(f.repository.getFinancialSummaryReport(QStringLiteral("TODAY")));
    }

    void reportsSendTheirPreset() {
        Fixture f;
        f.backend.on(
            "GET", "/api/v1/finance/reports/fee-collections/",
            FakeResponse::json(200, R"({"method_breakdown":[{"payment_method":"CASH","total":10}]})"));
        f.backend.on(
            "GET", "/api/v1/finance/reports/receivables/",
            FakeResponse::json(200, R"({"total_overdue":"99.99","invoices":[{"id":1,"balance":"99.99"}]})"));
        const auto collections = awaitTask(f.repository.getFeeCollectionsReport(QStringLiteral("THIS_WEEK")));
        QCOMPARE(collections.methodBreakdown.size(), 1);
        // The last request recorded is inspected, so this has to come before the next repository
        // call.
        QCOMPARE(f.backend.requests().last().rawQuery, QStringLiteral("preset=THIS_WEEK"));
        const auto receivables = awaitTask(f.repository.getReceivablesReport());
        QCOMPARE(receivables.totalOverdue, Money::fromMinor(9999));
        QCOMPARE(receivables.invoices.size(), 1);
        // The receivables report takes no preset and sends no query at all.
        QCOMPARE(f.backend.requests().last().rawQuery, QString());
    }

    void recordPaymentSendsTheCallersKeyOnce() {
        Fixture f;
        f.backend.on("POST", kPayments,
                     FakeResponse::json(201, R"({"id":"p-1","payment_number":"PAY-1","amount":"2500.00"})"));
        // The reference and the notes are empty, which is why neither key appears in the body
        // compared below.
        const CreatePaymentRequest request{
            QStringLiteral("inv-7"), Money::fromMajor(2500), PaymentMethod::cash, {}, {}};
        const RecordedPayment recorded =
            awaitTask(f.repository.recordPayment(request, QStringLiteral("key-123")));
        QCOMPARE(recorded.payment.paymentNumber, QStringLiteral("PAY-1"));
        QVERIFY(!recorded.replayed);
        const RecordedRequest sent = f.backend.requestsTo("POST", kPayments).first();
        // The key is the caller's own and is passed on unchanged, so a caller that repeats a
        // payment can send the same key again.
        QCOMPARE(sent.header("X-Idempotency-Key"), QStringLiteral("key-123"));
        QCOMPARE(sent.body,
                 QByteArray(R"({"invoice_id":"inv-7","amount":"2500.00","payment_method":"CASH"})"));
        QCOMPARE(f.backend.count("POST", kPayments), 1);
    }

    void recordPaymentFailures() {
        Fixture f;
        const CreatePaymentRequest request{
            QStringLiteral("inv-7"), Money::fromMajor(10), PaymentMethod::cash, {}, {}};
        f.backend.on("POST", kPayments, FakeResponse::json(400, R"({"amount":["too large"]})"));
        const DioException refused =
            awaitFailure<DioException>(f.repository.recordPayment(request, QStringLiteral("k")));
        QCOMPARE(refused.statusCode(), 400);
        // The body stays available on the exception, so the caller can read the field errors in
        // it.
        QCOMPARE(refused.response()->body, QByteArray(R"({"amount":["too large"]})"));
        // Accepted, but the answer is no payment: not a refusal, and not retried.
        for (const QByteArray& answer :
             {QByteArray("[]"), QByteArray("<html>ok</html>"), QByteArray("{}"),
              QByteArray(R"({"id":"p-1","payment_number":"","amount":"10.00"})"),
              QByteArray(R"({"id":"p-1","payment_number":"P-1","amount":"0.00"})")}) {
            // Registering the same method and path again replaces the earlier response. Besides a
            // wrong shape, an empty payment number or an amount of zero also makes the answer
            // unusable, because neither can confirm the payment of 10.00.
            f.backend.on("POST", kPayments, FakeResponse::json(201, answer));
            awaitFailure<UnusableWriteAnswer>(f.repository.recordPayment(request, QStringLiteral("k")));
        }
        // One refusal and five unusable answers make six requests, so no call was sent twice.
        QCOMPARE(f.backend.count("POST", kPayments), 6);
    }

    void voidRefusals_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("slow");
        QTest::addColumn<QString>("prefix"); // the message starts with it
        // Where false, the wording after the prefix is left open and merely has to be there.
        QTest::addColumn<bool>("exact");
        QTest::newRow("detail") << 400 << QByteArray(R"({"detail":"Payment already voided."})") << false
                                << "Failed to void payment: Payment already voided." << true;
        QTest::newRow("body not an object")
            << 400 << QByteArray(R"(["no"])") << false << "Failed to void payment: " << false;
        // The status and body would count as success; it is the delay that makes this row fail.
        QTest::newRow("time-out") << 200 << QByteArray("{}") << true << "Failed to void payment: " << false;
    }
    void voidRefusals() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, slow);
        QFETCH(QString, prefix);
        QFETCH(bool, exact);
        Fixture f;
        // Shortened time-outs let the slow row run out quickly. They have to be set before the
        // request is sent.
        f.client.setTimeouts(quickTimeouts());
        FakeResponse response = FakeResponse::json(status, body);
        if (slow)
            response.delay = kPastTheQuickTimeout;
        f.backend.on("POST", kVoid, response);
        const PaymentVoidError error =
            awaitFailure<PaymentVoidError>(f.repository.voidPayment(QStringLiteral("p-9")));
        if (exact)
            QCOMPARE(error.message(), prefix);
        else
            QVERIFY2(error.message().startsWith(prefix) && error.message().size() > prefix.size(),
                     qPrintable(error.message()));
        // The text form puts "Exception: " in front, so code that shows the error to a user needs
        // message() instead.
        QCOMPARE(error.toString(), QStringLiteral("Exception: ") + error.message());
    }

    void voidSucceedsOnAnySuccessAndNeverLeavesItsPath() {
        Fixture f;
        // 204 comes without a body, so success is judged by the status and nothing is parsed.
        f.backend.on("POST", kVoid, FakeResponse::json(204, {}));
        awaitTask(f.repository.voidPayment(QStringLiteral("p-9")));
        QCOMPARE(f.backend.requestsTo("POST", kVoid).first().body, QByteArray());
        // An id that would address another endpoint sends nothing.
        awaitFailure<PaymentVoidError>(f.repository.voidPayment(QStringLiteral("..")));
        // The one request is the void of p-9 above. The count covers all paths, so a request that
        // ".." had sent elsewhere would be noticed too.
        QCOMPARE(f.backend.requests().size(), 1);
    }
};

QTEST_MAIN(TestFeeRemoteRepository)
#include "tst_FeeRemoteRepository.moc"
