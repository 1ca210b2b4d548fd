/*
 * Drives the library desk's loans, catalogue and fines tabs through real widgets against a fake
 * HTTP backend, checking what is sent and what ends up on screen. A test first stubs the backend's
 * answers, then opens the desk page, acts on a tab by clicks or keys, and polls until the
 * asynchronous read has settled. Stubs go in before the page opens because opening it already
 * reads the lists. The fixture, its backend and the page are local to each test, so no state
 * passes from one to the next. Tests whose results depend on today's date pin the clock, since
 * overdue marks and the export's file name are derived from it.
 */
#include "DeskFixture.h"
#include "features/library/presentation/CatalogueDeskTab.h"
#include "features/library/presentation/CellButtonDelegate.h"
#include "features/library/presentation/CopyListModel.h"
#include "features/library/presentation/FineListModel.h"
#include "features/library/presentation/FinesDeskTab.h"
#include "features/library/presentation/LibraryKpiCard.h"
#include "features/library/presentation/LoansDeskTab.h"
#include "features/library/presentation/LoansTableModel.h"
#include "features/library/presentation/ReturnDeskTab.h"
#include "features/library/presentation/StatusBanner.h"
#include "support/AnswersTaken.h"
#include "support/BackendPaths.h"
#include "support/EventTurns.h"
#include "support/InkProbe.h"
#include "support/LaterRequest.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {
const QString& kOverdue = backend_path::kLibraryIssuesOverdue;
// Monday 3 March 2025, 10:00 UTC.
const QDateTime kNow(QDate(2025, 3, 3), QTime(10, 0), Qt::UTC);

// Serialises without indentation. The alias is ordered_json, so keys go out in the order they were
// written rather than sorted.
QByteArray bytes(const Json& json) {
    return QByteArray::fromStdString(json.dump());
}

// Derives the other identifiers from the id: "1" gives ISS-1, c1 and MEM-1. The status is fixed at
// ISSUED, so an overdue mark in a test has to come from the due date. The empty check matters
// because all_of is true for an empty range and std::stoll would throw on "";
// olderSearchNeverReplacesNewer does pass an empty id, when the first load carries no search.
Json loan(const std::string& id, const std::string& title, const std::string& accession,
          const std::string& due) {
    // Numbered loans carry numeric ids, as a server sends them.
    const bool numbered =
        !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Digits become a JSON number and other ids stay strings, so both "41" and a search word such
    // as "old" can serve as an id.
    return Json{{"id", numbered ? Json(std::stoll(id)) : Json(id)},
                {"issue_number", "ISS-" + id},
                {"book_copy", "c" + id},
                {"book_title", title},
                {"accession_number", accession},
                {"member_number", "MEM-" + id},
                {"issue_date", "2025-02-20T09:00:00Z"},
                {"due_date", due},
                {"status", "ISSUED"}};
}

// Gives an empty string while no snack bar is up, so a QTRY macro can poll it before the message
// appears.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}

// Clicks the button where the delegate places it inside the action cell, as there is no button
// widget to address. Scrolling comes first because visualRect is only useful for a cell inside the
// viewport, and the click goes to the viewport because its coordinates are the ones visualRect
// uses.
void clickReturn(LoansDeskTab* tab, int row) {
    QTableView* table = tab->table();
    const QModelIndex index = tab->model()->index(row, LoansTableModel::ActionColumn);
    table->scrollTo(index);
    const QRect button = CellButtonDelegate::buttonRect(table->visualRect(index));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
}

// A file that cannot be opened reads as empty, which lets a test poll for content before the
// export has been written. It also means that an empty result does not prove the file exists.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The loans desk over a pinned clock, its loans tab in front.
struct LoansFixture : DeskFixture {
    // As a member it is built after the DeskFixture base and before any page is opened, so the
    // page's first load already sees the pinned time.
    PinnedClock clock{kNow};

    // Stub the loans answer before calling this if the test needs particular rows. Several tests
    // compare row counts straight after it without polling, so they depend on the first load being
    // finished when openDesk returns. Declare the page after the fixture, as the tests do, so that
    // it is destroyed first.
    std::unique_ptr<LibraryCirculationPage> openLoans() {
        auto page = openDesk();
        page->tabs()->setCurrentIndex(LibraryCirculationPage::LoansTab);
        return page;
    }
};
} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data, where there is one. A failed QVERIFY or QCOMPARE returns from the slot at once, so
// later lines may rely on what earlier ones checked.
class TestLoansAndCatalogueTabs : public QObject {
    Q_OBJECT
private slots:
    // Crosses the overdue box with a blank or filled search. The full list asks for status ISSUED,
    // while the overdue list has its own path and sends no status. Blanks are trimmed: "  " must
    // send no search at all, and " x " must send "x".
    void loansRequests_data() {
        QTest::addColumn<bool>("overdueOnly");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("status"); // empty: no "status" parameter
        QTest::addColumn<QString>("sent");   // empty: no "search" parameter
        QTest::newRow("all, blank") << false << "  " << kIssues << "ISSUED"
                                    << "";
        QTest::newRow("all, search") << false << " x " << kIssues << "ISSUED"
                                     << "x";
        QTest::newRow("overdue, blank") << true << "" << kOverdue << ""
                                        << "";
        QTest::newRow("overdue, search") << true << " x " << kOverdue << ""
                                         << "x";
    }
    // Types the search, then triggers one read, either by ticking the overdue box or by pressing
    // Return, and inspects the single request that results.
    void loansRequests() {
        QFETCH(bool, overdueOnly);
        QFETCH(QString, search);
        QFETCH(QString, path);
        QFETCH(QString, status);
        QFETCH(QString, sent);
        LoansFixture f;
        f.backend.on("GET", kOverdue, FakeResponse::json(200, "[]"));
        auto page = f.openLoans();
        LoansDeskTab* tab = page->loansTab();
        // Drops the requests made while the page opened, so that the check after typing sees only
        // what typing caused.
        f.backend.clearRequests();
        QTest::keyClicks(tab->searchField(), search);
        QVERIFY(SentBeforeALaterRequest(f.backend, f.client).isEmpty()); // typing alone loads nothing
        // Empties the log again, so the count of 1 below covers just the click or the Return.
        f.backend.clearRequests();
        // The box is clicked without pressing Return, so the "overdue, search" row also shows that
        // ticking it picks up text that was typed but not submitted.
        if (overdueOnly)
            tab->overdueOnlyBox()->click();
        else
            QTest::keyClick(tab->searchField(), Qt::Key_Return);
        QTRY_COMPARE(f.backend.requests().size(), 1);
        const RecordedRequest request = f.backend.requests().first();
        QCOMPARE(request.path, path);
        // Presence is tracked apart from the value because queryValue compares equal to an empty
        // string for an absent parameter too. Without these flags a request ending in "search="
        // would pass as one with no search.
        bool hasStatus = false, hasSearch = false;
        for (const auto& [key, value] : request.query) {
            hasStatus |= key == "status";
            hasSearch |= key == "search";
        }
        QCOMPARE(hasStatus, !status.isEmpty());
        QCOMPARE(request.queryValue("status"), status);
        QCOMPARE(hasSearch, !sent.isEmpty());
        QCOMPARE(request.queryValue("search"), sent);
    }

    // Checks how an overdue and a current loan are drawn, then follows the first one through its
    // Return button to the return tab. With the clock at 10:00 UTC on 3 March, loan 1 fell due
    // five hours earlier and loan 2 is due a week later.
    void tableRowsAndReturnHandOver() {
        LoansFixture f;
        f.backend.on("GET", kIssues,
                     FakeResponse::json(
                         200, bytes(Json::array({loan("1", "Dune", "ACC-1", "2025-03-03T05:00:00Z"),
                                                 loan("2", "Emma", "ACC-2", "2025-03-10T00:00:00Z")}))));
        auto page = f.openLoans();
        LoansDeskTab* tab = page->loansTab();
        LoansTableModel* model = tab->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(tab->listState()->shownPage(), tab->listState()->rowsPage());
        QCOMPARE(model->headerData(LoansTableModel::DueDateColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Due / Status"));
        const auto cell = [model](int row, int column, int role = Qt::DisplayRole) {
            return model->index(row, column).data(role);
        };
        // The expected colours come from the same statusTone lookup by status name, so a change of
        // palette does not break the test.
        const StatusTone overdue = statusTone(u"OVERDUE");
        QCOMPARE(cell(0, LoansTableModel::DueDateColumn).toString(), QStringLiteral("03-Mar-2025"));
        QCOMPARE(cell(0, LoansTableModel::DueDateColumn, Qt::ForegroundRole).value<QColor>(), overdue.ink);
        QVERIFY(cell(0, LoansTableModel::DueDateColumn, Qt::FontRole).value<QFont>().bold());
        // Five hours late is overdue but not yet a full day, hence 0d. This holds for a due date
        // that carries a time; one that is a bare date is covered by the next test.
        QCOMPARE(cell(0, LoansTableModel::DueDateColumn, TwoLineCellDelegate::SubtitleRole).toString(),
                 QStringLiteral("OVERDUE (0d)"));
        QCOMPARE(cell(0, LoansTableModel::DueDateColumn, dialogchrome::ChipForegroundRole).value<QColor>(),
                 overdue.ink);
        // An invalid variant means the model gives no colour of its own, leaving the view to use
        // its default text colour.
        QVERIFY(!cell(1, LoansTableModel::DueDateColumn, Qt::ForegroundRole).isValid());
        QCOMPARE(cell(1, LoansTableModel::DueDateColumn, TwoLineCellDelegate::SubtitleRole).toString(),
                 QStringLiteral("ISSUED"));
        QCOMPARE(cell(1, LoansTableModel::DueDateColumn, dialogchrome::ChipForegroundRole).value<QColor>(),
                 statusTone(u"ISSUED").ink);
        QCOMPARE(cell(1, LoansTableModel::IssueColumn, TwoLineCellDelegate::SubtitleRole).toString(),
                 QStringLiteral("20-Feb-2025"));
        QCOMPARE(cell(1, LoansTableModel::TitleColumn).toString(), QStringLiteral("Emma"));
        QCOMPARE(cell(1, LoansTableModel::TitleColumn, TwoLineCellDelegate::SubtitleRole).toString(),
                 QStringLiteral("ACC-2"));

        ReturnDeskTab* returns = page->returnTab();
        // Moves the condition box before the hand-over, which is expected to leave the condition
        // at GOOD whatever had been picked.
        returns->conditionBox()->setCurrentIndex(3);
        // Kept as an optional so that "no banner" also compares equal later: the hand-over must
        // leave the banner exactly as it was.
        const std::optional<QString> banner = page->banner()->message();
        f.backend.clearRequests();
        clickReturn(tab, 0);
        QCOMPARE(page->tabs()->currentIndex(), int(LibraryCirculationPage::ReturnTab));
        // Has to precede the next line, which dereferences the selection; on failure the test
        // returns here.
        QVERIFY(returns->selectedIssue());
        QCOMPARE(returns->selectedIssue()->id, QStringLiteral("1"));
        QCOMPARE(returns->returnField()->text(), QStringLiteral("ACC-1"));
        QCOMPARE(returns->overdueBadgeText(), QStringLiteral("OVERDUE: 0 days"));
        QCOMPARE(returns->returnCondition(), QStringLiteral("GOOD"));
        QVERIFY(page->banner()->message() == banner);
        // The loan is passed across from the table row, so choosing it costs no lookup request.
        QVERIFY(SentBeforeALaterRequest(f.backend, f.client).isEmpty());
    }

    // A loan due on a day without a time is not overdue on that day: the table marks as overdue the
    // loans the server's card counts (due before today), and "OVERDUE (0d)" shows nowhere.
    void theTableCountsTheOverdueLoansTheFigureDoes() {
        // Uses DeskFixture directly because it needs another date than LoansFixture pins. The time
        // is given without a zone and so is local, which makes today 16 December 2026 wherever the
        // test runs.
        DeskFixture f;
        PinnedClock clock(QDateTime(QDate(2026, 12, 16), QTime(15, 30)));
        f.backend.on("GET", "/api/v1/library/reports/dashboard/",
                     FakeResponse::json(200, R"({"total_copies":12040,"available_copies":11980,
                         "issued_copies":5,"overdue_issues":3,"active_members":57,"outstanding_fines":"450.00"})"));
        // Loans 4102, 4103 and 4104 are due before 16 December, giving the 3 that the dashboard
        // stub reports. Loan 4101 is due that very day and 4105 a week later, so neither counts.
        // Change these dates and overdue_issues together.
        f.backend.on(
            "GET", kIssues,
            FakeResponse::json(200, bytes(Json::array({loan("4101", "Dune", "ACC-1", "2026-12-16"),
                                                       loan("4102", "Emma", "ACC-2", "2026-12-15"),
                                                       loan("4103", "Ivanhoe", "ACC-3", "2026-12-01"),
                                                       loan("4104", "Kim", "ACC-4", "2026-11-20"),
                                                       loan("4105", "Walden", "ACC-5", "2026-12-23")}))));
        auto page = f.openDesk();
        page->resize(1024, 680);
        page->tabs()->setCurrentIndex(LibraryCirculationPage::LoansTab);
        LoansTableModel* model = page->loansTab()->model();
        QTRY_COMPARE(model->rowCount(), 5);
        QStringList statuses;
        int overdue = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString status = model->index(row, LoansTableModel::DueDateColumn)
                                       .data(TwoLineCellDelegate::SubtitleRole)
                                       .toString();
            statuses << status;
            overdue += status.startsWith(QLatin1String("OVERDUE")) ? 1 : 0;
        }
        // Ties the two sources together: the card's value comes from the dashboard answer, the
        // number beside it from counting OVERDUE subtitles in the table.
        QCOMPARE(page->kpiCards().at(3)->value(), std::optional<QString>(QString::number(overdue)));
        QVERIFY2(!statuses.join(' ').contains("(0d)"), qPrintable(statuses.join(", ")));
        QCOMPARE(statuses.first(), QStringLiteral("ISSUED"));
        QVERIFY(!model->index(0, LoansTableModel::DueDateColumn).data(Qt::ForegroundRole).isValid());
        // Due on the 15th and seen on the 16th, which makes one day.
        QCOMPARE(statuses.at(1), QStringLiteral("OVERDUE (1d)"));
    }

    // The first column's text keeps an inset from the table's edge, as its header's does.
    void theFirstColumnIsInsetFromTheEdge() {
        AppTheme::apply(AppTheme::lightTheme());
        // Runs on leaving the test by any path, including the early return of a failed check, so
        // the following tests start from the light theme.
        const auto restore = qScopeGuard([] { AppTheme::apply(AppTheme::lightTheme()); });
        LoansFixture f;
        f.backend.on("GET", kIssues,
                     FakeResponse::json(
                         200, bytes(Json::array({loan("1", "Dune", "ACC-1", "2025-03-10T00:00:00Z")}))));
        auto page = f.openLoans();
        QTableView* table = page->loansTab()->table();
        QTRY_COMPARE(page->loansTab()->model()->rowCount(), 1);
        // The geometry and the screenshot below mean something only once the table is on screen.
        QTRY_VERIFY(table->isVisible());
        const QRect cell =
            table->visualRect(page->loansTab()->model()->index(0, LoansTableModel::IssueColumn));
        // Grabs the viewport rather than the table, so the cell rectangle from visualRect can be
        // used on the image without an offset for the header.
        const QImage shot = table->viewport()->grab().toImage();
        // A pixel just inside the cell's corner serves as the background colour that ink is told
        // apart from. The offset of 1 keeps the sample off the cell's outermost edge.
        const QColor ground = shot.pixelColor(cell.left() + 1, cell.top() + 1);
        const int ink = inkprobe::firstInkColumn(shot, cell, ground);
        // Rules out a cell in which no ink was found before the distance is measured. Text whose
        // first inked column is 8 pixels from the cell's left edge passes, and 7 fails.
        QVERIFY(ink >= 0);
        QVERIFY2(ink - cell.left() >= 8,
                 qPrintable(QStringLiteral("text starts %1 px into the cell").arg(ink - cell.left())));
    }

    // Walks the export button through a reload, a search without hits and an empty overdue list.
    // It is enabled when rows have been loaded and disabled both during a read and when the list
    // is empty.
    void exportFollowsTheLoadState() {
        LoansFixture f;
        f.backend.on("GET", kIssues, [](const RecordedRequest& request) {
            FakeResponse response = FakeResponse::json(
                200, request.queryValue("search") == "none"
                         ? QByteArray("[]")
                         : bytes(Json::array({loan("1", "Dune", "ACC-1", "2025-03-10T00:00:00Z")})));
            // Holds the answer back long enough for the Loading state to be observed; an immediate
            // answer could hide it.
            response.delay = 200ms;
            return response;
        });
        f.backend.on("GET", kOverdue, FakeResponse::json(200, "[]"));
        auto page = f.openLoans();
        LoansDeskTab* tab = page->loansTab();
        QVERIFY(tab->exportButton()->isEnabled());
        tab->refreshButton()->click();
        // Compared without polling, because the state must change within the click itself, not
        // when the request goes out or is answered.
        QCOMPARE(tab->listState()->state(), ListStateView::State::Loading);
        QVERIFY(!tab->exportButton()->isEnabled());
        QTRY_VERIFY(tab->exportButton()->isEnabled());

        tab->searchField()->setText("none");
        QTest::keyClick(tab->searchField(), Qt::Key_Return);
        // Works only if the read has begun by the time the key press returns; otherwise the wait
        // would end at once and the old rows would still be showing.
        QTRY_VERIFY(!page->reads()->loans()->isReading());
        QCOMPARE(shownEmptyText(tab->listState()), QStringLiteral("No active borrowed books."));
        QVERIFY(!tab->exportButton()->isEnabled());
        // The overdue list is empty as well, but it has wording of its own, so the text shows
        // which of the two lists is being described.
        tab->overdueOnlyBox()->click();
        QTRY_VERIFY(!page->reads()->loans()->isReading());
        QCOMPARE(shownEmptyText(tab->listState()), QStringLiteral("No overdue loans found."));
    }

    // Two searches overlap and the first is answered last. Each answer carries its search word as
    // the loan's id, so the one row in the table tells which answer filled it.
    void olderSearchNeverReplacesNewer() {
        LoansFixture f;
        f.backend.on("GET", kIssues, [](const RecordedRequest& request) {
            const std::string search = request.queryValue("search").toStdString();
            FakeResponse response = FakeResponse::json(
                200, bytes(Json::array({loan(search, search, search, "2025-03-10T00:00:00Z")})));
            // Only the older search is slowed, so the newer answer overtakes it.
            if (search == "old")
                response.delay = 400ms;
            return response;
        });
        auto page = f.openLoans();
        LoansDeskTab* tab = page->loansTab();
        // Created before the searches, so that it is in place when the slow answer arrives.
        const AnswersTaken taken(f.client);
        tab->searchField()->setText("old");
        QTest::keyClick(tab->searchField(), Qt::Key_Return);
        // Waits until the first search has reached the server. Typing "new" sooner could mean that
        // "old" is not in flight, and there would be no overlap to test.
        QTRY_COMPARE(f.searches(kIssues, "old"), 1);
        tab->searchField()->setText("new");
        QTest::keyClick(tab->searchField(), Qt::Key_Return);
        // The row count is tested first because the polled expression may be evaluated while the
        // table does not hold exactly one row, and loan(0) needs a row to return.
        QTRY_COMPARE(tab->model()->rowCount() == 1 ? tab->model()->loan(0).id : QString(),
                     QStringLiteral("new"));
        QTRY_COMPARE_WITH_TIMEOUT(taken.to(kIssues, "search", "old"), 1,
                                  kLoadedMachineWaitMs); // the older answer too
        // The late answer may still have work queued in the event loop. Delivering it first keeps
        // the next check from passing merely because the old rows had not been applied yet.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(tab->model()->loan(0).id, QStringLiteral("new"));
        QVERIFY(!page->reads()->loans()->isReading());
    }

    // Opens with good answers, switches both lists to 503 and reloads them. The loans row and the
    // two copies loaded at the start must survive, each under its list's stale notice.
    void failedReadsKeepTheRows() {
        LoansFixture f;
        f.backend.on("GET", kIssues,
                     FakeResponse::json(
                         200, bytes(Json::array({loan("1", "Dune", "ACC-1", "2025-03-10T00:00:00Z")}))));
        auto page = f.openLoans();
        f.backend.on("GET", kIssues, FakeResponse::json(503, "{}"));
        f.backend.on("GET", kCopies, FakeResponse::json(503, "{}"));
        page->loansTab()->refreshButton()->click();
        page->catalogueTab()->searchButton()->click();
        QTRY_VERIFY(!page->reads()->loans()->isReading() && !page->reads()->copies()->isReading());
        QCOMPARE(page->loansTab()->model()->rowCount(), 1);
        // Uses isVisibleTo rather than isVisible because the two tabs cannot both be in front; a
        // notice on the tab behind would count as invisible.
        QVERIFY(page->loansTab()->listState()->staleNotice()->isVisibleTo(page->loansTab()));
        // Export needs a current list, so rows kept from an earlier read do not enable it.
        QVERIFY(!page->loansTab()->exportButton()->isEnabled());
        QCOMPARE(page->catalogueTab()->model()->rowCount(), 2);
        QVERIFY(page->catalogueTab()->listState()->staleNotice()->isVisibleTo(page->catalogueTab()));
        // Said once, over the rows it concerns; the banner stays the scans' and lookups'.
        QVERIFY(page->loansTab()->listState()->failureReason().startsWith(
            "The library server answered with an error: "));
        QVERIFY(!page->banner()->message());
    }

    // A list whose read failed shows the failure and Retry, never its empty text; Retry reads again,
    // and a failed reload after a good read keeps the rows under the not-current notice, with no
    // count. The server answers 500 or is not running at all; the window is a small one.
    void failedReadsAreNeverAnEmptyList_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<bool>("stopped");
        const QByteArray loans = bytes(Json::array({loan("41", "Dune", "ACC-1", "2025-03-10T00:00:00Z")}));
        const QByteArray fines = R"([{"id":701,"fine_number":"F-701","member_number":"MEM-1",
                                      "payable_amount":"12500.00","status":"PENDING"}])";
        // Three lists times two kinds of failure gives six rows.
        for (const bool stopped : {false, true}) {
            const char* how = stopped ? "server stopped" : "500";
            QTest::addRow("loans, %s", how)
                << int(LibraryCirculationPage::LoansTab) << kIssues << loans << stopped;
            QTest::addRow("catalogue, %s", how)
                << int(LibraryCirculationPage::CatalogueTab) << kCopies << kCopyList << stopped;
            QTest::addRow("fines, %s", how) << int(LibraryCirculationPage::FinesTab)
                                            << QStringLiteral("/api/v1/library/fines/") << fines << stopped;
        }
    }
    // Takes one list through three stages: a failed first read, a successful Retry, then a failed
    // reload over the rows just read.
    void failedReadsAreNeverAnEmptyList() {
        QFETCH(int, tab);
        QFETCH(QString, path);
        QFETCH(QByteArray, rows);
        QFETCH(bool, stopped);
        LoansFixture f;
        // Called twice, for the first read and for the later reload, so both stages fail in the
        // same way.
        const auto fail = [&] {
            if (stopped)
                f.makeServerUnreachable();
            else
                f.backend.on("GET", path, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        };
        // Sets the base URL again as well as the stub, because after makeServerUnreachable a new
        // stub alone would not bring the client back to the backend.
        const auto answer = [&] {
            f.client.updateBaseUrl(f.backend.url("/api/v1"));
            f.backend.on("GET", path, FakeResponse::json(200, rows));
        };
        // Must come before openDesk, so that the very first read fails and there are no earlier
        // rows to fall back on.
        fail();
        auto page = f.openDesk();
        page->resize(1024, 680);
        page->tabs()->setCurrentIndex(tab);
        ListStateView* list = tab == LibraryCirculationPage::LoansTab ? page->loansTab()->listState()
                              : tab == LibraryCirculationPage::CatalogueTab
                                  ? page->catalogueTab()->listState()
                                  : page->finesTab()->listState();
        const auto rowCount = [&] {
            return tab == LibraryCirculationPage::LoansTab       ? page->loansTab()->model()->rowCount()
                   : tab == LibraryCirculationPage::CatalogueTab ? page->catalogueTab()->model()->rowCount()
                                                                 : page->finesTab()->model()->rowCount();
        };

        QTRY_COMPARE(list->state(), ListStateView::State::Failed);
        QCOMPARE(list->shownPage(), list->failedPage());
        // Not reached only when it was not: a server that answered 500 is said to have answered.
        const QString said = list->failedPage()->message();
        if (stopped) {
            QVERIFY2(said.startsWith("The library server could not be reached."), qPrintable(said));
        } else {
            QVERIFY2(said.startsWith("The library server answered with an error: "), qPrintable(said));
            QVERIFY2(!said.contains("not reached") && !said.contains("could not be reached"),
                     qPrintable(said));
        }
        QVERIFY(!page->banner()->message()); // one failure, one message
        QCOMPARE(shownEmptyText(list), QString());
        // An unknown count is nullopt, not zero: zero would claim that the server had said the
        // list is empty.
        QCOMPARE(list->knownCount(), std::nullopt);
        QPushButton* retry = list->failedPage()->retryButton();
        QVERIFY(retry->isVisible());
        // Maps the button into page coordinates and requires its whole rectangle to lie inside, so
        // Retry can be reached without enlarging the 1024 by 680 window.
        QVERIFY(page->rect().contains(QRect(retry->mapTo(page.get(), QPoint()), retry->size())));
        if (tab == LibraryCirculationPage::LoansTab)
            QVERIFY(!page->loansTab()->exportButton()->isEnabled());

        answer();
        // Counted after the failures and just before the click, because how many requests reached
        // the backend so far depends on how the read failed. One click must add exactly one.
        const int before = f.backend.count("GET", path);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(list->state(), ListStateView::State::Loaded);
        QCOMPARE(f.backend.count("GET", path), before + 1);
        QCOMPARE(list->shownPage(), list->rowsPage());
        // Remembered for the comparison after the second failure. It must be above zero, or "the
        // rows were kept" would hold for an empty table too.
        const int read = rowCount();
        QVERIFY(read > 0);
        QCOMPARE(list->knownCount(), std::optional<int>(read));

        fail();
        if (tab == LibraryCirculationPage::LoansTab)
            page->loansTab()->refreshButton()->click();
        else if (tab == LibraryCirculationPage::CatalogueTab)
            page->catalogueTab()->searchButton()->click();
        else
            page->finesTab()->refreshButton()->click();
        QTRY_COMPARE(list->state(), ListStateView::State::Failed);
        QCOMPARE(rowCount(), read);
        // The state is Failed again, yet the rows page stays in front; the failure page is for a
        // list with nothing to show.
        QCOMPARE(list->shownPage(), list->rowsPage());
        QVERIFY(list->staleNotice()->isVisible());
        // The rows are still there, but their number is no longer vouched for, so the count goes
        // back to unknown.
        QCOMPARE(list->knownCount(), std::nullopt);
    }

    // Covers the file's exact bytes, a second export on the same day and a target that cannot be
    // written.
    void csvExport() {
        LoansFixture f;
        f.backend.on(
            "GET", kIssues,
            FakeResponse::json(200, bytes(Json::array({
                                        loan("1", "Dune, \"Deluxe\"", "-ACC-1", "2025-03-03T05:00:00Z"),
                                    }))));
        auto page = f.openLoans();
        LoansDeskTab* tab = page->loansTab();
        // The date in the name is the pinned day, 3 March 2025.
        const QString path = f.dir.downloadsPath() + "/Library_Active_Loans_20250303.csv";
        tab->exportButton()->click();
        QTRY_COMPARE(snackText(page.get()), QStringLiteral("Exported active loans to sanitized CSV file."));
        // The file opens with the UTF-8 byte order mark. A field holding a comma or a quote is
        // wrapped in quotes with inner quotes doubled, and -ACC-1 gains an apostrophe so that a
        // spreadsheet does not take it for a formula. The status column keeps the server's ISSUED
        // although the table marks this loan overdue, and five hours late counts as 0 days.
        QCOMPARE(readFile(path),
                 QByteArray("\xEF\xBB\xBF"
                            "Issue Number,Book Title,Accession Number,Member Number,Issue Date,"
                            "Due Date,Status,Overdue Days\n"
                            "ISS-1,\"Dune, \"\"Deluxe\"\"\",'-ACC-1,MEM-1,2025-02-20,2025-03-03,ISSUED,0\n"));

        f.backend.on("GET", kIssues,
                     FakeResponse::json(
                         200, bytes(Json::array({loan("2", "Emma", "ACC-2", "2025-03-10T00:00:00Z")}))));
        tab->refreshButton()->click();
        // Export writes the loaded rows, so the new loan has to be in the model before the button
        // is pressed.
        QTRY_COMPARE(tab->model()->rowCount() == 1 ? tab->model()->loan(0).id : QString(),
                     QStringLiteral("2"));
        tab->exportButton()->click();
        QTRY_VERIFY(readFile(path).contains("ISS-2,Emma,ACC-2"));
        QVERIFY(!readFile(path).contains("ISS-1"));
        // The second export replaces the first under the same name, leaving one file in the
        // folder.
        QCOMPARE(QDir(f.dir.downloadsPath()).entryList(QDir::Files),
                 QStringList{"Library_Active_Loans_20250303.csv"});

        // A folder where the file cannot be written.
        QVERIFY(QFile::remove(path));
        // A directory under the export's own name makes the write fail. The file had to be removed
        // first, since a directory cannot be created where a file stands.
        QVERIFY(QDir().mkpath(path));
        tab->exportButton()->click();
        QTRY_VERIFY(snackText(page.get()).startsWith("Local CSV export failed: "));
        QCOMPARE(SnackBar::current(page.get())->kind(), SnackBar::Kind::Error);
        // After a failed write the button stays usable, so the export can be tried again.
        QVERIFY(tab->exportButton()->isEnabled());
    }

    // Checks the copy cards from the first load, then that Return and the search button each send
    // the trimmed term.
    void catalogueSearchAndCards() {
        DeskFixture f;
        auto page = f.openDesk();
        CatalogueDeskTab* tab = page->catalogueTab();
        page->tabs()->setCurrentIndex(LibraryCirculationPage::CatalogueTab);
        QCOMPARE(f.searches(kCopies, ""), 1); // the first load sends an empty search
        const QModelIndex first = tab->model()->index(0);
        QCOMPARE(first.data().toString(), QStringLiteral("Dune"));
        QCOMPARE(first.data(CopyListModel::DetailRole).toString(),
                 QStringLiteral("Accession: ACC-1 · Barcode: STX-1 · Shelf: Unassigned"));
        QVERIFY(first.data(CopyListModel::AvailableRole).toBool());
        QCOMPARE(tab->model()->index(1).data(CopyListModel::StatusRole).toString(), QStringLiteral("ISSUED"));
        QVERIFY(!tab->model()->index(1).data(CopyListModel::AvailableRole).toBool());

        // Replaced before the search is submitted, so that the empty text can only come from the
        // new answer.
        f.backend.on("GET", kCopies, FakeResponse::json(200, "[]"));
        QTest::keyClicks(tab->searchField(), " dune ");
        QTest::keyClick(tab->searchField(), Qt::Key_Return);
        QTRY_COMPARE(f.searches(kCopies, "dune"), 1);
        QTRY_COMPARE(shownEmptyText(tab->listState()), QStringLiteral("No book copies found."));
        // The field still holds " dune ", so the button repeats the same search and the count for
        // "dune" goes from 1 to 2.
        tab->searchButton()->click();
        QTRY_COMPARE(f.searches(kCopies, "dune"), 2);
    }
};

// Supplies main with an application object and runs the slots. The generated moc source is
// included below because a class with Q_OBJECT that is defined in a .cpp file needs its
// meta-object code compiled in the same unit.
QTEST_MAIN(TestLoansAndCatalogueTabs)
#include "tst_LoansAndCatalogueTabs.moc"
