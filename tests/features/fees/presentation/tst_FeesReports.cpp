/*
 * Drives a real FeesPage over a fake backend and checks its receivables tab, reports tab and
 * exports through what the user sees, what was requested and what was saved. The helpers at the
 * top build JSON answers, which ReportsFixture installs as defaults for the report and list paths.
 * A test replaces an answer, opens the page, acts on it and lets the reads finish before
 * comparing. Answers have to be replaced before the read they are meant for starts, and an
 * assertion made before the reads finish would see a half-loaded page.
 */
#include "core/di/ServiceLocator.h"
#include "core/utils/DisplayText.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/presentation/CollectFeeDialog.h"
#include "features/fees/presentation/CsvPreviewDialog.h"
#include "features/fees/presentation/FeeReceivablesRosterModel.h"
#include "features/fees/presentation/FeeReceivablesTab.h"
#include "features/fees/presentation/FeeReportsTab.h"
#include "features/fees/presentation/FeeRowContent.h"
#include "features/fees/presentation/FeesExportAction.h"
#include "features/fees/presentation/FeesExportSheet.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/presentation/FeesPageParts.h"
#include "features/fees/presentation/ReceiptPrintingService.h"
#include "features/fees/services/FeeReads.h"
#include "features/fees/services/FinancialExportService.h"
#include "features/fees/services/PaymentIntentRegistry.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "features/productivity/presentation/ExportConfirmationDialog.h"
#include "features/productivity/presentation/ExportProgressDialog.h"
#include "features/productivity/services/SecureExportService.h"
#include "support/AnswersTaken.h"
#include "support/BackendPaths.h"
#include "support/EventTurns.h"
#include "support/LaterRequest.h"
#include "support/SignedInFixture.h"
#include "support/ThemeRows.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/widgets/FigureCard.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

// Short names for the paths. The tests use the same name to set an answer and to count the
// requests for it, so the two cannot drift apart.
const QString& kReceivables = backend_path::kFinanceReportsReceivables;
const QString& kSummary = backend_path::kFinanceReportsSummary;
const QString& kCollections = backend_path::kFinanceReportsFeeCollections;
const QString& kExport = backend_path::kReportsExport;

// Wraps a body as a 200 answer. A delay holds the answer back, which lets a test make an older
// read finish after a newer one; a caller may also overwrite the status and keep the good body.
FakeResponse answer(const Json& body, std::chrono::milliseconds delay = 0ms) {
    FakeResponse response = FakeResponse::json(200, QByteArray::fromStdString(body.dump()));
    response.delay = delay;
    return response;
}

// Amounts come as text and as bare numbers on purpose of coverage: both forms have to parse. The
// 31-60 bucket holds 9999.99 so that it would show at once if it slipped into the over-60 sum,
// which is 1000 + 250.5 = 1250.50.
Json receivables(const std::string& outstanding, int count, Json invoices = Json::array()) {
    return Json{{"total_outstanding", outstanding}, {"total_overdue", "800.00"},
                {"total_invoices_count", count},    {"aging_0_30", "200"},
                {"aging_31_60", "9999.99"},         {"aging_61_90", 1000},
                {"aging_over_90", "250.5"},         {"invoices", std::move(invoices)}};
}

// Only the start date and the net vary, as they are enough to tell one answer from another. The
// net is not the difference of the totals given (12800.50 - 6100 would be 6700.50), so a page
// showing 1,500.00 shows the server's own net and not one it worked out.
Json summary(const std::string& start, const std::string& net = "1500.00") {
    return Json{{"start_date", start},
                {"end_date", "2025-03-31"},
                {"total_fee_collection", "12500.5"},
                {"total_other_income", 300},
                {"total_expenses", "4000"},
                {"total_payroll_expenses", "2000"},
                {"total_refunds", "100"},
                {"total_outstanding_receivables", "7000"},
                {"total_inflow", "12800.50"},
                {"total_outflow", "6100"},
                {"net_cash_flow", net}};
}

// The first method has a display name and the second only its code, CHEQUE, so the page has to
// make a readable name for the second by itself. The counts cover singular and plural wording when
// the first is given as 1.
Json collections(const std::string& method, int count) {
    return Json{
        {"method_breakdown", Json::array({Json{{"display_name", method}, {"total", "1000"}, {"count", count}},
                                          Json{{"payment_method", "CHEQUE"}, {"total", 50}, {"count", 2}}})}};
}

// An empty result means that no bar is up, or one without text. Tests use it both to wait for a
// message and to check that none was shown.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}

// The card's figure; "unknown" while it shows a dash.
QString cardValue(FeesPage* page, FeeReceivablesTab::Card card) {
    // A figure without a value turns into a word no amount can equal, so a missing figure is never
    // mistaken for one of zero.
    return page->receivablesTab()->card(card)->figure().value_or(QStringLiteral("unknown"));
}

// A signed-in school over the fake backend whose fee lists are empty and whose reports answer
// as each test sets them; every export service and the cashier's services are registered.
struct ReportsFixture : SignedInFixture {
    // Registration comes before any page is built, because the page and its dialogs look these
    // services up. The lazy ones are made on first use, so their factories run after this
    // constructor has ended.
    ReportsFixture() {
        provide<FeeRemoteRepository>();
        provide<SecureExportService>();
        provide<TransactionOutcomeVerifier>();
        ServiceLocator& locator = ServiceLocator::instance();
        locator.registerLazySingleton<ReceiptPrintingService>(
            [] { return std::make_unique<ReceiptPrintingService>(); });
        locator.registerLazySingleton<FinancialExportService>(
            [] { return std::make_unique<FinancialExportService>(); });
        // The lambda captures this pointer by value, since it runs later, when the constructor's
        // locals are gone. It points into the fixture, so the registry must not be used once the
        // fixture is destroyed.
        SecureStorageService* secure = &storage;
        locator.registerLazySingleton<PaymentIntentRegistry>(
            [secure] { return std::make_unique<PaymentIntentRegistry>(*secure); });
        // Defaults that describe a school with nothing billed and nothing owed. A test that sets
        // the same path again replaces the answer for the reads that follow.
        backend.on("GET", "/api/v1/fees/invoices/", answer(Json::array()));
        backend.on("GET", "/api/v1/fees/payments/", answer(Json::array()));
        backend.on("GET", kReceivables, answer(receivables("0", 0)));
        backend.on("GET", kSummary, answer(summary("2025-03-01")));
        backend.on("GET", kCollections, answer(collections("Cash", 1)));
    }

    // Returns with the reads made on opening already finished, so a test that clears the request
    // log next does not catch stragglers from them. The page gets the fixture's window as its
    // parent and fills it.
    FeesPage* openPage() {
        auto* page = new FeesPage(50ms, window.get());
        page->setGeometry(window->rect());
        page->show();
        settle(page);
        return page;
    }

    // The page with `tab` shown, which reads that tab's report.
    FeesPage* openPageOn(FeesPage::Tab tab) {
        // Settles twice: openPage waits for the lists, and the second wait covers the report that
        // showing the tab asks for. Any special answer for that report must be in place before
        // this call.
        FeesPage* page = openPage();
        page->tabs()->setCurrentIndex(tab);
        settle(page);
        return page;
    }

    // The export sheet, which opens once the reports it counts from have been read.
    FeesExportSheet* openExportSheet(FeesPage* page) const {
        // The sheet may have to wait for reports that were not read yet, so the click alone does
        // not mean it is open. On a timeout the result is null, which is why callers check it with
        // QVERIFY before use.
        QTest::mouseClick(page->exportButton(), Qt::LeftButton);
        FeesExportSheet* sheet = nullptr;
        if (!QTest::qWaitFor([this, &sheet] { return (sheet = openDialog<FeesExportSheet>()) != nullptr; },
                             kLoadedMachineWaitMs))
            return nullptr;
        return sheet;
    }

    // QVERIFY returns from the function it stands in, so a timeout here marks the test as failed
    // but the caller runs on. It also returns at once when nothing is being read; a caller that is
    // not sure its read has begun first waits for the request to be counted.
    static void settle(FeesPage* page) {
        QVERIFY(QTest::qWaitFor(
            [page] {
                // Looks at all of the page's reads and not just those of the visible tab, because
                // a refresh can start several together.
                for (const ReadStatus* read : page->reads().all()) {
                    if (read->isReading())
                        return false;
                }
                return true;
            },
            5000));
    }

    // Null means either that no dialog is open or that the open one is of another type. Asked for
    // OverlayDialog itself, it answers for a dialog of any type, which the export tests use to
    // check that nothing is left open.
    template <typename T> T* openDialog() const {
        return qobject_cast<T*>(OverlayDialog::openDialog(window.get()));
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot named with a _data suffix supplies the rows
// for the test it is named after. Tests that need a page build their own fixture, so answers and
// request counts do not carry over between tests or rows.
class FeesReportsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The receivables report alone can be megabytes: neither report is read before its tab is shown
    // or an export counts from it; once read, a refresh reads it again.
    void reportsAreReadWhenFirstNeeded() {
        ReportsFixture f;
        FeesPage* page = f.openPage();
        // Request counts in a fixed order: receivables, summary, collections. The lists compared
        // below rely on that order.
        const auto reads = [&f] {
            return QList<int>{f.backend.count("GET", kReceivables), f.backend.count("GET", kSummary),
                              f.backend.count("GET", kCollections)};
        };
        QCOMPARE(reads(), (QList<int>{0, 0, 0}));
        page->tabs()->setCurrentIndex(FeesPage::ReceivablesTab);
        f.settle(page);
        QCOMPARE(reads(), (QList<int>{1, 0, 0}));
        // The refresh is pressed from a tab that shows no report. The receivables are read again
        // because they were read once before, giving 2, while the summary and collections stay at
        // 0 because nothing has needed them yet.
        page->tabs()->setCurrentIndex(FeesPage::InvoicesTab);
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        f.settle(page);
        QCOMPARE(reads(), (QList<int>{2, 0, 0}));
        page->tabs()->setCurrentIndex(FeesPage::ReportsTab);
        f.settle(page);
        QCOMPARE(reads(), (QList<int>{2, 1, 1}));

        // A second page starts with no report read, whatever the first one holds. Its list reads
        // end inside openPage, so clearing the log afterwards leaves only what the export sheet
        // asks for.
        FeesPage* fresh = f.openPage();
        f.backend.clearRequests();
        FeesExportSheet* sheet = f.openExportSheet(fresh);
        QVERIFY(sheet);
        QCOMPARE(reads(), (QList<int>{1, 1, 1}));
        // The fourth option takes its period from the summary report, so this text also shows that
        // the sheet opened after that report had arrived.
        QCOMPARE(sheet->optionButton(3)->findChild<QLabel*>("feesExportSubtitle")->text(),
                 QStringLiteral("Period: 01-Mar-2025 to 31-Mar-2025"));
        // Read already: the sheet opens at once and reads nothing more.
        sheet->reject();
        f.backend.clearRequests();
        QVERIFY(f.openExportSheet(fresh));
        QCOMPARE(reads(), (QList<int>{0, 0, 0}));
    }

    // The sheet counts the lists it would export: a good read with none is 0, a list that could
    // not be read is unknown.
    void theExportSheetCountsOnlyWhatWasRead_data() {
        // The texts stand in the order of the sheet's option buttons, since the test uses a text's
        // position as the button number. A dash replaces the number where the list could not be
        // read.
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("counts");
        QTest::newRow("read, none") << 200
                                    << QStringList{"0 invoices matching active filters",
                                                   "0 transactions recorded", "0 overdue / unpaid items"};
        QTest::newRow("answering 500")
            << 500
            << QStringList{"\u2014 invoices matching active filters", "\u2014 transactions recorded",
                           "\u2014 overdue / unpaid items"};
    }
    void theExportSheetCountsOnlyWhatWasRead() {
        QFETCH(int, status);
        QFETCH(QStringList, counts);
        ReportsFixture f;
        // The 200 row keeps the fixture's empty answers. The failing answers have to be set before
        // the page opens, because the page reads its invoices and payments as it opens.
        if (status != 200) {
            for (const QString& path : {QStringLiteral("/api/v1/fees/invoices/"),
                                        QStringLiteral("/api/v1/fees/payments/"), kReceivables})
                f.backend.on("GET", path,
                             FakeResponse::json(status, R"({"detail":"Internal server error"})"));
        }
        FeesPage* page = f.openPage();
        FeesExportSheet* sheet = f.openExportSheet(page);
        QVERIFY(sheet);
        // Covers the first three options, which count lists. The fourth shows a period instead of
        // a count and is checked by other tests.
        for (int row = 0; row < counts.size(); ++row)
            QCOMPARE(sheet->optionButton(row)->findChild<QLabel*>("feesExportSubtitle")->text(),
                     counts.at(row));
    }

    void receivablesTabShowsTheReportAndCollects() {
        ReportsFixture f;
        // No student name is given, so the row's title falls back to "Student". The remaining
        // fields each appear somewhere in the row: number in the title, date and status in the
        // subtitle, balance as the figure.
        Json owed = {{"id", "i1"},
                     {"invoice_number", "INV-7"},
                     {"due_date", "2025-03-05"},
                     {"balance", "1500.00"},
                     {"status", "OVERDUE"}};
        // Holds one invoice and a count of 1, which also checks the singular caption. The total
        // "12500.5" has one decimal and no separator, and the card has to show it as 12,500.50.
        f.backend.on("GET", kReceivables, answer(receivables("12500.5", 1, Json::array({owed}))));
        FeesPage* page = f.openPageOn(FeesPage::ReceivablesTab);
        FeeReceivablesTab* tab = page->receivablesTab();
        // The accessor must hand out the tab that is really inside the tab widget; otherwise the
        // checks below could pass on a widget the user never sees.
        QVERIFY(page->tabs()->widget(FeesPage::ReceivablesTab)->isAncestorOf(tab));
        QCOMPARE(cardValue(page, FeeReceivablesTab::TotalOutstanding), QStringLiteral("PKR 12,500.50"));
        QCOMPARE(tab->card(FeeReceivablesTab::TotalOutstanding)->caption(),
                 QStringLiteral("1 unpaid invoice"));
        QCOMPARE(cardValue(page, FeeReceivablesTab::TotalOverdue), QStringLiteral("PKR 800.00"));
        QCOMPARE(cardValue(page, FeeReceivablesTab::Aging0To30), QStringLiteral("PKR 200.00"));
        // 61-90 and over 90 added in paisa; the 31-60 bucket is not in it.
        QCOMPARE(cardValue(page, FeeReceivablesTab::AgingOver60), QStringLiteral("PKR 1,250.50"));

        // The state view switches between pages for rows, an empty list and a failed read.
        // Checking the page shown proves that the rows are in view and not merely in the model.
        QCOMPARE(tab->rosterState()->shownPage(), tab->rosterState()->rowsPage());
        const auto row = tab->model()->index(0).data(kFeeRowContentRole).value<FeeRowContent>();
        QCOMPARE(row.title, QStringLiteral("INV-7 \u2014 Student"));
        QCOMPARE(row.subtitle, QStringLiteral("Due Date: 05-Mar-2025 \u00B7 Status: Overdue"));
        QCOMPARE(row.figures.first().text, QStringLiteral("PKR 1,500.00"));

        // "Collect" opens the cashier's collection dialog on its invoice.
        page->tabs()->setCurrentIndex(FeesPage::ReceivablesTab);
        f.settle(page);
        QSignalSpy collect(tab, &FeeReceivablesTab::collectRequested);
        // The rectangle is used as viewport coordinates, because the click goes to the list's
        // viewport at its centre. An invalid rectangle would send the click somewhere meaningless,
        // hence the check first.
        const QRect button = tab->buttonRect(0, FeeReceivablesRosterModel::kCollectButton);
        QVERIFY(button.isValid());
        QTest::mouseClick(tab->list()->viewport(), Qt::LeftButton, {}, button.center());
        // Exactly one signal for one click. The dialog is looked up right after it, without
        // waiting, so the page has to open the dialog while it handles the click.
        QCOMPARE(collect.size(), 1);
        auto* collecting = f.openDialog<CollectFeeDialog>();
        QVERIFY(collecting);
        // Checked before the next line dereferences it: a dialog opened without a chosen invoice
        // should fail here and not crash the test run.
        QVERIFY(collecting->selectedInvoice());
        QCOMPARE(collecting->selectedInvoice()->invoiceNumber, QStringLiteral("INV-7"));
        collecting->reject();
        QTRY_VERIFY(!f.openDialog<CollectFeeDialog>());

        // The roster's preview is the receivables sheet of the report shown.
        QTest::mouseClick(tab->exportButton(), Qt::LeftButton);
        auto* preview = f.openDialog<CsvPreviewDialog>();
        QVERIFY(preview);
        QCOMPARE(preview->findChild<QLabel*>("dialogTitle")->text(),
                 QStringLiteral("Export Ready: outstanding_receivables_aging.csv"));
        // The expected text comes from a separate service instance fed with the report the page
        // holds. This ties the preview to the report on screen; the CSV format itself is checked
        // where the files are saved.
        QCOMPARE(preview->textView()->toPlainText(),
                 FinancialExportService().exportReceivablesToCsv(*page->reads().receivables()->value()));
    }

    void failedReceivablesReadsLeaveNoFigureStanding() {
        ReportsFixture f;
        f.backend.on("GET", kReceivables, FakeResponse::json(500, "{}"));
        FeesPage* page = f.openPageOn(FeesPage::ReceivablesTab);
        FeeReceivablesTab* tab = page->receivablesTab();
        // Never read: the figures are unknown and the roster says the read failed, not "nothing owed".
        for (auto card : {FeeReceivablesTab::TotalOutstanding, FeeReceivablesTab::TotalOverdue,
                          FeeReceivablesTab::Aging0To30, FeeReceivablesTab::AgingOver60})
            QCOMPARE(cardValue(page, card), QStringLiteral("unknown"));
        QCOMPARE(tab->card(FeeReceivablesTab::TotalOutstanding)->caption(), QString());
        QCOMPARE(tab->rosterState()->shownPage(), tab->rosterState()->failedPage());
        // The failure kind tells a server that answered with an error from other ways for a read
        // to fail. The export button stays disabled, as there is no report to build a file from.
        QCOMPARE(page->reads().receivables()->failure()->kind, ReadFailureKind::ErrorAnswer);
        QVERIFY(!tab->exportButton()->isEnabled());

        // Its Retry reads again.
        Json owed = {{"id", 7}, {"invoice_number", "INV-7"}, {"balance", 5}};
        // The Retry gets a good answer with a numeric id and balance, where other rows send text.
        // The total "5" has to come out as PKR 5.00.
        f.backend.on("GET", kReceivables, answer(receivables("5", 1, Json::array({owed}))));
        QTest::mouseClick(tab->rosterState()->failedPage()->retryButton(), Qt::LeftButton);
        f.settle(page);
        QCOMPARE(cardValue(page, FeeReceivablesTab::TotalOutstanding), QStringLiteral("PKR 5.00"));
        QCOMPARE(tab->rosterState()->shownPage(), tab->rosterState()->rowsPage());
        QVERIFY(tab->exportButton()->isEnabled());

        // Failed re-reads after a good one: the server may hold other sums by now, so no figure of
        // the last read stays on a card; the roster keeps its rows, marked as not current.
        int reads = 2;
        // Two ways to fail: a 200 whose invoices are an object and not a list, so it cannot be
        // read as a report, and a plain 500. Both must end in the same state. The counter starts
        // at 2 for the read on opening and the Retry.
        for (const FakeResponse& failed :
             {answer(Json{{"invoices", Json{{"a", 1}}}}),
              FakeResponse::json(500, R"({"detail":"A server error occurred."})")}) {
            f.backend.on("GET", kReceivables, failed);
            QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
            ++reads;
            // Waits for the request to be counted before settling. Without this, settle could find
            // nothing in progress and return, and the checks would look at the state from before
            // the refresh.
            QTRY_COMPARE(f.backend.count("GET", kReceivables), reads);
            f.settle(page);
            for (auto card : {FeeReceivablesTab::TotalOutstanding, FeeReceivablesTab::TotalOverdue,
                              FeeReceivablesTab::Aging0To30, FeeReceivablesTab::AgingOver60})
                QCOMPARE(cardValue(page, card), QStringLiteral("unknown"));
            QCOMPARE(tab->card(FeeReceivablesTab::TotalOutstanding)->caption(), QString());
            // The one row from the last good read is still there under the stale notice. The snack
            // bar stays empty because the notice in the tab already tells of the failure.
            QCOMPARE(tab->model()->rowCount(), 1);
            QCOMPARE(tab->rosterState()->shownPage(), tab->rosterState()->rowsPage());
            QVERIFY(tab->rosterState()->staleNotice()->isVisibleTo(page));
            QVERIFY(snackText(page).isEmpty());
        }

        // The next good read brings the figures back.
        f.backend.on("GET", kReceivables, answer(receivables("8", 1, Json::array({owed}))));
        // One good answer is enough to recover: the figures return with the new sum of 8 and the
        // stale notice goes away, with no need to reopen the tab.
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        ++reads;
        QTRY_COMPARE(f.backend.count("GET", kReceivables), reads);
        f.settle(page);
        QCOMPARE(cardValue(page, FeeReceivablesTab::TotalOutstanding), QStringLiteral("PKR 8.00"));
        QVERIFY(!tab->rosterState()->staleNotice()->isVisibleTo(page));
    }

    // A failed reload after a report with nothing owed is no all-clear.
    void aFailedReloadAfterNothingOwedIsNoAllClear() {
        // The default report owes nothing, so the roster starts on its empty page. With no rows to
        // keep, a failed reload has to switch to the failed page; staying on the empty one would
        // claim that nothing is owed.
        ReportsFixture f;
        FeesPage* page = f.openPageOn(FeesPage::ReceivablesTab);
        ListStateView* roster = page->receivablesTab()->rosterState();
        QCOMPARE(roster->shownPage(), roster->emptyPage());
        f.backend.on("GET", kReceivables, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        // Two reads: one on showing the tab and one for the refresh.
        QTRY_COMPARE(f.backend.count("GET", kReceivables), 2);
        f.settle(page);
        QCOMPARE(roster->shownPage(), roster->failedPage());
        QVERIFY(roster->failedPage()->isVisibleTo(page));
    }

    // A report that names no start or end shows no dangling "to".
    void thePeriodNamesOnlyWhatTheReportGives_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("shown");
        QTest::newRow("both") << "2025-03-01"
                              << "2025-03-31"
                              << "Period: 01-Mar-2025 to 31-Mar-2025";
        QTest::newRow("start only") << "2025-03-01"
                                    << ""
                                    << "Period: from 01-Mar-2025";
        QTest::newRow("end only") << ""
                                  << "2025-03-31"
                                  << "Period: until 31-Mar-2025";
        // With neither date the result is wholly empty, without even the "Period:" prefix, so the
        // label takes no text at all.
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }

    void thePeriodNamesOnlyWhatTheReportGives() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, shown);
        // Calls the free function directly, so this test needs neither a page nor a backend.
        QCOMPARE(feesparts::periodText(start, end), shown);
    }

    void reportsTabShowsTheChosenPeriod() {
        ReportsFixture f;
        FeesPage* page = f.openPageOn(FeesPage::ReportsTab);
        FeeReportsTab* tab = page->reportsTab();
        QCOMPARE(tab->periodBox()->currentText(), QStringLiteral("This Month"));
        // The preset sent is checked beside the text in the box, because the two are separate: the
        // user reads "This Month" while the server is asked for THIS_MONTH.
        QCOMPARE(f.backend.requestsTo("GET", kSummary).first().queryValue("preset"),
                 QStringLiteral("THIS_MONTH"));
        QCOMPARE(tab->periodLabel()->text(), QStringLiteral("Period: 01-Mar-2025 to 31-Mar-2025"));
        // Statement rows are looked up by their label, colon included, so changing a label on the
        // page breaks these lookups.
        QCOMPARE(tab->statementValue("Fee Collections:"), QStringLiteral("PKR 12,500.50"));
        QCOMPARE(tab->statementValue("Total Outflow:"), QStringLiteral("PKR 6,100.00"));
        QCOMPARE(tab->netLabel()->text(), QStringLiteral("PKR 1,500.00"));
        QVERIFY(tab->netShownAsGain());
        // A tile reads as name, total and count joined by bars. "Cheque" is made from the code
        // CHEQUE, as that entry has no display name, and the count of 1 gives "transaction"
        // without an s.
        QCOMPARE(tab->tileTexts(),
                 (QStringList{"Cash|PKR 1,000.00|1 transaction", "Cheque|PKR 50.00|2 transactions"}));

        // "Today": both reads carry the preset, the summary first, then a loss shows red.
        f.backend.on("GET", kSummary, answer(summary("2025-03-09", "-0.01")));
        // A day without collections, as the server reports one.
        f.backend.on(
            "GET", kCollections,
            answer(
                Json{{"total_collected", "0.00"}, {"total_count", 0}, {"method_breakdown", Json::array()}}));
        // The new answers are not read yet: the log is cleared around settling on the same tab, so
        // that only the reads caused by the change of period remain in it.
        f.backend.clearRequests();
        page->tabs()->setCurrentIndex(FeesPage::ReportsTab);
        f.settle(page);
        f.backend.clearRequests();
        // Home moves a focused combo box to its first entry, "Today", so the change goes through
        // the box the way a user's would and not through a direct call.
        tab->periodBox()->setFocus();
        QTest::keyClick(tab->periodBox(), Qt::Key_Home);
        f.settle(page);
        QCOMPARE(page->reads().reportPreset(), QStringLiteral("TODAY"));
        // Takes the whole log and not one path's share of it, so the size of 2 also proves that
        // changing the period reads no list and no receivables.
        const QList<RecordedRequest> reads = f.backend.requests();
        QCOMPARE(reads.size(), 2);
        QCOMPARE(reads.at(0).path, kSummary);
        QCOMPARE(reads.at(1).path, kCollections);
        for (const RecordedRequest& read : reads)
            QCOMPARE(read.queryValue("preset"), QStringLiteral("TODAY"));
        // One paisa below zero must show as a loss: the minus stands before the currency, and the
        // sum is not rounded away to 0.00.
        QCOMPARE(tab->netLabel()->text(), QStringLiteral("-PKR 0.01"));
        QVERIFY(!tab->netShownAsGain());
        // A day without collections gives no tiles but a visible note, so an empty area cannot be
        // taken for figures still missing.
        QVERIFY(tab->tileTexts().isEmpty());
        QVERIFY(tab->noCollectionsLabel()->isVisibleTo(tab));
    }

    // Each theme: a payment-method tile is framed by the theme's card border and its figures read
    // on the page's ground.
    void methodTilesFollowTheTheme_data() { addThemeRows(); }
    void methodTilesFollowTheTheme() {
        QFETCH(bool, dark);
        // Declared before the fixture on purpose. The widgets are then built under the chosen
        // theme, and since locals are destroyed in reverse order, they are gone before the theme
        // scope ends.
        const ThemeScope themed(dark);
        ReportsFixture f;
        FeesPage* page = f.openPageOn(FeesPage::ReportsTab);
        const QList<QFrame*> tiles =
            page->reportsTab()->findChildren<QFrame*>(QStringLiteral("feeMethodTile"));
        QCOMPARE(tiles.size(), 2);
        QFrame* tile = tiles.first();
        // The tile is drawn to an image because the border and ground are judged as painted,
        // whatever the style sheet or palette says they should be.
        const QImage shot = tile->grab().toImage();
        const ThemeColors& theme = AppTheme::current();
        // The left edge midway down is straight border, clear of the rounded corners.
        const QColor edge = shot.pixelColor(0, shot.height() / 2);
        // Compares by contrast and not for equal colours, which leaves room for small rounding
        // differences in drawing.
        QVERIFY2(readableink::contrast(edge, theme.divider) < 1.1,
                 qPrintable(QStringLiteral("border %1, theme's %2").arg(edge.name(), theme.divider.name())));
        // The ground inside the tile's right margin, where no text reaches.
        const QColor ground = shot.pixelColor(shot.width() - 4, shot.height() / 2);
        for (const char* name : {"tileName", "tileTotal", "tileCount"}) {
            const QLabel* label = tile->findChild<QLabel*>(QString::fromLatin1(name));
            // The ink comes from the label's palette and not from the image, since the edges of
            // drawn letters are blended with the ground and no single pixel is sure to hold the
            // full colour.
            const QColor ink = label->palette().color(label->foregroundRole());
            QVERIFY2(readableink::contrast(ink, ground) >= 4.5,
                     qPrintable(QStringLiteral("%1: %2 on %3").arg(name, ink.name(), ground.name())));
        }
    }

    void reportsAreStoredTogetherOrNotAtAll_data() {
        // An empty collections body stands for a 500 answer. Where the summary is refused, the
        // expected number of collections reads is 0: the summary is read first, and its failure
        // ends the pair before the second request.
        QTest::addColumn<int>("summaryStatus");
        QTest::addColumn<QByteArray>("collectionsBody");
        QTest::addColumn<int>("collectionsReads");
        QTest::newRow("collections refused") << 200 << QByteArray() << 1;
        // A 200 whose breakdown is a string and not a list, so the request succeeds and the
        // parsing fails.
        QTest::newRow("collections malformed") << 200 << QByteArray("{\"daily_breakdown\":\"x\"}") << 1;
        QTest::newRow("summary refused") << 500 << QByteArray("{}") << 0;
    }
    void reportsAreStoredTogetherOrNotAtAll() {
        QFETCH(int, summaryStatus);
        QFETCH(QByteArray, collectionsBody);
        QFETCH(int, collectionsReads);
        ReportsFixture f;
        FeesPage* page = f.openPageOn(FeesPage::ReportsTab);
        // A different start date and a loss, so that a summary stored without its collections
        // would be noticed at once. Only the status is overwritten for the refused row; the body
        // stays well formed.
        FakeResponse newSummary = answer(summary("2025-01-01", "-5"));
        newSummary.status = summaryStatus;
        f.backend.on("GET", kSummary, newSummary);
        f.backend.on("GET", kCollections,
                     collectionsBody.isEmpty() ? FakeResponse::json(500, "{}")
                                               : FakeResponse::json(200, collectionsBody));
        f.backend.clearRequests();
        // Set on the reads object and not through the combo box, yet the box is expected to say
        // "This Year" at the end. That shows the box following the chosen preset.
        page->reads().choosePreset(QStringLiteral("THIS_YEAR"));
        f.settle(page);
        QCOMPARE(f.backend.count("GET", kCollections), collectionsReads);
        // Both halves are still those of the first read: a March start date and two methods. In
        // the rows where the new summary did arrive, it was held back because its collections
        // failed.
        const FeeReportsRead& kept = *page->reads().reports()->value();
        QCOMPARE(kept.summary.startDate, QStringLiteral("2025-03-01"));
        QCOMPARE(kept.collections.methodBreakdown.size(), qsizetype(2));
        // No figure of the month that was read before stands under the period now chosen; the
        // failure is told once, over the statement kept.
        FeeReportsTab* tab = page->reportsTab();
        QVERIFY(tab->reportState()->staleNotice()->isVisibleTo(page));
        QVERIFY(!tab->exportButton()->isEnabled());
        QCOMPARE(tab->periodLabel()->text(), QString());
        QCOMPARE(tab->statementValue("Fee Collections:"), display::kUnknown.toString());
        QCOMPARE(tab->netLabel()->text(), display::kUnknown.toString());
        QCOMPARE(tab->tileTexts(), QStringList());
        // The note that would say there were no collections shows the unknown mark instead,
        // because after a failed read nobody knows whether there were any.
        QCOMPARE(tab->noCollectionsLabel()->text(), display::kUnknown.toString());
        // The period stays as chosen, though its figures did not load.
        QCOMPARE(page->reads().reportPreset(), QStringLiteral("THIS_YEAR"));
        QCOMPARE(page->reportsTab()->periodBox()->currentText(), QStringLiteral("This Year"));
    }

    void olderAnswersNeverReplaceNewerOnes_data() {
        QTest::addColumn<bool>("reports");
        QTest::newRow("reports of an earlier period") << true;
        QTest::newRow("receivables of an earlier refresh") << false;
    }
    void olderAnswersNeverReplaceNewerOnes() {
        QFETCH(bool, reports);
        ReportsFixture f;
        FeesPage* page = f.openPageOn(reports ? FeesPage::ReportsTab : FeesPage::ReceivablesTab);
        const QString path = reports ? kSummary : kReceivables;
        // The answer is worked out per request. Arrivals are counted from 0, and number 0 was the
        // read on opening, so number 1 is the older one and waits 600 ms while number 2 is
        // answered at once and overtakes it.
        f.backend.on("GET", path, [reports](const RecordedRequest& request) {
            // The page read the path once as it opened: the older of the two reads is the second.
            const bool older = request.arrival == 1;
            if (reports)
                return answer(summary(older ? "OLD" : "NEW"), older ? 600ms : 0ms);
            return answer(receivables(older ? "1" : "2", 0), older ? 600ms : 0ms);
        });
        // Records a value on each change that leaves the read current. A final check alone would
        // miss an older answer that showed briefly and was then replaced; here it would leave an
        // extra entry.
        QStringList shown;
        QObject::connect(page->reads().reports(), &ReadStatus::changed, page, [page, &shown] {
            if (page->reads().reports()->isCurrent())
                shown << page->reads().reports()->value()->summary.startDate;
        });
        QObject::connect(page->reads().receivables(), &ReadStatus::changed, page, [page, &shown] {
            if (page->reads().receivables()->isCurrent())
                shown << page->reads().receivables()->value()->totalOutstanding.format();
        });
        // Built after the page has opened, so it does not count the opening answer. That is why
        // the count of requests made so far, 1, is taken off later: 3 - 1 leaves two answers to
        // wait for.
        const AnswersTaken taken(f.client);
        const int asked = f.backend.count("GET", path);
        if (reports) {
            page->reads().choosePreset(QStringLiteral("TODAY"));
            // The first request must have reached the backend before the second is made. Otherwise
            // the order of arrival, which decides the one to be delayed, would not be certain.
            QTRY_COMPARE(f.backend.count("GET", path), 2);
            page->reads().choosePreset(QStringLiteral("THIS_WEEK"));
        } else {
            page->reads().readReceivables();
            QTRY_COMPARE(f.backend.count("GET", path), 2);
            page->reads().readReceivables();
        }
        QTRY_COMPARE(f.backend.count("GET", path), 3);
        // Settling may end as soon as the newer answer is in, while the older is still on its way.
        // The wait that follows is what gives the late answer its chance to do harm.
        f.settle(page);
        // The older answers are in too.
        QTRY_VERIFY_WITH_TIMEOUT(taken.to(path) >= f.backend.count("GET", path) - asked,
                                 kLoadedMachineWaitMs);
        // An answer taken by the client may still have events queued for the page. They have to be
        // delivered before the comparison, or a wrong update could come just after it.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(shown, QStringList{reports ? "NEW" : "2.00"});
        // "NEW" is no date, and the label shows such text as it came. This makes the source of the
        // figures plain to see on the page too.
        if (reports)
            QCOMPARE(page->reportsTab()->periodLabel()->text(), QStringLiteral("Period: NEW to 31-Mar-2025"));
        else
            QCOMPARE(cardValue(page, FeeReceivablesTab::TotalOutstanding), QStringLiteral("PKR 2.00"));
    }

    // The statement's preview holds the statement read; one never read is no statement of zeros.
    void statementPreviewCopiesAndCloses() {
        ReportsFixture f;
        f.backend.on("GET", kSummary, FakeResponse::json(500, "{}"));
        FeesPage* page = f.openPage();
        page->tabs()->setCurrentIndex(FeesPage::ReportsTab);
        f.settle(page);
        // With the summary failed there is no statement at all, so the preview cannot be opened.
        // The Retry further down loads one and makes the button usable.
        QVERIFY(!page->reportsTab()->exportButton()->isEnabled());
        f.backend.on("GET", kSummary, answer(summary("2025-03-01")));
        QTest::mouseClick(page->reportsTab()->reportState()->failedPage()->retryButton(), Qt::LeftButton);
        f.settle(page);
        QTest::mouseClick(page->reportsTab()->exportButton(), Qt::LeftButton);
        // A QPointer turns null when its object is deleted, so the last check can prove that Done
        // destroys the dialog. A plain pointer would be left dangling.
        QPointer<CsvPreviewDialog> preview = f.openDialog<CsvPreviewDialog>();
        QVERIFY(preview);
        const QString csv =
            FinancialExportService().exportFinancialSummaryToCsv(page->reads().reports()->value()->summary);
        // The CSV keeps the date as the server sent it, 2025-03-01, and not in the 01-Mar-2025
        // form used on the page.
        QVERIFY(csv.contains(QStringLiteral("Reporting Period Start,2025-03-01\n")));
        QCOMPARE(preview->textView()->toPlainText(), csv);
        QVERIFY(preview->textView()->isReadOnly());
        // Monospaced as drawn: some fixed fonts (Noto Sans Mono) do not flag themselves fixed-pitch.
        const QFont shown = preview->textView()->font();
        QCOMPARE(shown.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        // The narrow "i" and the wide "W" take the same width only in a monospaced font, so this
        // measures the property itself.
        const QFontMetrics metrics(shown);
        QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));

        QTest::mouseClick(preview->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), csv);
        QCOMPARE(snackText(page), QStringLiteral("financial_summary_statement.csv copied to clipboard."));
        // Copying leaves the preview open, and only Done closes it. The deletion may need a few
        // turns of the event loop, hence the retrying check.
        QVERIFY(!preview->isFinished());
        QTest::mouseClick(preview->doneButton(), Qt::LeftButton);
        QTRY_VERIFY(!preview);
    }

    void backendExportReportsTheSavedFile_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("expected");
        // The size is in units of 1024 bytes with one decimal: 12345 / 1024 = 12.06, shown as
        // 12.1, and 1536 / 1024 is exactly 1.5.
        QTest::newRow("12,345 bytes") << 200 << 12345 << "(12.1 KB)";
        QTest::newRow("1,536 bytes") << 200 << 1536 << "(1.5 KB)";
        QTest::newRow("refused") << 403 << 10
                                 << "Access Denied: You are not authorised to export this report. Ask your "
                                    "administrator for export permission.";
    }
    void backendExportReportsTheSavedFile() {
        QFETCH(int, status);
        QFETCH(int, bytes);
        QFETCH(QString, expected);
        ReportsFixture f;
        FeesPage* page = f.openPage();
        // The spaces around the term are there to be trimmed: the export request further down must
        // carry "sara", so the file is filtered by the same search as the list.
        page->reads().searchInvoices(QStringLiteral("  sara "));
        f.settle(page);
        // The header line is 4 bytes, so the filler brings the body to exactly the size in the
        // row. A row needs at least 4 bytes for that to hold.
        FakeResponse file{status, QByteArray("a,b\n") + QByteArray(bytes - 4, 'x'), "text/csv", {}};
        f.backend.on("GET", kExport, file);

        auto* sheet = f.openExportSheet(page);
        QVERIFY(sheet);
        QCOMPARE(sheet->optionButton(3)->findChild<QLabel*>("feesExportSubtitle")->text(),
                 QStringLiteral("Period: 01-Mar-2025 to 31-Mar-2025"));
        QTest::mouseClick(sheet->optionButton(3), Qt::LeftButton);
        auto* confirmation = f.openDialog<ExportConfirmationDialog>();
        QVERIFY(confirmation);
        QTest::mouseClick(confirmation->findChild<QPushButton*>("exportConfirmButton"), Qt::LeftButton);
        QTRY_VERIFY(!snackText(page).isEmpty());
        // Asks for any overlay dialog, so neither the sheet, the confirmation nor a progress
        // dialog may be left open once the message is up.
        QTRY_VERIFY(!f.openDialog<OverlayDialog>());

        const RecordedRequest request = f.backend.requestsTo("GET", kExport).first();
        QCOMPARE(request.queryValue("type"), QStringLiteral("FINANCE"));
        QCOMPARE(request.queryValue("q"), QStringLiteral("sara"));
        // Only the start and the end of the message are compared, because the rest of the file
        // name varies from run to run.
        QVERIFY(snackText(page).endsWith(expected));
        QCOMPARE(SnackBar::current(page)->kind(),
                 status == 200 ? SnackBar::Kind::Success : SnackBar::Kind::Error);
        // A refused export must leave nothing behind in the downloads folder, not even an empty or
        // partial file.
        QCOMPARE(QDir(f.dir.downloadsPath()).entryList(QDir::Files).size(), status == 200 ? 1 : 0);
        if (status == 200)
            QVERIFY(snackText(page).startsWith(QStringLiteral("Export successful: finance_export_")));
    }

    void cancellingTheConfirmationEndsTheExport() {
        ReportsFixture f;
        FeesPage* page = f.openPage();
        FeesExportSheet* sheet = f.openExportSheet(page);
        QVERIFY(sheet);
        QTest::mouseClick(sheet->optionButton(0), Qt::LeftButton);
        auto* confirmation = f.openDialog<ExportConfirmationDialog>();
        QVERIFY(confirmation);
        QCOMPARE(confirmation->findChild<QLabel*>("dialogTitle")->text(),
                 QStringLiteral("Export Fee Invoices & Billing Records"));
        QTest::mouseClick(confirmation->findChild<QPushButton*>("exportCancelButton"), Qt::LeftButton);
        // Counting right after the click could miss a request still on its way. The count is
        // therefore taken against a later request, which gives the check for zero a fixed point to
        // look back from.
        const SentBeforeALaterRequest sentSoFar(f.backend, f.client);
        QVERIFY(!f.openDialog<OverlayDialog>());
        QCOMPARE(sentSoFar.count("GET", kExport), 0);
        QVERIFY(snackText(page).isEmpty());
    }

    // A backend export that throws before it starts (dates out of order) saves the page's own CSV.
    void aThrowingBackendExportFallsBackToTheLocalCsv_data() {
        // The option is the position of the button on the export sheet, and the file name is the
        // one the page uses for its own CSV of that list.
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("invoices") << 0 << "fee_invoices_export.csv";
        QTest::newRow("receivables") << 2 << "outstanding_receivables_aging.csv";
    }
    void aThrowingBackendExportFallsBackToTheLocalCsv() {
        QFETCH(int, option);
        QFETCH(QString, fileName);
        ReportsFixture f;
        // The name holds quotation marks, and the note holds a comma and a line feed. These are
        // the characters that break a CSV cell unless it is quoted and its inner quotes are
        // doubled.
        const Json invoice = {
            {"id", "i1"},      {"invoice_number", "INV-1"}, {"student_name", "Sara \"Sally\" Khan"},
            {"balance", "10"}, {"status", "OVERDUE"},       {"notes", "Paid, partly\nrest in April"}};
        f.backend.on("GET", "/api/v1/fees/invoices/", answer(Json::array({invoice})));
        f.backend.on("GET", kReceivables, answer(receivables("10", 1, Json::array({invoice}))));
        FeesPage* page = f.openPage();
        const QString path = f.dir.downloadsPath() + u'/' + fileName;
        {
            // A file of the same name is already there, so the export has to replace it whole. The
            // inner block closes it before the export starts, which also makes sure its text is
            // written.
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier export");
        }
        // Stands in for the user's choice in the date picker and answers with a range from 10
        // March back to 1 March.
        DateRangePicker::setAnswerSeam([](const DateRangePicker::Options&) {
            return std::optional<DateRange>(DateRange{QDate(2025, 3, 10), QDate(2025, 3, 1)});
        });
        // The seam is static and outlives this test. The guard clears it even when a failing check
        // returns early; without it, later tests would be given the reversed range too.
        const auto resetSeam = qScopeGuard([] { DateRangePicker::setAnswerSeam({}); });

        FeesExportSheet* sheet = f.openExportSheet(page);
        QVERIFY(sheet);
        QTest::mouseClick(sheet->optionButton(option), Qt::LeftButton);
        auto* confirmation = f.openDialog<ExportConfirmationDialog>();
        QVERIFY(confirmation);
        QTest::mouseClick(confirmation->findChild<QPushButton*>("exportDateRangeButton"), Qt::LeftButton);
        // The range must have reached the dialog before the export is confirmed, or the export
        // would start without dates and have no reason to throw.
        QTRY_VERIFY(confirmation->dateRange().has_value());
        QTest::mouseClick(confirmation->findChild<QPushButton*>("exportConfirmButton"), Qt::LeftButton);
        QTRY_VERIFY(!snackText(page).isEmpty());
        // No export request was made, so the success message can only come from the local file.
        QCOMPARE(f.backend.count("GET", kExport), 0);

        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // The file opens with the UTF-8 byte order mark, which spreadsheet programs use to
        // recognise the encoding. Its three bytes are skipped before the text is decoded.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(bytes.mid(3));
        // The size in the message is that of the file on disk, mark included, divided by 1024 and
        // given with one decimal.
        QCOMPARE(snackText(page), QStringLiteral("Export successful: ") + fileName + QStringLiteral(" (") +
                                      QString::number(double(saved.size()) / 1024.0, 'f', 1) +
                                      QStringLiteral(" KB)"));
        // The note with its comma and line feed and the quoted name stay single cells.
        QVERIFY(text.contains(QStringLiteral("\"Sara \"\"Sally\"\" Khan\"")));
        if (option == 0) {
            QVERIFY(text.contains(QStringLiteral(",\"Paid, partly\nrest in April\"\n")));
            QCOMPARE(text.count(u'\n'), 3); // header, one row, and the line feed inside the note
        } else {
            // No empty separator between the summary block and the roster, and one "'" only.
            QVERIFY(text.contains(QStringLiteral("Aging > 90 Days (PKR),250.50\nInvoice Number,")));
            // The apostrophe goes before a cell that opens with a minus sign, so that a
            // spreadsheet takes it as text and not as the start of a formula.
            QVERIFY(text.startsWith(QStringLiteral("'--- EXECUTIVE RECEIVABLES SUMMARY ---\n")));
            QVERIFY(!text.contains(QStringLiteral("\n\n")));
        }
    }
};

// Supplies main, with the application object that widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp; without it the class's meta-object
// code would be missing when linking.
QTEST_MAIN(FeesReportsTest)
#include "tst_FeesReports.moc"
