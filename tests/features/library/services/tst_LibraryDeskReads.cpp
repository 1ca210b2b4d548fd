#include "core/utils/JsonReader.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/services/LibraryDeskReads.h"
#include "features/library/services/LoanDeskReads.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"

#include <QTest>

namespace {
using Fixture = RepositoryFixture<LibraryRemoteRepository>;

const QString& kDashboard = backend_path::kLibraryReportsDashboard;
const QString& kCopies = backend_path::kLibraryCopies;
const QString& kMembers = backend_path::kLibraryMembers;
const QString& kIssues = backend_path::kLibraryIssues;
const QString& kOverdue = backend_path::kLibraryIssuesOverdue;
const QString& kFines = backend_path::kLibraryFines;

const QByteArray kFigures = R"({"total_copies":12040,"available_copies":80,"issued_copies":40,
                                "overdue_issues":3,"active_members":57,"outstanding_fines":"12345.60"})";
const QByteArray kLoans = R"([{"id":4101,"issue_number":"ISS-2026-0001","book_copy":101,"book_title":"Dune",
                               "accession_number":"ACC-1","member_number":"MEM-1","due_date":"2026-12-16"},
                              {"id":4102,"issue_number":"ISS-2026-0002","book_copy":102,"book_title":"Emma",
                               "accession_number":"ACC-2","member_number":"MEM-2","due_date":"2026-12-01"}])";
const QByteArray kCopyList = R"([{"id":101,"book_title":"Dune","accession_number":"ACC-1","barcode":"STX-1"},
                                 {"id":102,"book_title":"Emma","accession_number":"ACC-2","barcode":"STX-2"}])";
const QByteArray kMemberList = R"([{"id":201,"member_number":"MEM-1","full_name":"Ayesha Khan"},
                                   {"id":209,"member_number":"MEM-9","status":"suspended"}])";
const QByteArray kFineList = R"({"results":[{"id":701,"fine_number":"FIN-0004","member_number":"MEM-1",
                                             "payable_amount":"12500.00","status":"PENDING"}]})";

// The desk's two readers over the fake backend: its figures and lists, and its desks' lookups.
struct Desk : Fixture {
    LibraryDeskReads reads{&repository};
    LoanDeskReads lookups{&repository};

    Desk() {
        backend.on("GET", kDashboard, FakeResponse::json(200, kFigures));
        backend.on("GET", kIssues, FakeResponse::json(200, kLoans));
        backend.on("GET", kOverdue, FakeResponse::json(200, kLoans));
        backend.on("GET", kCopies, FakeResponse::json(200, kCopyList));
        backend.on("GET", kFines, FakeResponse::json(200, kFineList));
        backend.on("GET", kMembers, FakeResponse::json(200, kMemberList));
    }

    void answerAll(const FakeResponse& response) {
        for (const QString& path : {kDashboard, kIssues, kCopies, kFines})
            backend.on("GET", path, response);
    }

    bool readEverything() {
        const bool metrics = awaitTask(reads.readMetrics());
        const bool loans = awaitTask(reads.readLoans());
        const bool copies = awaitTask(reads.readCatalog());
        const bool fines = awaitTask(reads.readFines());
        return metrics && loans && copies && fines;
    }
};
} // namespace

class TestLibraryDeskReads : public QObject {
    Q_OBJECT
private slots:
    void goodReadsHoldTheServersAnswers() {
        Desk f;
        QVERIFY(f.readEverything());
        for (ReadStatus* read : f.reads.all())
            QVERIFY(read->isCurrent());
        QCOMPARE(f.reads.metrics()->value()->overdueIssues, std::optional<qint64>(3));
        QCOMPARE(f.reads.metrics()->value()->outstandingFines,
                 std::optional<Money>(Money::fromMinor(1234560)));
        QCOMPARE(f.reads.loans()->value()->loans.size(), qsizetype(2));
        QVERIFY(!f.reads.loans()->value()->overdueOnly);
        QCOMPARE(knownCount(*f.reads.copies()), std::optional<int>(2));
        QCOMPARE(f.reads.fines()->value()->first().fineNumber, QStringLiteral("FIN-0004"));
    }

    // A fine that gives only its member's number takes the name a loan of that member gave; one
    // that names its member keeps it, and a member no answer named stays unnamed.
    void finesNameTheirMembersFromTheLoans() {
        Desk f;
        f.backend.on("GET", kIssues,
                     FakeResponse::json(200, R"([{"id":4101,"issue_number":"ISS-1","member_number":"MEM-1",
                                                   "member_name":"Ayesha Khan","due_date":"2026-12-16"}])"));
        f.backend.on("GET", kFines, FakeResponse::json(200, R"({"results":[
            {"id":701,"fine_number":"FIN-1","member_number":"MEM-1","payable_amount":"50.00"},
            {"id":702,"fine_number":"FIN-2","member_number":"MEM-2","member_name":"Omar Ali","payable_amount":"5.00"},
            {"id":703,"fine_number":"FIN-3","member_number":"MEM-3","payable_amount":"5.00"}]})"));
        QVERIFY(f.readEverything());
        const QList<LibraryFine> fines = f.reads.namedFines();
        QCOMPARE(fines.size(), 3);
        QCOMPARE(fines[0].memberName, QStringLiteral("Ayesha Khan"));
        QCOMPARE(fines[1].memberName, QStringLiteral("Omar Ali"));
        QCOMPARE(fines[2].memberName, QString());
    }

    // The loans are read with the filters as they stand when the read starts, and the answer keeps
    // the filter it was read with.
    void loansCarryTheirFilter() {
        Desk f;
        f.reads.setLoanSearch(QStringLiteral("  acc-1 "));
        f.reads.setShowOverdueOnly(true);
        QVERIFY(awaitTask(f.reads.readLoans()));
        QVERIFY(f.reads.loans()->value()->overdueOnly);
        const RecordedRequest sent = f.backend.requestsTo("GET", kOverdue).first();
        QCOMPARE(sent.queryValue("search"), QStringLiteral("acc-1"));
        QCOMPARE(sent.queryValue("status"), QString());
    }

    // Each failure is named for what happened, in the desk's words; a read that failed after a good
    // one keeps its value but is no longer known, so no figure or count is drawn from it.
    void failuresAreNamedForWhatHappened_data() {
        QTest::addColumn<int>("how"); // 0: server stopped, 1: 500, 2: unreadable
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("server stopped")
            << 0 << int(ReadFailureKind::NotReached) << "The library server could not be reached.";
        QTest::newRow("500") << 1 << int(ReadFailureKind::ErrorAnswer)
                             << "The library server answered with an error: ";
        QTest::newRow("unreadable") << 2 << int(ReadFailureKind::Unreadable)
                                    << "The library server's answer could not be read.";
    }
    void failuresAreNamedForWhatHappened() {
        QFETCH(int, how);
        QFETCH(int, kind);
        QFETCH(QString, said);
        Desk f;
        QVERIFY(f.readEverything());
        if (how == 0)
            f.makeServerUnreachable();
        else if (how == 1)
            f.answerAll(FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        else
            f.answerAll(FakeResponse::json(200, R"([{"id":1},7])"));
        QVERIFY(f.readEverything());
        for (ReadStatus* read : f.reads.all()) {
            QCOMPARE(read->phase(), ReadStatus::Phase::Failed);
            QCOMPARE(int(read->failure()->kind), kind);
            QVERIFY2(read->failureReason().startsWith(said), qPrintable(read->failureReason()));
            QVERIFY(read->hasValue());
            QVERIFY(!read->isKnown());
        }
        QCOMPARE(knownCount(*f.reads.fines()), std::nullopt);
        if (how == 1)
            QVERIFY(!f.reads.loans()->failureReason().contains("not reached"));
    }

    // Only the newest read lands: an older answer that comes in last is dropped.
    void anOlderAnswerNeverLandsOverANewer() {
        Desk f;
        f.backend.on("GET", kIssues, [](const RecordedRequest& request) {
            return FakeResponse::json(200, request.queryValue("search") == "old"
                                               ? R"([{"id":1,"issue_number":"OLD"}])"
                                               : R"([{"id":2,"issue_number":"NEW"}])");
        });
        const int gate = f.backend.hold([](const RecordedRequest& request) {
            return request.path == "/api/v1/library/issues/" && request.queryValue("search") == "old";
        });
        f.reads.setLoanSearch(QStringLiteral("old"));
        QCoro::Task<bool> older = f.reads.readLoans();
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        f.reads.setLoanSearch(QStringLiteral("new"));
        QVERIFY(awaitTask(f.reads.readLoans()));
        f.backend.release(gate);
        QVERIFY(!awaitTask(std::move(older)));
        QCOMPARE(f.reads.loans()->value()->loans.first().issueNumber, QStringLiteral("NEW"));
        QVERIFY(f.reads.loans()->isCurrent());
    }

    // A loan lookup by barcode given up the moment its loans arrive (another school signed in) asks
    // no copy by that barcode, under whichever school is signed in by then.
    void aLoanLookupGivenUpBetweenItsStepsAsksNoCopy() {
        Desk f;
        QObject::connect(&f.client, &DioClient::requestAnswered, &f.lookups,
                         [&f] { f.lookups.forgetLoanLookup(); });
        QVERIFY(!awaitTask(f.lookups.lookupLoan(QStringLiteral("STX-1"))));
        QCOMPARE(f.backend.count("GET", kIssues), 1);
        QCOMPARE(f.backend.count("GET", kCopies), 0);
        QCOMPARE(f.lookups.loanLookup()->phase(), ReadStatus::Phase::Idle);
    }

    // Built without a repository, every read of both readers fails as this computer's failure:
    // never an empty list, a lookup that found nothing, nor a read left idle.
    void withoutARepositoryEveryReadFails() {
        Desk f;
        LibraryDeskReads reads(nullptr);
        LoanDeskReads lookups(nullptr);
        QVERIFY(awaitTask(reads.readMetrics()));
        QVERIFY(awaitTask(reads.readLoans()));
        QVERIFY(awaitTask(reads.readCatalog()));
        QVERIFY(awaitTask(reads.readFines()));
        QVERIFY(awaitTask(lookups.lookupCopy(QStringLiteral("ACC-1"))));
        QVERIFY(awaitTask(lookups.lookupMember(QStringLiteral("MEM-1"))));
        QVERIFY(awaitTask(lookups.lookupLoan(QStringLiteral("ACC-1"))));
        QVERIFY(awaitTask(lookups.checkStillOpen(BookIssue{})));
        for (ReadStatus* read : reads.all() + lookups.all()) {
            QCOMPARE(read->phase(), ReadStatus::Phase::Failed);
            QCOMPARE(read->failure()->kind, ReadFailureKind::Local);
            QCOMPARE(read->failureReason(), QStringLiteral("The library is not available on this computer."));
            QVERIFY(!read->hasValue());
        }
        QCOMPARE(f.backend.requests().size(), 0);
    }

    // The copy and the member to lend to: found by their code, or none.
    void issueLookupsFindTheCopyAndTheMember() {
        Desk f;
        QVERIFY(awaitTask(f.lookups.lookupCopy(QStringLiteral("STX-2"))));
        QCOMPARE((*f.lookups.copyLookup()->value())->bookTitle, QStringLiteral("Emma"));
        QVERIFY(awaitTask(f.lookups.lookupMember(QStringLiteral("mem-9"))));
        QCOMPARE((*f.lookups.memberLookup()->value())->id, QStringLiteral("209"));
        QVERIFY(awaitTask(f.lookups.lookupMember(QStringLiteral("MEM-404"))));
        QVERIFY(f.lookups.memberLookup()->isCurrent());
        QCOMPARE(*f.lookups.memberLookup()->value(), std::nullopt);
    }

    // The loan of a scanned or typed code: its accession number in any case, its copy id, or a
    // barcode resolved through the catalogue; none when no open loan is the copy's. The catalogue
    // is asked only after the open loans, and only when they did not name the copy.
    void openLoanOfACode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("issue"); // empty: none
        QTest::addColumn<int>("catalogueReads");
        QTest::newRow("accession, other case") << " acc-2 "
                                               << "ISS-2026-0002" << 0;
        QTest::newRow("copy id") << "101"
                                 << "ISS-2026-0001" << 0;
        QTest::newRow("barcode") << "STX-2"
                                 << "ISS-2026-0002" << 1;
        QTest::newRow("no such copy") << "STX-9"
                                      << "" << 1;
    }
    void openLoanOfACode() {
        QFETCH(QString, code);
        QFETCH(QString, issue);
        QFETCH(int, catalogueReads);
        Desk f;
        f.backend.on("GET", kCopies, [](const RecordedRequest& request) {
            return FakeResponse::json(
                200, request.queryValue("search") == "STX-2" ? R"([{"id":102,"barcode":"STX-2"}])" : "[]");
        });
        QVERIFY(awaitTask(f.lookups.lookupLoan(code)));
        const std::optional<BookIssue>& found = *f.lookups.loanLookup()->value();
        QCOMPARE(found ? found->issueNumber : QString(), issue);
        QCOMPARE(f.backend.requestsTo("GET", kIssues).first().queryValue("search"), code.trimmed());
        QCOMPARE(f.backend.count("GET", kCopies), catalogueReads);
    }

    // No open loan for the code: the catalogue is not asked, the lookup finds none.
    void noOpenLoansAskNoCatalogue() {
        Desk f;
        f.backend.on("GET", kIssues, FakeResponse::json(200, "[]"));
        QVERIFY(awaitTask(f.lookups.lookupLoan(QStringLiteral("STX-2"))));
        QCOMPARE(*f.lookups.loanLookup()->value(), std::nullopt);
        QCOMPARE(f.backend.count("GET", kCopies), 0);
    }

    void aLoanLookupWhoseReadFailsIsAFailure() {
        Desk f;
        f.backend.on("GET", kIssues, FakeResponse::json(200, R"({"count":2})"));
        QVERIFY(awaitTask(f.lookups.lookupLoan(QStringLiteral("ACC-1"))));
        QCOMPARE(f.lookups.loanLookup()->failure()->kind, ReadFailureKind::Unreadable);
        QVERIFY(f.lookups.loanLookup()->failureReason().startsWith("The library server's answer"));
    }

    // A loan picked from the loans list lands as the lookup's answer, and a lookup on its way when
    // it is picked never lands over it.
    void aPickedLoanOvertakesALookup() {
        Desk f;
        const int gate =
            f.backend.hold([](const RecordedRequest& request) { return request.path == kIssues; });
        QCoro::Task<bool> lookup = f.lookups.lookupLoan(QStringLiteral("ACC-1"));
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        BookIssue picked;
        picked.id = QStringLiteral("4102");
        f.lookups.takeLoan(picked);
        QVERIFY(f.lookups.loanLookup()->isCurrent());
        f.backend.release(gate);
        QVERIFY(!awaitTask(std::move(lookup)));
        QCOMPARE((*f.lookups.loanLookup()->value())->id, QStringLiteral("4102"));
    }

    // A loan whose return is in doubt is looked for among the open loans by its accession number,
    // or its issue number when it has none.
    void aLoanInDoubtIsCheckedAmongTheOpenLoans_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("accession");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("open");
        QTest::newRow("still open") << "4101"
                                    << "ACC-1"
                                    << "ACC-1" << true;
        QTest::newRow("returned") << "4999"
                                  << "ACC-9"
                                  << "ACC-9" << false;
        QTest::newRow("no accession") << "4102"
                                      << ""
                                      << "ISS-2026-0002" << true;
    }
    void aLoanInDoubtIsCheckedAmongTheOpenLoans() {
        QFETCH(QString, id);
        QFETCH(QString, accession);
        QFETCH(QString, asked);
        QFETCH(bool, open);
        Desk f;
        BookIssue loan;
        loan.id = id;
        loan.accessionNumber = accession;
        loan.issueNumber = QStringLiteral("ISS-2026-0002");
        QVERIFY(awaitTask(f.lookups.checkStillOpen(loan)));
        QCOMPARE(*f.lookups.openCheck()->value(), open);
        QCOMPARE(f.backend.requestsTo("GET", kIssues).first().queryValue("search"), asked);

        f.makeServerUnreachable();
        QVERIFY(awaitTask(f.lookups.checkStillOpen(loan)));
        QCOMPARE(f.lookups.openCheck()->failure()->kind, ReadFailureKind::NotReached);
        QVERIFY(!f.lookups.openCheck()->isKnown());
    }
};

QTEST_GUILESS_MAIN(TestLibraryDeskReads)
#include "tst_LibraryDeskReads.moc"
