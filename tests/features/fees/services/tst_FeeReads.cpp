#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/services/CollectionReads.h"
#include "features/fees/services/FeeReads.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

const QString& kInvoices = backend_path::kFeesInvoices;
const QString kInvoice9101 = backend_path::kFeesInvoices + QStringLiteral("9101/");
const QString& kPayments = backend_path::kFeesPayments;
const QString& kReceivables = backend_path::kFinanceReportsReceivables;
const QString& kSummary = backend_path::kFinanceReportsSummary;
const QString& kCollections = backend_path::kFinanceReportsFeeCollections;

Json invoice(int id, const std::string& number, const Json& balance) {
    return Json{{"id", id},
                {"invoice_number", number},
                {"student_name", "Sara Khan"},
                {"student_number", "ADM-2026-0417"},
                {"due_date", "2026-12-20"},
                {"total_amount", 4500000.0},
                {"paid_amount", 0.0},
                {"balance", balance},
                {"status", "ISSUED"}};
}

FakeResponse answer(const Json& body, std::chrono::milliseconds delay = 0ms) {
    FakeResponse response = FakeResponse::json(200, QByteArray::fromStdString(body.dump()));
    response.delay = delay;
    return response;
}

Json summary(const std::string& start) {
    return Json{
        {"start_date", start},         {"end_date", "2026-12-31"},    {"total_fee_collection", 48765432.1},
        {"total_inflow", 49999999.99}, {"total_outflow", 55037035.4}, {"net_cash_flow", -5037035.41}};
}

Json collections(int count) {
    return Json{{"method_breakdown",
                 Json::array({Json{{"payment_method", "CASH"}, {"total", 9999999.99}, {"count", count}}})}};
}

QStringList numbersOf(const ReadState<FeeReads::Invoices>& read) {
    QStringList numbers;
    if (read.value()) {
        for (const FeeInvoiceModel& listed : *read.value())
            numbers << listed.invoiceNumber;
    }
    return numbers;
}

// The fees readers of a school over the fake backend: two invoices of large amounts and one
// payment, the first invoice also read on its own (as the collection form reads it).
struct ReadsFixture : RepositoryFixture<FeeRemoteRepository> {
    FeeReads reads{&repository, 60ms};
    CollectionReads collection{&repository};

    ReadsFixture() {
        backend.on("GET", kInvoices,
                   answer(Json::array({invoice(9101, "INV-2026-000101", 4500000.0),
                                       invoice(9102, "INV-2026-000102", "1234567.50")})));
        backend.on("GET", kPayments,
                   answer(Json::array({Json{{"id", 7001},
                                            {"payment_number", "PAY-2026-000001"},
                                            {"amount", 1234567.0},
                                            {"payment_method", "CASH"},
                                            {"status", "COMPLETED"}}})));
        backend.on("GET", kReceivables,
                   answer(Json{{"total_outstanding", 49382680.0},
                               {"total_invoices_count", 1},
                               {"invoices", Json::array({invoice(9101, "INV-2026-000101", 4500000.0)})}}));
        backend.on("GET", kSummary, answer(summary("2026-12-01")));
        backend.on("GET", kCollections, answer(collections(845)));
        backend.on("GET", kInvoice9101, answer(invoice(9101, "INV-2026-000101", "4499000.00")));
    }
};

} // namespace

Q_DECLARE_METATYPE(ReadFailureKind)

class FeeReadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The lists are read every time; a report only once it was asked for under this school, and
    // from then on with the lists. Forgotten (a school switch), it is not read again until asked.
    void reportsAreReadOnceAsked() {
        ReadsFixture f;
        const auto reads = [&f] {
            return QList<int>{f.backend.count("GET", kInvoices), f.backend.count("GET", kPayments),
                              f.backend.count("GET", kReceivables), f.backend.count("GET", kSummary),
                              f.backend.count("GET", kCollections)};
        };
        awaitTask(f.reads.readAll());
        QCOMPARE(reads(), (QList<int>{1, 1, 0, 0, 0}));
        QVERIFY(f.reads.invoices()->isCurrent());
        QCOMPARE(f.reads.invoices()->value()->at(1).balance, Money::fromMinor(123456750));
        QCOMPARE(f.reads.receivables()->phase(), ReadStatus::Phase::Idle);

        awaitTask(f.reads.readAll(true, false));
        QCOMPARE(reads(), (QList<int>{2, 2, 1, 0, 0}));
        awaitTask(f.reads.readAll());
        QCOMPARE(reads(), (QList<int>{3, 3, 2, 0, 0}));
        awaitTask(f.reads.readUnread());
        QCOMPARE(reads(), (QList<int>{3, 3, 2, 1, 1}));
        QCOMPARE(f.reads.reports()->value()->summary.netCashFlow, Money::fromMinor(-503703541));
        QCOMPARE(f.reads.reports()->value()->preset, FeeReads::kDefaultPreset);

        for (ReadStatus* read : f.reads.all())
            read->forget();
        awaitTask(f.reads.readAll());
        QCOMPARE(reads(), (QList<int>{4, 4, 2, 1, 1}));
    }

    // A failure is named for what happened, and its reason never claims the server was unreachable
    // when it answered.
    void failuresAreNamedForWhatHappened_data() {
        QTest::addColumn<int>("status"); // 0: no server
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<ReadFailureKind>("kind");
        QTest::newRow("not reached") << 0 << QByteArray() << ReadFailureKind::NotReached;
        QTest::newRow("answered 500")
            << 500 << QByteArray(R"({"detail":"Internal server error"})") << ReadFailureKind::ErrorAnswer;
        QTest::newRow("answered 503") << 503 << QByteArray("{}") << ReadFailureKind::ErrorAnswer;
        QTest::newRow("no list in the answer")
            << 200 << QByteArray(R"({"detail":"ok"})") << ReadFailureKind::Unreadable;
        // An invoice whose balance is missing or unreadable is no invoice with nothing owed.
        QTest::newRow("balance missing")
            << 200 << QByteArray(R"([{"id":9101,"invoice_number":"INV-1","total_amount":4500.0}])")
            << ReadFailureKind::Unreadable;
        QTest::newRow("balance unreadable")
            << 200 << QByteArray(R"([{"id":9101,"invoice_number":"INV-1","balance":"4,500.00"}])")
            << ReadFailureKind::Unreadable;
        QTest::newRow("balance null")
            << 200 << QByteArray(R"({"results":[{"id":9101,"invoice_number":"INV-1","balance":null}]})")
            << ReadFailureKind::Unreadable;
    }
    void failuresAreNamedForWhatHappened() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(ReadFailureKind, kind);
        ReadsFixture f;
        awaitTask(f.reads.readInvoices());
        QVERIFY(f.reads.invoices()->isCurrent());
        if (status == 0)
            f.makeServerUnreachable();
        else
            f.backend.on("GET", kInvoices, FakeResponse::json(status, body));
        awaitTask(f.reads.readInvoices());
        const ReadState<FeeReads::Invoices>& read = *f.reads.invoices();
        QCOMPARE(read.phase(), ReadStatus::Phase::Failed);
        QCOMPARE(read.failure()->kind, kind);
        QVERIFY(!read.failureReason().isEmpty());
        if (status != 0)
            QVERIFY2(!read.failureReason().contains(QLatin1String("reach")),
                     qPrintable(read.failureReason()));
        // The rows of the good read are kept, no longer known.
        QCOMPARE(numbersOf(read), (QStringList{"INV-2026-000101", "INV-2026-000102"}));
        QVERIFY(!read.isKnown());
        QCOMPARE(knownCount(read), std::nullopt);

        // Read again once the server answers: current, and the failure is gone.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.backend.on("GET", kInvoices, answer(Json::array({invoice(9103, "INV-2026-000103", 0)})));
        awaitTask(f.reads.readInvoices());
        QVERIFY(read.isCurrent());
        QVERIFY(!read.failure());
        QCOMPARE(knownCount(read), std::optional<int>(1));
    }

    // The reports of a period are stored together or not at all, the summary read before the
    // collections.
    void aPeriodsReportsLandTogether_data() {
        QTest::addColumn<int>("summaryStatus");
        QTest::addColumn<int>("collectionsStatus");
        QTest::addColumn<int>("collectionsReads");
        QTest::newRow("collections refused") << 200 << 500 << 1;
        QTest::newRow("summary refused") << 500 << 200 << 0;
    }
    void aPeriodsReportsLandTogether() {
        QFETCH(int, summaryStatus);
        QFETCH(int, collectionsStatus);
        QFETCH(int, collectionsReads);
        ReadsFixture f;
        awaitTask(f.reads.readReports());
        QVERIFY(f.reads.reports()->isCurrent());
        FakeResponse newSummary = answer(summary("2026-01-01"));
        newSummary.status = summaryStatus;
        f.backend.on("GET", kSummary, newSummary);
        FakeResponse newCollections = answer(collections(3));
        newCollections.status = collectionsStatus;
        f.backend.on("GET", kCollections, newCollections);
        f.backend.clearRequests();
        f.reads.choosePreset(QStringLiteral("THIS_YEAR"));
        QTRY_COMPARE(f.reads.reports()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(f.backend.count("GET", kCollections), collectionsReads);
        QCOMPARE(f.backend.requests().first().path, kSummary);
        QCOMPARE(f.backend.requests().first().queryValue("preset"), QStringLiteral("THIS_YEAR"));
        // The month read before is kept whole, and not known for the year now chosen.
        const FeeReportsRead* kept = f.reads.reports()->value();
        QCOMPARE(kept->preset, FeeReads::kDefaultPreset);
        QCOMPARE(kept->summary.startDate, QStringLiteral("2026-12-01"));
        QCOMPARE(kept->collections.methodBreakdown.first().count, qint64(845));
        QVERIFY(!f.reads.reports()->isKnown());
        QCOMPARE(f.reads.reportPreset(), QStringLiteral("THIS_YEAR"));
    }

    // The school switched the moment the summary arrived: the collections are never asked for, and
    // nothing of the period lands.
    void reportsGivenUpAfterTheSummaryAskNoCollections() {
        ReadsFixture f;
        QObject::connect(&f.client, &DioClient::requestAnswered, &f.reads, &PageReads::forgetAll);
        awaitTask(f.reads.readReports());
        QCOMPARE(f.backend.count("GET", kSummary), 1);
        QCOMPARE(f.backend.count("GET", kCollections), 0);
        QCOMPARE(f.reads.reports()->phase(), ReadStatus::Phase::Idle);
    }

    // Of overlapping reads only the newest lands, whichever answers last; a stale failure changes
    // nothing either.
    void onlyTheNewestReadLands_data() {
        QTest::addColumn<int>("olderStatus");
        QTest::newRow("older success answers last") << 200;
        QTest::newRow("older failure answers last") << 500;
    }
    void onlyTheNewestReadLands() {
        QFETCH(int, olderStatus);
        ReadsFixture f;
        const int gate = f.backend.hold(
            [](const RecordedRequest& request) { return request.path == kInvoices && request.arrival == 0; });
        f.backend.on("GET", kInvoices, [olderStatus](const RecordedRequest& request) {
            if (request.arrival == 0) {
                FakeResponse older = answer(Json::array({invoice(1, "OLD", 1.0)}));
                older.status = olderStatus;
                return older;
            }
            return answer(Json::array({invoice(2, "NEW", 2.0)}));
        });
        QCoro::Task<> older = f.reads.readInvoices();
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        f.reads.filterInvoices(QStringLiteral("OVERDUE"));
        QTRY_VERIFY(f.reads.invoices()->isCurrent());
        QCOMPARE(numbersOf(*f.reads.invoices()), QStringList{"NEW"});
        f.backend.release(gate);
        awaitTask(std::move(older));
        QVERIFY(f.reads.invoices()->isCurrent());
        QCOMPARE(numbersOf(*f.reads.invoices()), QStringList{"NEW"});
        QCOMPARE(f.backend.requestsTo("GET", kInvoices).last().queryValue("status"),
                 QStringLiteral("OVERDUE"));
    }

    // A search is read once the typing pauses, trimmed; clearing drops a search still waiting and
    // reads at once without one.
    void searchesWaitForThePause() {
        ReadsFixture f;
        f.reads.searchInvoices(QStringLiteral(" sar"));
        f.reads.searchInvoices(QStringLiteral(" sara "));
        QCOMPARE(f.backend.count("GET", kInvoices), 0);
        QTRY_COMPARE(f.backend.count("GET", kInvoices), 1);
        QCOMPARE(f.backend.requestsTo("GET", kInvoices).first().queryValue("search"), QStringLiteral("sara"));
        QCOMPARE(f.reads.invoiceSearch(), QStringLiteral("sara"));

        f.reads.searchPayments(QStringLiteral("PAY"));
        f.reads.clearPaymentSearch();
        QTRY_COMPARE(f.backend.count("GET", kPayments), 1);
        QCOMPARE(f.backend.requestsTo("GET", kPayments).first().rawQuery, QString());
        QTRY_VERIFY(f.reads.payments()->isCurrent());
        QCOMPARE(f.backend.count("GET", kPayments), 1);
    }

    // Built without a repository, every read fails as this computer's failure: never an empty
    // list, an invoice with nothing owed, nor a read left idle.
    void withoutARepositoryEveryReadFails() {
        ReadsFixture f;
        FeeReads reads(nullptr, 60ms);
        CollectionReads collection(nullptr);
        awaitTask(reads.readAll(true, true));
        awaitTask(collection.readInvoice(QStringLiteral("9101")));
        for (ReadStatus* read : reads.all() + collection.all()) {
            QCOMPARE(read->phase(), ReadStatus::Phase::Failed);
            QCOMPARE(read->failure()->kind, ReadFailureKind::Local);
            QCOMPARE(read->failureReason(),
                     QStringLiteral("The fees service is not available on this computer."));
            QVERIFY(!read->hasValue());
        }
        QCOMPARE(f.backend.requests().size(), 0);
    }

    // The collection form's invoice is read on its own, the server's balance whatever list it came
    // from; a read that fails keeps the balance read before, no longer current.
    void theChosenInvoiceIsReadOnItsOwn() {
        ReadsFixture f;
        awaitTask(f.collection.readInvoice(QStringLiteral("9101")));
        const ReadState<FeeInvoiceModel>& read = *f.collection.invoice();
        QVERIFY(read.isCurrent());
        QCOMPARE(read.value()->balance, Money::fromMinor(449900000));
        QCOMPARE(f.backend.count("GET", kInvoice9101), 1);

        f.backend.on("GET", kInvoice9101, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        awaitTask(f.collection.readInvoice(QStringLiteral("9101")));
        QCOMPARE(read.failure()->kind, ReadFailureKind::ErrorAnswer);
        QCOMPARE(read.value()->balance, Money::fromMinor(449900000));
        QVERIFY(!read.isKnown());
    }

    // Only the newest read of the chosen invoice lands, whichever answers last.
    void onlyTheNewestReadOfTheChosenInvoiceLands() {
        ReadsFixture f;
        f.backend.on("GET", kInvoice9101, [](const RecordedRequest& request) {
            return answer(invoice(9101, "INV-2026-000101", request.arrival == 0 ? "1500.00" : "1000.00"));
        });
        const int gate = f.backend.hold([](const RecordedRequest& request) {
            return request.path == kInvoice9101 && request.arrival == 0;
        });
        QCoro::Task<> older = f.collection.readInvoice(QStringLiteral("9101"));
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        awaitTask(f.collection.readInvoice(QStringLiteral("9101")));
        f.backend.release(gate);
        awaitTask(std::move(older));
        QCOMPARE(f.collection.invoice()->value()->balance, Money::fromMinor(100000));
        QVERIFY(f.collection.invoice()->isCurrent());
    }
};

QTEST_MAIN(FeeReadsTest)
#include "tst_FeeReads.moc"
