/*
 * Checks how library records are read from server JSON: which defaults stand in for missing or odd
 * values, and how overdue loans are worked out from them. Most tests parse a small text and
 * compare fields; the last two read loans through simdjson as well and require the same BookIssue
 * as from nlohmann JSON. Whatever depends on the current time goes through Clock, which
 * PinnedClock fixes for a scope. Where no date can be read a loan takes the time of parsing, so
 * the clock must be pinned before parsing, not just before the question is asked.
 */
#include "core/network/WireDocument.h"
#include "core/utils/Clock.h"
#include "features/library/data/models/BookCopy.h"
#include "features/library/data/models/BookIssue.h"
#include "features/library/data/models/LibraryDashboardMetrics.h"
#include "features/library/data/models/LibraryFine.h"
#include "features/library/data/models/LibraryMember.h"

#include <QTest>
#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;

Json parse(const char* text) {
    return Json::parse(text);
}

// Fixes the time for as long as the object lives. The destructor also runs when a failed QCOMPARE
// returns early, so the fixed time does not leak into the next test. It goes back to the default
// source and not to an earlier pin, so two of these should not be nested.
struct PinnedClock {
    explicit PinnedClock(QDateTime now) {
        Clock::setSource([now] { return now; });
    }
    ~PinnedClock() { Clock::setSource({}); }
};
} // namespace

class TestLibraryModels : public QObject {
    Q_OBJECT
private slots:
    void copyDefaultsAndUpperCase() {
        // Shows three rules at once: a numeric id becomes text, a null is treated like a missing
        // field and takes the default, and the status is put in upper case. The last check below
        // relies on this, as "available" in lower case still counts as available.
        const BookCopy copy =
            BookCopy::fromJson(parse(R"({"id":7,"barcode":"B-1","status":"issued","condition":null})"));
        QCOMPARE(copy.id, QStringLiteral("7"));
        QCOMPARE(copy.bookTitle, QStringLiteral("Unknown Title"));
        QCOMPARE(copy.shelfCode, QStringLiteral("Unassigned"));
        QCOMPARE(copy.status, QStringLiteral("ISSUED"));
        QCOMPARE(copy.condition, QStringLiteral("GOOD"));
        QVERIFY(!copy.isAvailable());
        QVERIFY(BookCopy::fromJson(parse(R"({"status":"available"})")).isAvailable());
    }

    void memberMaxBooks_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("maxBooks");
        // Whole numbers are taken as they are or from text. Anything else gives the default of 3:
        // 2.5 is not rounded to 2, and "five" is not an error.
        QTest::newRow("integer") << QByteArray(R"({"max_books":2})") << 2;
        QTest::newRow("text") << QByteArray(R"({"max_books":"5"})") << 5;
        QTest::newRow("word") << QByteArray(R"({"max_books":"five"})") << 3;
        QTest::newRow("real") << QByteArray(R"({"max_books":2.5})") << 3;
        QTest::newRow("missing") << QByteArray("{}") << 3;
    }
    void memberMaxBooks() {
        QFETCH(QByteArray, json);
        const LibraryMember member = LibraryMember::fromJson(Json::parse(json.constData()));
        QTEST(member.maxBooks, "maxBooks");
        // The rows carry no type or status, so these two lines pin the defaults: a student whose
        // membership is active.
        QCOMPARE(member.membershipType, QStringLiteral("STUDENT"));
        QVERIFY(member.isActive());
    }

    void memberName_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        // The rows go down the order of preference: full_name, member_name, name, then the joined
        // parts. A blank text such as " " counts as missing and passes the turn on. With a null
        // last name the result is "Bilal" without a trailing blank, and with no name at all it is
        // empty.
        QTest::newRow("full name first")
            << QByteArray(R"({"full_name":"Ayesha Khan","name":"x"})") << "Ayesha Khan";
        QTest::newRow("member name") << QByteArray(R"({"full_name":" ","member_name":"Omar Ali"})")
                                     << "Omar Ali";
        QTest::newRow("name") << QByteArray(R"({"name":"Sara Noor"})") << "Sara Noor";
        QTest::newRow("parts") << QByteArray(R"({"first_name":"Bilal","last_name":null})") << "Bilal";
        QTest::newRow("nobody") << QByteArray(R"({"member_number":"MEM-1"})") << "";
    }
    void memberName() {
        QFETCH(QByteArray, json);
        QTEST(LibraryMember::fromJson(Json::parse(json.constData())).fullName, "name");
    }

    void fineAmounts_data() {
        QTest::addColumn<QByteArray>("json");
        // Amounts are in hundredths: "125.5" gives 12550 and 40.1 gives 4010. What cannot be read
        // as an amount becomes 0.
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<bool>("pending");
        QTest::newRow("text") << QByteArray(R"({"payable_amount":"125.5"})") << qint64(12550) << true;
        QTest::newRow("null") << QByteArray(R"({"payable_amount":null,"status":"paid"})") << qint64(0)
                              << false;
        // Pending follows the status and not the amount: this fine is still pending at 0. A fine
        // without a status is pending too, as the first and last rows show.
        QTest::newRow("word") << QByteArray(R"({"payable_amount":"lots","status":"partially_paid"})")
                              << qint64(0) << true;
        QTest::newRow("number") << QByteArray(R"({"payable_amount":40.1})") << qint64(4010) << true;
    }
    void fineAmounts() {
        QFETCH(QByteArray, json);
        const LibraryFine fine = LibraryFine::fromJson(Json::parse(json.constData()));
        QTEST(fine.payableAmount.minorUnits(), "minor");
        QTEST(fine.isPending(), "pending");
        QVERIFY(!fine.reason);
    }

    // A count that is missing or not an integer is unknown, never a zero.
    void metricsCountOnlyIntegers() {
        // Stricter than max_books above: the text "4" is not accepted as a count, and 3.5 is not
        // cut down to 3. The fines are an amount and not a count, so there text is allowed.
        const auto metrics = LibraryDashboardMetrics::fromJson(parse(
            R"({"total_copies":12,"available_copies":3.5,"issued_copies":"4",
                "active_members":9,"outstanding_fines":"12345.6"})"));
        QCOMPARE(metrics.totalCopies, std::optional<qint64>(12));
        QCOMPARE(metrics.availableCopies, std::nullopt);
        QCOMPARE(metrics.issuedCopies, std::nullopt);
        QCOMPARE(metrics.overdueIssues, std::nullopt);
        QCOMPARE(metrics.activeMembers, std::optional<qint64>(9));
        // Formatted with no decimals and with grouping, 12345.6 is rounded up to 12,346.
        QCOMPARE(metrics.outstandingFines->format(0, true), QStringLiteral("12,346"));
        // Unreadable fines are unknown here, whereas a single LibraryFine reads the same text as
        // 0.
        QCOMPARE(LibraryDashboardMetrics::fromJson(parse(R"({"outstanding_fines":"lots"})")).outstandingFines,
                 std::nullopt);
        QCOMPARE(LibraryDashboardMetrics::fromJson(parse("{}")), LibraryDashboardMetrics{});
    }

    void overdue_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("hoursLate");
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<int>("days");
        // For a due time the days are full periods of 24 hours: 30 hours give 1, 49 give 2, and 5
        // give 0 although the loan is already overdue. A returned loan is not overdue however long
        // ago it was due.
        QTest::newRow("30 h late") << "issued" << 30 << true << 1;
        QTest::newRow("5 h late") << "ISSUED" << 5 << true << 0;
        QTest::newRow("49 h late") << "ISSUED" << 49 << true << 2;
        QTest::newRow("due later") << "ISSUED" << -5 << false << 0;
        QTest::newRow("returned long ago") << "returned" << 24 * 400 << false << 0;
    }
    void overdue() {
        QFETCH(QString, status);
        QFETCH(int, hoursLate);
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        PinnedClock clock(now);
        // The due time is counted back from the pinned now: 30 hours before 10 March 12:00 is 9
        // March 06:00. A negative value, as in "due later", moves it into the future.
        Json json = {{"status", status.toStdString()},
                     {"due_date", now.addSecs(-3600LL * hoursLate).toString(Qt::ISODate).toStdString()}};
        const BookIssue issue = BookIssue::fromJson(json);
        QTEST(issue.isOverdue(), "overdue");
        QTEST(issue.daysOverdue(), "days");
    }

    void issueWithoutDatesTakesParseTime() {
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        {
            PinnedClock clock(now);
            // The issue date is unreadable and the due date is missing; both become the pinned
            // now. A loan due exactly now is not overdue yet, so a record without dates does not
            // show up as late.
            const BookIssue issue = BookIssue::fromJson(parse(R"({"id":1,"issue_date":"not a date"})"));
            QCOMPARE(issue.dueDate, now);
            QCOMPARE(issue.issueDate, now);
            QCOMPARE(issue.bookTitle, QStringLiteral("Book"));
            QCOMPARE(issue.status, QStringLiteral("ISSUED"));
            QVERIFY(!issue.isOverdue());
        }
        // A plain date is stored as local midnight, the same instant as "2026-03-01T00:00:00".
        // Only dueAllDay tells the two apart, so code that copies or compares due dates has to
        // carry the flag along.
        const BookIssue plainDate = BookIssue::fromJson(parse(R"({"due_date":"2026-03-01"})"));
        QCOMPARE(plainDate.dueDate, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        QVERIFY(plainDate.dueAllDay);
        QVERIFY(!BookIssue::fromJson(parse(R"({"due_date":"2026-03-01T00:00:00"})")).dueAllDay);
    }

    // A loan due on a day without a time lasts until that day ends, as the server's overdue count
    // has it (loans due before today); a due time keeps its meaning. Now is 10 March, 12:00.
    void dueDays_data() {
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<int>("days");
        QTest::newRow("due today") << "2026-03-10" << false << 0;
        // Days without a time are counted by the calendar: at noon on 10 March a loan due on the
        // 9th is 1 day late, though that day ended only 12 hours ago. The timed rows below count
        // full 24 hours instead, so 09:00 this morning is overdue with 0 days.
        QTest::newRow("due yesterday") << "2026-03-09" << true << 1;
        QTest::newRow("due three days ago") << "2026-03-07" << true << 3;
        QTest::newRow("due tomorrow") << "2026-03-11" << false << 0;
        QTest::newRow("due at a time this morning") << "2026-03-10T09:00:00" << true << 0;
        QTest::newRow("due at a time tonight") << "2026-03-10T20:00:00" << false << 0;
        QTest::newRow("due at a time 30 h ago") << "2026-03-09T06:00:00" << true << 1;
    }
    void dueDays() {
        QFETCH(QString, due);
        PinnedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        const BookIssue issue =
            BookIssue::fromJson(Json{{"status", "ISSUED"}, {"due_date", due.toStdString()}});
        QTEST(issue.isOverdue(), "overdue");
        QTEST(issue.daysOverdue(), "days");
    }

    // The loans list is read in place from the parsed answer: a loan reads the same there as from a
    // single record, whatever shape its fields come in.
    void loanWireReadIsTheJsonRead_data() {
        QTest::addColumn<QByteArray>("object");
        QTest::newRow("whole loan") << QByteArray(
            R"({"id":"L1","issue_number":"ISS-1","book_copy":"C9","book_title":"Atlas","accession_number":"A-7",
                "member_number":"MEM-3","member_name":" Ayesha Khan ","issue_date":"2026-03-01T09:30:00+05:00",
                "due_date":"2026-03-15","status":"issued"})");
        // The ids are numbers and the member name is blank, so the borrower name has to step in on
        // both ways of reading.
        QTest::newRow("numeric ids, borrower name") << QByteArray(
            R"({"id":17,"book_copy":4,"member_name":"  ","borrower_name":"Omar Ali","status":"Returned"})");
        QTest::newRow("nulls and missing fields") << QByteArray(
            R"({"id":null,"book_title":null,"member_name":null,"due_date":null,"status":null})");
        // "2026-02-30" has the right form but is no day in the calendar, so it is a different case
        // from plain words.
        QTest::newRow("unreadable dates") << QByteArray(R"({"issue_date":"soon","due_date":"2026-02-30"})");
        // A number, an object, a boolean and an array stand where text belongs; both readers have
        // to settle on the same result for each.
        QTest::newRow("texts as other kinds")
            << QByteArray(R"({"issue_number":12,"book_title":{"a":1},"member_number":true,"status":["x"]})");
        QTest::newRow("due at a time") << QByteArray(R"({"due_date":"2026-03-10T20:00:00Z"})");
    }
    void loanWireReadIsTheJsonRead() {
        QFETCH(QByteArray, object);
        // Several rows lack a readable date and take the time of parsing. The two reads happen one
        // after the other, so without a pinned clock they could differ by a moment and fail the
        // comparison.
        PinnedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        // The document has to stay alive while its root is in use, since simdjson elements point
        // into the parsed document and own no data.
        const std::optional<WireDocument> document = WireDocument::parse(object);
        QVERIFY(document);
        // Only agreement is checked here, not the values themselves; those are pinned by the tests
        // above.
        QCOMPARE(BookIssue::fromWire(document->root()),
                 BookIssue::fromJson(Json::parse(object.toStdString())));
    }

    // Texts that repeat from loan to loan (statuses) are shared between records; each loan still
    // keeps its own.
    void loansReadInARowKeepTheirOwn() {
        // None of the loans below has an issue date, so each takes the time of parsing, and the
        // two reads must see the same one.
        PinnedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        // "issued" and "Issued" differ only in case, so a sharing scheme that confuses
        // neighbouring texts would have a chance to show it. Over 200 loans each of the five
        // entries comes up 40 times.
        const char* statuses[] = {"issued", "RETURNED", "overdue", "Issued", "lost"};
        Json list = Json::array();
        // The remainders by 2, 3 and 5 make neighbouring loans differ in status, name and kind of
        // due date. For odd i the day is 1 + i % 9, which stays between 1 and 9 and so fits behind
        // the fixed "0": i = 17 gives 2026-03-09.
        for (int i = 0; i < 200; ++i)
            list.push_back(
                {{"id", i},
                 {"issue_number", "ISS-" + std::to_string(i)},
                 {"member_name", i % 3 ? "Zo\u00eb Ahmed" : "Ayesha Khan"},
                 {"due_date", i % 2 ? "2026-03-0" + std::to_string(1 + i % 9) : "2026-03-10T08:00:00"},
                 {"status", statuses[i % 5]}});
        const std::optional<WireDocument> document =
            WireDocument::parse(QByteArray::fromStdString(list.dump()));
        QVERIFY(document);
        int at = 0;
        for (const simdjson::dom::element record : simdjson::dom::array(document->root())) {
            QCOMPARE(BookIssue::fromWire(record), BookIssue::fromJson(list[at]));
            ++at;
        }
        // Makes sure the loop really went through the whole list; with an empty array it would
        // pass without comparing anything.
        QCOMPARE(at, 200);
    }
};

// Runs on a QCoreApplication, as these models need no window system.
QTEST_GUILESS_MAIN(TestLibraryModels)
#include "tst_LibraryModels.moc"
