/*
 * Checks what the library repository asks of the server and what it makes of the answers, over a
 * fake backend that plays set responses and records requests. A test builds its own Fixture,
 * registers answers by method and path, runs the repository's task to its end with awaitTask, then
 * looks at the value, the exception or the recorded request. Failures are told apart: an
 * unreadable read ends in JsonFormatError, an unreadable answer to an accepted write in
 * UnusableWriteAnswer, a refusal or an unreachable server in DioException. An answer must be
 * registered before the call that needs it; registering the same route again replaces it.
 */
#include "core/network/WriteOutcome.h"
#include "core/utils/JsonReader.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"

#include <QTest>

namespace {
using Fixture = RepositoryFixture<LibraryRemoteRepository>;
const QString& kCopies = backend_path::kLibraryCopies;
const QString& kMembers = backend_path::kLibraryMembers;
const QString& kIssues = backend_path::kLibraryIssues;

using Query = QList<QPair<QString, QString>>;
} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table, and the
// slot of the same name without the ending runs once per row.
class TestLibraryRemoteRepository : public QObject {
    Q_OBJECT
private slots:
    // An answer that holds no list, or a list with an element that is no record, fails the read
    // (count -1): taken as no rows, or as the rows left, it would show the desk no loans and no
    // fines owed.
    void listExtraction_data() {
        // QFETCH finds a column by this name and type, so both must match the variables in
        // listExtraction.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");
        // One good record stands beside two strays; the read gives -1 here, not 1.
        QTest::newRow("results with strays")
            << QByteArray(R"({"results":[{"id":7,"barcode":"B"},3,"x"]})") << -1;
        QTest::newRow("only strays") << QByteArray(R"([3,"x",null])") << -1;
        // Both shapes are accepted: a bare array, and an object that holds the array under
        // "results".
        QTest::newRow("bare array") << QByteArray(R"([{"id":1},{"id":2}])") << 2;
        // A list that is present but empty is a good read of 0 rows, unlike the missing lists
        // below.
        QTest::newRow("empty list") << QByteArray(R"({"results":[]})") << 0;
        // The count of 2 cannot stand in for the rows themselves, so this is a failure and not an
        // empty list.
        QTest::newRow("object without results") << QByteArray(R"({"count":2})") << -1;
        QTest::newRow("results not a list") << QByteArray(R"({"results":{"id":1}})") << -1;
        QTest::newRow("text") << QByteArray(R"("hello")") << -1;
        // Status 200 does not help: a body with nothing in it is no list either.
        QTest::newRow("empty body") << QByteArray() << -1;
    }
    void listExtraction() {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        Fixture f;
        // The four list routes get the same body, so one row of the table puts every list read
        // below through the same case.
        for (const char* path : {"/api/v1/library/copies/", "/api/v1/library/members/",
                                 "/api/v1/library/issues/", "/api/v1/library/fines/"})
            f.backend.on("GET", path, FakeResponse::json(200, body));
        // Generic, so that it takes tasks whatever their row type. It catches JsonFormatError
        // alone: a DioException, say, escapes and fails the test instead of passing for the
        // expected -1.
        const auto rows = [](auto task) {
            try {
                // The cast is needed because the two returns of a lambda with a deduced type must
                // agree, and -1 is an int.
                return int(awaitTask(std::move(task)).size());
            } catch (const JsonFormatError&) {
                return -1;
            }
        };
        QCOMPARE(rows(f.repository.searchCopies(" x ")), count);
        QCOMPARE(rows(f.repository.searchMembers("x")), count);
        QCOMPARE(rows(f.repository.getActiveIssues("")), count);
        QCOMPARE(rows(f.repository.getFines()), count);
    }

    void readQueries() {
        Fixture f;
        for (const char* path :
             {"/api/v1/library/copies/", "/api/v1/library/members/", "/api/v1/library/issues/",
              "/api/v1/library/issues/overdue/", "/api/v1/library/fines/"})
            f.backend.on("GET", path, FakeResponse::json(200, "[]"));
        f.backend.on(
            "GET", "/api/v1/library/reports/dashboard/",
            FakeResponse::json(200, R"({"total_copies": 12, "available_copies": 9, "issued_copies": 3,
                                          "overdue_issues": 1, "active_members": 40, "outstanding_fines": 250})"));
        // The calls run one after another. getActiveIssues goes to the issues route by default and
        // to the overdue route when given true, so first() on either path below finds the call
        // meant.
        awaitTask(f.repository.searchCopies("  C++ 1 "));
        awaitTask(f.repository.searchMembers("   "));
        awaitTask(f.repository.getActiveIssues("  "));
        awaitTask(f.repository.getActiveIssues(" acc-1 ", true));
        awaitTask(f.repository.getDashboardMetrics());
        awaitTask(f.repository.getFines());
        // Trimming touches the ends alone: "  C++ 1 " is sent as "C++ 1". The plus signs must
        // survive the trip as well, since a bare + in a query is commonly read as a space.
        QCOMPARE(f.backend.requestsTo("GET", kCopies).first().query, (Query{{"search", "C++ 1"}}));
        // A blank member search still sends the parameter, with an empty value.
        QCOMPARE(f.backend.requestsTo("GET", kMembers).first().query, (Query{{"search", ""}}));
        // Blank text on the issues route drops "search" altogether. The whole query list is
        // compared, so an extra empty parameter would fail here.
        QCOMPARE(f.backend.requestsTo("GET", kIssues).first().query, (Query{{"status", "ISSUED"}}));
        // The overdue route carries the trimmed text and no status filter.
        QCOMPARE(f.backend.requestsTo("GET", "/api/v1/library/issues/overdue/").first().query,
                 (Query{{"search", "acc-1"}}));
        // A null QString equals an empty one, so this holds whether the request had no query or an
        // empty one.
        QCOMPARE(f.backend.requestsTo("GET", "/api/v1/library/reports/dashboard/").first().rawQuery,
                 QString());
        QCOMPARE(f.backend.requestsTo("GET", "/api/v1/library/fines/").first().rawQuery, QString());
    }

    // Figures answered as anything but their object fail the read: no figure is shown for them.
    void dashboardAnswerThatIsNoObjectFails() {
        Fixture f;
        f.backend.on("GET", "/api/v1/library/reports/dashboard/",
                     FakeResponse::json(200, R"({"total_copies":4,"outstanding_fines":10})"));
        // Two of the six figures are enough for a good read. This passes first, so the failures
        // below come from the shape of the body and not from the route.
        QCOMPARE(awaitTask(f.repository.getDashboardMetrics()).totalCopies, std::optional<qint64>(4));
        for (const QByteArray& body : {QByteArray("[1]"), QByteArray(), QByteArray(R"("figures")")}) {
            // Replaces the previous answer, so the exception belongs to this turn's body.
            f.backend.on("GET", "/api/v1/library/reports/dashboard/", FakeResponse::json(200, body));
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, awaitTask(f.repository.getDashboardMetrics()));
        }
    }

    // A read the server refused or never received fails: an empty list would read as "nothing
    // lent", "nothing owed".
    void failedReadsThrow_data() {
        QTest::addColumn<bool>("stopped");
        // The 500 answer carries well-formed JSON; it is the status that has to fail the read, not
        // the body.
        QTest::newRow("500") << false;
        QTest::newRow("server stopped") << true;
    }
    void failedReadsThrow() {
        QFETCH(bool, stopped);
        Fixture f;
        // With the server out of reach the answers registered below cannot arrive. Both rows still
        // expect the same exception type, so a caller can handle them alike.
        if (stopped)
            f.makeServerUnreachable();
        for (const char* path :
             {"/api/v1/library/reports/dashboard/", "/api/v1/library/copies/", "/api/v1/library/members/",
              "/api/v1/library/issues/", "/api/v1/library/issues/overdue/", "/api/v1/library/fines/"})
            f.backend.on("GET", path, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.getDashboardMetrics()));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.searchCopies("x")));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.searchMembers("x")));
        // The single lookups must throw too: an empty optional would tell the desk that no such
        // copy or member exists.
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.getCopyByBarcode("B-1")));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.getMemberByNumber("MEM-1")));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.getActiveIssues("x")));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.getActiveIssues("", true)));
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.getFines()));
    }

    // The fake server returns the same three copies whatever is searched for, so the choice of the
    // right one rests on the repository.
    void copyLookupTakesOnlyExactMatch_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("found"); // id; empty for none
        // The code is trimmed and compared without regard to case: "  acc-2 " passes over ACC-1X
        // and matches ACC-2, the second record.
        QTest::newRow("accession, other case, later in list") << "  acc-2 "
                                                              << "2";
        QTest::newRow("barcode") << "bc-3"
                                 << "3";
        // "ACC" begins all three accession numbers, yet a partial match counts as none.
        QTest::newRow("no exact match") << "ACC"
                                        << "";
        QTest::newRow("blank") << "   "
                               << "";
    }
    void copyLookupTakesOnlyExactMatch() {
        QFETCH(QString, code);
        Fixture f;
        f.backend.on("GET", kCopies,
                     FakeResponse::json(200, R"([{"id":1,"accession_number":"ACC-1X","barcode":"BC-1"},
                                                 {"id":2,"accession_number":"ACC-2","barcode":"BC-2"},
                                                 {"id":3,"accession_number":"ACC-3","barcode":"BC-3"}])"));
        const std::optional<BookCopy> copy = awaitTask(f.repository.getCopyByBarcode(code));
        // QTEST compares with the "found" column of the current row. A missing copy is turned into
        // an empty string to match the rows that expect none; the numeric ids of the answer come
        // out as text.
        QTEST(copy ? copy->id : QString(), "found");
        // A blank code is settled without a request. Otherwise the code is sent trimmed but in its
        // own case: "acc-2", not "ACC-2".
        if (code.trimmed().isEmpty())
            QCOMPARE(f.backend.count("GET", kCopies), 0);
        else
            QCOMPARE(f.backend.requestsTo("GET", kCopies).first().queryValue("search"), code.trimmed());
    }

    // MEM-10 comes first and starts with MEM-1, so taking the first row or a prefix match would
    // pick m1, the wrong borrower.
    void memberLookupTakesOnlyExactMatch() {
        Fixture f;
        f.backend.on("GET", kMembers,
                     FakeResponse::json(200, R"({"results":[{"id":"m1","member_number":"MEM-10"},
                                                            {"id":"m2","member_number":"MEM-1"}]})"));
        QCOMPARE(awaitTask(f.repository.getMemberByNumber("mem-1"))->id, QStringLiteral("m2"));
        QVERIFY(!awaitTask(f.repository.getMemberByNumber("MEM")));
    }

    void issueBookBodyAndKey() {
        Fixture f;
        f.backend.on(
            "POST", kIssues,
            FakeResponse::json(201, R"({"id":"i1","issue_number":"ISS-9","due_date":"2026-04-01"})"));
        // Half past eleven at night is chosen because a conversion to UTC would move it to 2 April
        // in zones west of Greenwich. The date must go out as entered.
        const BookIssue issue = awaitTask(f.repository.issueBook(
            "c1", "m1", QDateTime(QDate(2026, 4, 1), QTime(23, 30)), "", QStringLiteral("key-1")));
        QCOMPARE(issue.issueNumber, QStringLiteral("ISS-9"));
        const RecordedRequest request = f.backend.requestsTo("POST", kIssues).first();
        // Compared byte for byte, so the order of the members counts, and the empty notes must be
        // sent rather than left out.
        QCOMPARE(request.body,
                 QByteArray(R"({"book_copy_id":"c1","member_id":"m1","notes":"","due_date":"2026-04-01"})"));
        // A key given by the caller is sent unchanged, which lets a caller repeat a write under
        // the same key.
        QCOMPARE(request.header("X-Idempotency-Key"), QStringLiteral("key-1"));

        // No key is given this time: the repository must supply one of its own, neither empty nor
        // the key of the earlier call. Two POSTs are on record by now, hence last().
        awaitTask(f.repository.issueBook("c1", "m1", QDateTime(QDate(2026, 4, 1), QTime(0, 0)), "n"));
        QVERIFY(!f.backend.requestsTo("POST", kIssues).last().header("X-Idempotency-Key").isEmpty());
        QVERIFY(f.backend.requestsTo("POST", kIssues).last().header("X-Idempotency-Key") != "key-1");
    }

    void writesRefuseWrongAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // True where the server accepted the write but sent no usable record; false where it
        // refused.
        QTest::addColumn<bool>("shapeError");
        QTest::newRow("array") << 201 << QByteArray("[]") << true;
        QTest::newRow("empty") << 201 << QByteArray() << true;
        // These three writes need a record back, so an empty object is refused, though returnBook
        // accepts it in idWritesEncodeOneSegment.
        QTest::newRow("{}") << 201 << QByteArray("{}") << true;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>ok</html>") << true;
        // A refusal is a definite no and must not be mixed up with the rows above, where the write
        // may have gone through.
        QTest::newRow("refused") << 400 << QByteArray(R"({"detail":"limit"})") << false;
    }
    void writesRefuseWrongAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, shapeError);
        Fixture f;
        f.backend.on("POST", kIssues, FakeResponse::json(status, body));
        f.backend.on("POST", "/api/v1/library/fines/f1/pay/", FakeResponse::json(status, body));
        f.backend.on("POST", "/api/v1/library/fines/f1/waive/", FakeResponse::json(status, body));
        const QDateTime due(QDate(2026, 4, 1), QTime(0, 0));
        if (shapeError) {
            QVERIFY_THROWS_EXCEPTION(UnusableWriteAnswer,
                                     awaitTask(f.repository.issueBook("c", "m", due, "")));
            QVERIFY_THROWS_EXCEPTION(UnusableWriteAnswer,
                                     awaitTask(f.repository.payFine("f1", Money::fromMajor(1), "CASH", "")));
            QVERIFY_THROWS_EXCEPTION(UnusableWriteAnswer,
                                     awaitTask(f.repository.waiveFine("f1", Money::fromMajor(1), "r")));
        } else {
            QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.issueBook("c", "m", due, "")));
            QVERIFY_THROWS_EXCEPTION(DioException,
                                     awaitTask(f.repository.payFine("f1", Money::fromMajor(1), "CASH", "")));
        }
    }

    void idWritesEncodeOneSegment() {
        Fixture f;
        // The id holds a slash and a question mark. Recorded paths are decoded, so the id must
        // come back whole: a bare ? would have ended the path at "a/b" and pushed "return/" into
        // the query.
        f.backend.on("POST", "/api/v1/library/issues/a/b?c/return/", FakeResponse::json(200, "{}"));
        awaitTask(f.repository.returnBook("a/b?c", "", "late"));
        const QList<RecordedRequest> all = f.backend.requests();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().path, QStringLiteral("/api/v1/library/issues/a/b?c/return/"));
        // The empty condition is left out of the body, while remarks are sent even when empty, as
        // returnSendsCondition shows.
        QCOMPARE(all.first().body, QByteArray(R"({"remarks":"late"})"));

        f.backend.on("POST", "/api/v1/library/fines/f 1/pay/",
                     FakeResponse::json(200, R"({"id":"f 1","status":"paid","payable_amount":"0"})"));
        // Twenty major units leave as the text "20.00", with two decimals. The status comes back
        // as "paid" and is read as "PAID".
        const LibraryFine paid = awaitTask(f.repository.payFine("f 1", Money::fromMajor(20), "CASH", ""));
        QCOMPARE(paid.status, QStringLiteral("PAID"));
        QCOMPARE(
            f.backend.requests().last().body,
            QByteArray(R"({"amount":"20.00","payment_method":"CASH","reference_number":"","notes":""})"));

        f.backend.on("POST", "/api/v1/library/fines/f1/waive/", FakeResponse::json(200, R"({"id":"f1"})"));
        // 15050 minor units become "150.50". The answer holds no more than an id, which is enough
        // for a fine to be read.
        awaitTask(f.repository.waiveFine("f1", Money::fromMinor(15050), "first offence"));
        QCOMPARE(f.backend.requests().last().body,
                 QByteArray(R"({"waived_amount":"150.50","reason":"first offence"})"));

        // Starts the record afresh, so that the closing isEmpty speaks for the refused ids alone.
        f.backend.clearRequests();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, awaitTask(f.repository.returnBook("", "GOOD", "")));
        // A ".." segment is resolved away in a URL: "issues/../return/" would become "return/" and
        // address another route. The id is rejected before anything is sent.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, awaitTask(f.repository.returnBook("..", "GOOD", "")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 awaitTask(f.repository.payFine("", Money::fromMajor(1), "CASH", "")));
        QVERIFY(f.backend.requests().isEmpty());
    }

    void returnSendsCondition() {
        Fixture f;
        // A return needs no record back, so an empty body under 200 counts as success.
        f.backend.on("POST", "/api/v1/library/issues/i1/return/", FakeResponse::json(200, QByteArray()));
        awaitTask(f.repository.returnBook("i1", "DAMAGED", ""));
        QCOMPARE(f.backend.requests().last().body,
                 QByteArray(R"({"remarks":"","condition_on_return":"DAMAGED"})"));
        f.backend.on("POST", "/api/v1/library/issues/i1/return/", FakeResponse::json(409, "{}"));
        // A 409 is a refusal like any other, whatever its body holds.
        QVERIFY_THROWS_EXCEPTION(DioException, awaitTask(f.repository.returnBook("i1", "GOOD", "")));
        // Accepted with an answer that cannot be read: it may have been applied.
        f.backend.on("POST", "/api/v1/library/issues/i1/return/", FakeResponse::json(200, "<html>"));
        QVERIFY_THROWS_EXCEPTION(UnusableWriteAnswer,
                                 awaitTask(f.repository.returnBook("i1", "GOOD", "", "k-9")));
        // The caller's key was sent although the answer proved unusable, so a repeat with "k-9"
        // can be matched to this attempt.
        QCOMPARE(f.backend.requests().last().header("X-Idempotency-Key"), QStringLiteral("k-9"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include must follow because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestLibraryRemoteRepository)
#include "tst_LibraryRemoteRepository.moc"
