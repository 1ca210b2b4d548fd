/*
 * Drives the circulation desk through its real page while a fake HTTP backend plays the server. A
 * test typically builds its own DeskFixture, scripts the backend, opens the page, acts through
 * tabs, fields and buttons, and then checks both what the page shows and which requests the
 * backend recorded. Delayed, dropped or held answers fix the order in which reads and writes
 * finish, so races can be replayed. Results that come through the event loop are awaited with the
 * QTRY macros; a plain compare right after an action pins what must hold at that moment. Theme,
 * clock source and picker seam are set through static calls, so scope guards put them back.
 */
#include "DeskFixture.h"
#include "core/utils/Clock.h"
#include "features/library/presentation/CatalogueDeskTab.h"
#include "features/library/presentation/CopyListModel.h"
#include "features/library/presentation/FigureReadNotice.h"
#include "features/library/presentation/IssueDeskTab.h"
#include "features/library/presentation/LibraryCirculationPage.h"
#include "features/library/presentation/LibraryKpiCard.h"
#include "features/library/presentation/LoansDeskTab.h"
#include "features/library/presentation/LoansTableModel.h"
#include "features/library/presentation/ReturnDeskTab.h"
#include "features/library/presentation/StatusBanner.h"
#include "features/library/presentation/SummaryCard.h"
#include "features/platform/presentation/PlatformSwitchDialogs.h"
#include "support/AnswersTaken.h"
#include "support/EventTurns.h"
#include "support/LateAnswer.h"
#include "support/LaterRequest.h"
#include "support/RepaintRecorder.h"
#include "support/RouteAndElsewhere.h"
#include "support/ShownText.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/widgets/DateRangePicker.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/OverlayDialog.h"
#include "ui/widgets/SnackBar.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <mutex>

using namespace std::chrono_literals;

namespace {
// Types `code` and the main Enter into the desk's window as a scanner does, key by key.
void scan(QWidget* window, const QString& code) {
    // Keys go to the QWindow, not to a chosen widget, so focus decides where they land, as with a
    // real scanner. windowHandle() is null until the widget has a native window, so the window
    // must be shown before a scan. Codes have to stay within Latin-1, as toLatin1() gives 0 for
    // any other character.
    for (const QChar c : code)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
}

// Gives an empty string when no bar is current for the anchor, so a failed check prints a text
// mismatch instead of following a null pointer, and a test can wait for "not empty" as the sign
// that some message has come.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}

// Folds "no message" into an empty string for text comparisons. Tests that must prove the banner
// has nothing to say ask message() itself, where the two cases stay apart.
QString bannerText(LibraryCirculationPage& page) {
    return page.banner()->message().value_or(QString());
}

// The text of the issue desk's "(N days)" label as shown.
QString shownDays(IssueDeskTab& desk) {
    // The label is found by its ending, so the result is what the widget displays and not what the
    // tab reports through daysLabelText(). "(14 days)" matches; a singular "(1 day)" would not,
    // and would give the empty result below.
    for (const QLabel* label : desk.findChildren<QLabel*>()) {
        if (label->text().endsWith(QStringLiteral(" days)")))
            return label->text();
    }
    return {};
}

// Starts both lookups without waiting in between, then waits for the two selections and for the
// confirm button. The button belongs in the condition because it is off while a lookup runs, and
// click() on a disabled button does nothing. Needs a backend that answers ACC-1 and MEM-1.
void selectCopyAndMember(LibraryCirculationPage& page) {
    page.issueTab()->lookupCopy("ACC-1");
    page.issueTab()->lookupMember("MEM-1");
    QVERIFY(QTest::qWaitFor([&page] {
        return page.issueTab()->selectedCopy() && page.issueTab()->selectedMember() &&
               page.issueTab()->confirmButton()->isEnabled();
    }));
}
} // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests; a slot ending in
// _data supplies the rows for the slot of the same name without that ending. Tests that need the
// desk build a fresh fixture, so they don't lean on what an earlier test left behind.
class TestLibraryCirculationPage : public QObject {
    Q_OBJECT
private slots:
    void figuresAndLists() {
        DeskFixture f;
        auto page = f.openDesk();
        // The six cards come from one dashboard answer, so once the first has its figure the
        // others can be read without further waiting.
        QTRY_COMPARE(page->kpiCards().at(0)->value(), std::optional<QString>(QStringLiteral("12,040")));
        QStringList values;
        for (LibraryKpiCard* card : page->kpiCards())
            values << card->value().value_or(QStringLiteral("unknown"));
        // The list follows the order of the cards on the page, with the overdue count at index 3,
        // where figuresFollowTheirRead looks for it again. A card without a figure would appear
        // here as "unknown", so a failure shows which one is missing.
        QCOMPARE(values, (QStringList{"12,040", "80", "40", "3", "57", "PKR 12,346"})); // thousands grouped
        for (LibraryKpiCard* card : page->kpiCards())
            QVERIFY(card->isKnown());
        QVERIFY(page->figuresNotice()->isHidden());
        QCOMPARE(page->catalogueTab()->model()->rowCount(), 2);
        // isVisibleTo() asks whether the banner would show if the page did, so the answer depends
        // on the banner's own state and not on whether the window is on screen.
        QVERIFY(!page->banner()->isVisibleTo(page.get()));
        QCOMPARE(page->tabs()->count(), 5);
        QCOMPARE(page->tabs()->tabText(4), QStringLiteral("Fines && Penalties")); // one ampersand shown
        // Button captions follow the same mnemonic rule as tab texts, where a single ampersand
        // marks a shortcut letter. Comparing through shownText() lets the expected words stand as
        // a reader sees them.
        QCOMPARE(shownText(page->issueTab()->confirmButton()->text()),
                 QStringLiteral("Confirm & Issue Book to Borrower"));
        QCOMPARE(shownText(page->returnTab()->confirmButton()->text()),
                 QStringLiteral("Confirm Book Return & Restock Copy"));
    }

    // A record's status chip keeps its own size beside a title that wraps to several lines in a
    // narrow card, instead of stretching to the title's height.
    void aRecordsChipKeepsItsSizeBesideAWrappedTitle() {
        SummaryCard card(QStringLiteral("menu_book"), QStringLiteral("Scan a book"));
        card.showRecord(QStringLiteral("Principles of Islamic Jurisprudence & Comparative Law, Volume II"),
                        QStringLiteral("AVAILABLE"), true,
                        {{QStringLiteral("Shelf:"), QStringLiteral("B-12")}});
        // At 260 pixels the long title cannot fit on one line. That makes the title taller than
        // the chip beside it, the case in which the chip could be stretched.
        card.resize(260, 220);
        card.show();
        // The layout gives the labels their final sizes when the card is shown, so heights read
        // before this point would say nothing about the chip.
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QLabel* chip = nullptr;
        const QLabel* title = nullptr;
        // The card hands out its badge and title as strings, so the labels are recognised by their
        // text. If either is missing its pointer stays null, and the check after the loop ends the
        // test before it is used.
        for (const QLabel* label : card.findChildren<QLabel*>()) {
            if (label->text() == card.badge())
                chip = label;
            else if (label->text() == card.title())
                title = label;
        }
        QVERIFY(chip && title);
        // Guards the test itself: with a title of one line the chip would keep its size in any
        // case, and the comparison below would prove nothing.
        QVERIFY(title->height() > 2 * chip->sizeHint().height()); // the title wraps
        QCOMPARE(chip->size(), chip->sizeHint());
    }

    // A lookup's message must not move the form under the pointer, and no room is kept for it while
    // there is none; a long one is cut, whole in the tooltip.
    void theBannerMovesNothingUnderThePointer() {
        DeskFixture f;
        auto page = f.openDesk();
        // Positions are mapped into page coordinates because the tabs and the confirm button sit
        // at different depths. A position relative to the direct parent would stay the same even
        // if the whole form moved.
        const QPoint formBefore = page->tabs()->mapTo(page.get(), QPoint());
        QPushButton* confirm = page->issueTab()->confirmButton();
        const QPoint confirmBefore = confirm->mapTo(page.get(), QPoint());
        const int bottomMargin = page->layout()->contentsMargins().bottom();
        // Shows that the tabs reach down to the bottom margin, with no strip set aside for a
        // message. QRect::bottom() is top + height - 1, hence the extra 1: on a page 680 high with
        // a margin of 24, the last row of the tabs would be 655.
        QCOMPARE(page->tabs()->geometry().bottom(), page->height() - bottomMargin - 1);
        page->issueTab()->lookupCopy("ACC-1");
        QTRY_VERIFY(page->banner()->isVisible());
        QCOMPARE(page->tabs()->mapTo(page.get(), QPoint()), formBefore);
        QCOMPARE(confirm->mapTo(page.get(), QPoint()), confirmBefore);
        // A message that fits is shown whole, so it needs no tooltip; the long text below is the
        // opposite case.
        QCOMPARE(page->banner()->shownText(), bannerText(*page));
        QVERIFY(page->banner()->toolTip().isEmpty());

        // Five characters times 200, less the trimmed last space, give 999 characters, far more
        // than the banner has room for.
        const QString longText = QStringLiteral("word ").repeated(200).trimmed();
        page->banner()->setMessage(longText);
        QCOMPARE(page->tabs()->mapTo(page.get(), QPoint()), formBefore);
        // One line break means two lines of text, and the ellipsis at the end of the second tells
        // the reader that something was cut.
        QCOMPARE(page->banner()->shownText().count(QLatin1Char('\n')), 1);
        QVERIFY(page->banner()->shownText().endsWith(QChar(0x2026)));
        // The tooltip with the whole text may sit on a label inside the banner and not on the
        // banner itself, so the labels are searched for it.
        bool carried = false;
        for (const QLabel* label : page->banner()->findChildren<QLabel*>())
            carried = carried || label->toolTip() == longText;
        QVERIFY(carried);
        // Closing the banner must leave the form in place just as showing it did, or a click aimed
        // at a field would miss.
        page->banner()->closeButton()->click();
        QCOMPARE(page->tabs()->mapTo(page.get(), QPoint()), formBefore);
    }

    // The figures are known only after a good read: a first read that fails, and a reload that
    // fails after a good one, show every card as a dash (never the last read's figures) with the
    // failure said once above the tabs; Retry after the server is back shows them again.
    void figuresFollowTheirRead_data() {
        // The two rows differ in reach as well as in wording. With the 500, the dashboard route
        // alone is made to fail; a stopped server fails the loans' read too, which is why the test
        // waits for the loans in that row alone.
        QTest::addColumn<bool>("stopped");
        QTest::newRow("500") << false;
        QTest::newRow("server stopped") << true;
    }
    void figuresFollowTheirRead() {
        QFETCH(bool, stopped);
        DeskFixture f;
        const QString dashboard = QStringLiteral("/api/v1/library/reports/dashboard/");
        const FakeResponse figures = FakeResponse::json(200, R"({"total_copies":12040,"available_copies":80,
            "issued_copies":40,"overdue_issues":3,"active_members":57,"outstanding_fines":"12345.60"})");
        const auto fail = [&] {
            if (stopped)
                f.makeServerUnreachable();
            else
                f.backend.on("GET", dashboard,
                             FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        };
        // Undoes either kind of failure: the client is pointed at the backend's address again, and
        // the dashboard route gets its figures back. Call it before pressing Retry, otherwise the
        // retry meets the same failure.
        const auto answer = [&] {
            f.client.updateBaseUrl(f.backend.url("/api/v1"));
            f.backend.on("GET", dashboard, figures);
        };
        const auto known = [](LibraryCirculationPage& desk) {
            int count = 0;
            for (LibraryKpiCard* card : desk.kpiCards())
                count += card->isKnown() ? 1 : 0;
            return count;
        };
        // Comes before the page is opened, so that the first read is the one that fails and the
        // cards have no earlier figures to fall back on.
        fail();
        auto page = f.openDesk();
        page->resize(1024, 680);
        const QString said = stopped ? QStringLiteral("The library server could not be reached.")
                                     : QStringLiteral("The library server answered with an error: ");
        // Waits for the read's phase and not for the cards: a card is also without a figure before
        // any answer has come, so the count of zero would hold too early and the notice's text
        // might not be there yet.
        QTRY_COMPARE(page->reads()->metrics()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(known(*page), 0);
        QVERIFY2(page->figuresNotice()->text().contains(said), qPrintable(page->figuresNotice()->text()));
        // Said once: the desk's words stand for the general reason, not beside it.
        QCOMPARE(page->figuresNotice()->text().count(QStringLiteral("reached")), stopped ? 1 : 0);
        QVERIFY(!page->banner()->message());
        QPushButton* retry = page->figuresNotice()->retryButton();
        QVERIFY(retry->isVisible());
        // isVisible() stays true for a widget that lies outside its window's area, so the button's
        // rectangle is checked against the page too. The fixed size of 1024 x 680 set above gives
        // this check a definite window.
        QVERIFY(page->rect().contains(QRect(retry->mapTo(page.get(), QPoint()), retry->size())));

        answer();
        QTest::mouseClick(retry, Qt::LeftButton);
        // All six must come back, since one answer fills them; a smaller count would mean that a
        // card missed its figure.
        QTRY_COMPARE(known(*page), 6);
        // With the server stopped the loans failed too: Retry reads them with the figures that count
        // them.
        if (stopped)
            QTRY_COMPARE(page->reads()->loans()->phase(), ReadStatus::Phase::Read);
        QVERIFY(page->figuresNotice()->isHidden());
        QCOMPARE(page->kpiCards().at(3)->value(), std::optional<QString>(QStringLiteral("3")));

        // Second half of the rule: six known figures are on screen when the reload fails, and the
        // count has to drop from six to none. Old numbers left standing would pass for current
        // ones.
        fail();
        page->loadInitialData();
        QTRY_COMPARE(page->reads()->metrics()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(known(*page), 0);
        QVERIFY(page->figuresNotice()->text().contains(said));
        QVERIFY(!page->banner()->message());
    }

    // An answer asked for under the school before a switch never shows its figures under the new
    // one, however late it lands.
    void figuresOfTheOldSchoolNeverLand() {
        DeskFixture f;
        // The answer depends on the school named in the request's header: 222 for t-77 and 111 for
        // any other. The number on the card therefore tells under which school its answer was
        // asked for.
        f.backend.on("GET", "/api/v1/library/reports/dashboard/", [](const RecordedRequest& request) {
            return FakeResponse::json(200, request.header("X-Tenant-ID") == "t-77"
                                               ? R"({"total_copies":222})"
                                               : R"({"total_copies":111})");
        });
        auto page = f.openDesk();
        QTRY_COMPARE(page->kpiCards().at(0)->value(), std::optional<QString>(QStringLiteral("111")));
        // Set after the first figures are in, or the page's opening read would be stuck here. From
        // now on dashboard reads of the old school wait at the gate, while those of t-77 pass.
        const int gate = f.backend.hold([](const RecordedRequest& request) {
            return request.path == "/api/v1/library/reports/dashboard/" &&
                   request.header("X-Tenant-ID") != "t-77";
        });
        // The task is kept, not dropped, because its result is checked at the end. Waiting until
        // the request stands at the gate makes sure that it left under the old school before the
        // switch begins.
        QCoro::Task<bool> older = page->reads()->readMetrics();
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        // As the application's switch does: the tenant is stored, then the session moves to it.
        awaitTask(f.storage.saveAuthTokens(QStringLiteral("token"), QStringLiteral("refresh"),
                                           QStringLiteral("t-77")));
        SwitchTenantRequested change{
            TenantModel(QStringLiteral("t-77"), QStringLiteral("Birch"), QStringLiteral("B"))};
        awaitTask(f.bloc().handle(change));
        // A plain compare, without waiting: the cards must already be empty when the switch has
        // been handled, not just once the new school's answer arrives.
        QCOMPARE(page->kpiCards().at(0)->value(), std::nullopt); // the old school's figures are gone
        QTRY_COMPARE(page->kpiCards().at(0)->value(), std::optional<QString>(QStringLiteral("222")));
        // Released after 222 is on screen, so the older answer is the last to land. Awaiting its
        // task makes sure it has been dealt with before the card is read again; the task's false
        // says that its figures were not taken.
        f.backend.release(gate);
        QVERIFY(!awaitTask(std::move(older)));
        QCOMPARE(page->kpiCards().at(0)->value(), std::optional<QString>(QStringLiteral("222")));
    }

    // Both themes: the badge's text stands out from its ground.
    void theScannerBadgeIsReadable_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theScannerBadgeIsReadable() {
        QFETCH(bool, dark);
        // The theme is applied before the page is built. The guard returns to the light theme even
        // when a failed check leaves the function early, so later tests do not inherit the dark
        // one.
        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        const auto restore = qScopeGuard([] { AppTheme::apply(AppTheme::lightTheme()); });
        DeskFixture f;
        auto page = f.openDesk();
        auto* badge = page->findChild<QLabel*>(QStringLiteral("scannerBadge"));
        QVERIFY(badge);
        // The ground is read from the painted badge, at mid-width and two pixels below the top
        // edge to stay clear of the letters. The ink comes from the palette, since the pixels of
        // smoothed letters are blends of both colours.
        const QImage shot = badge->grab().toImage();
        const QColor ground = shot.pixelColor(shot.width() / 2, 2);
        const QColor ink = badge->palette().color(QPalette::WindowText);
        QVERIFY2(readableink::contrast(ink, ground) >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2").arg(ink.name(), ground.name())));
    }

    // A desk left open counts down to the due date instead of keeping its first count.
    void theDaysLabelFollowsTheClock() {
        // The source holds a reference to this variable, so assigning to it moves the clock. It is
        // declared before the guard and the fixture; locals are destroyed in reverse order, so the
        // page goes first, then the source is removed, and the variable goes last.
        QDateTime now(QDate(2026, 3, 2), QTime(10, 0));
        Clock::setSource([&now] { return now; });
        const auto restore = qScopeGuard([] { Clock::setSource({}); });
        DeskFixture f;
        auto page = f.openDesk();
        // Leaving the tab and coming back is the moment at which the count is expected to be
        // renewed. A minute after opening it still has to read 14: a day that has merely begun is
        // not taken off.
        now = now.addSecs(60);
        page->tabs()->setCurrentIndex(1);
        page->tabs()->setCurrentIndex(0);
        QCOMPARE(shownDays(*page->issueTab()), QStringLiteral("(14 days)"));
        // Three days later the due date itself has not moved, so 14 - 3 leaves 11.
        now = now.addDays(3);
        page->tabs()->setCurrentIndex(1);
        page->tabs()->setCurrentIndex(0);
        QCOMPARE(shownDays(*page->issueTab()), QStringLiteral("(11 days)"));
    }

    // Each failure is said once, where its content would be: the figures' under the figures, each
    // list's in its tab, none of them again in the banner.
    void unreachableServerIsSaidNotShownAsZero() {
        DeskFixture f;
        f.makeServerUnreachable();
        auto page = f.openDesk();
        // An absent value and not "0": a zero would read as a real count, for example that no book
        // is overdue.
        for (LibraryKpiCard* card : page->kpiCards())
            QCOMPARE(card->value(), std::nullopt);
        QVERIFY2(page->figuresNotice()->text().contains("The library server could not be reached."),
                 qPrintable(page->figuresNotice()->text()));
        QVERIFY(!page->banner()->message());
        // A lookup has no place of its own for a failure, so here the banner does speak. It must
        // not say that no copy was found, because the server was never asked successfully.
        page->issueTab()->lookupCopy("ACC-1");
        QTRY_VERIFY(bannerText(*page).startsWith("The library server could not be reached."));
        QVERIFY(!bannerText(*page).contains("No book copy found"));
    }

    // The rows pin how a scanned code finds its field. On the issue desk (tab 0) the prefix
    // decides: "mem" in either case and "STU" go to the member, while "STX" goes to the copy. On
    // tab 1 the code goes to the return field. Tab 3 has no field for a scan, so the code is just
    // announced.
    void scanRouting_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("field"); // the field that gets the code
        QTest::addColumn<QString>("path");  // the lookup it starts
        QTest::newRow("member prefix any case") << 0 << "mem-1"
                                                << "member" << kMembers;
        QTest::newRow("student prefix") << 0 << "STU-101"
                                        << "member" << kMembers;
        QTest::newRow("other letters are a copy") << 0 << "STX-1"
                                                  << "copy" << kCopies;
        QTest::newRow("return tab") << 1 << "ACC-1"
                                    << "return" << kIssues;
        QTest::newRow("catalogue tab: banner only") << 3 << "ACC-1"
                                                    << ""
                                                    << "";
    }
    void scanRouting() {
        QFETCH(int, tab);
        QFETCH(QString, code);
        QFETCH(QString, field);
        QFETCH(QString, path);
        DeskFixture f;
        auto page = f.openDesk();
        page->tabs()->setCurrentIndex(tab);
        // Focus rests on the page itself, so no line edit receives the keys directly and the code
        // can reach a field only through the page's own routing.
        page->setFocus();
        // Forgets the reads made while the page opened, so that what is counted below comes from
        // the scan.
        f.backend.clearRequests();
        scan(page.get(), code);
        QLineEdit* fields[] = {page->issueTab()->memberField(), page->issueTab()->copyField(),
                               page->returnTab()->returnField()};
        const QStringList names = {"member", "copy", "return"};
        // Checks all three fields, not just the target, since a code must not leave traces in the
        // others. With an empty field name no entry matches, so all three have to be empty.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(fields[i]->text(), names[i] == field ? code : QString());
        if (path.isEmpty()) {
            QCOMPARE(bannerText(*page), "Hardware Barcode Scanned: " + code);
            QVERIFY(SentBeforeALaterRequest(f.backend, f.client).isEmpty());
        } else {
            QTRY_COMPARE(f.searches(path, code), 1);
            // The announcement of the scan is a first message that has to give way to the result
            // of the lookup it started.
            QTRY_VERIFY(!bannerText(*page).startsWith("Hardware"));
        }
    }

    // A scan repaints the field it fills, the banner, the copy card and the confirm button (off
    // while the lookup runs), never the rest of the desk below the tabs.
    void aScanRepaintsOnlyWhatItChanges() {
        DeskFixture f;
        auto page = f.openDesk();
        IssueDeskTab* issue = page->issueTab();
        // The first scan fills the same parts as the second. What is recorded later is therefore
        // one record replacing another, without the layout changes that come with a first result.
        scan(page.get(), "ACC-2");
        QTRY_COMPARE(issue->copyCard()->title(), QStringLiteral("Emma"));
        QVERIFY(postedEventsDelivered());
        // Created after pending events are delivered, so repaints left over from opening the page
        // and from the first scan are not charged to the second.
        RepaintRecorder recorder(page.get());

        scan(page.get(), "ACC-1");
        QTRY_COMPARE(issue->copyCard()->title(), QStringLiteral("Dune"));
        QTRY_VERIFY(issue->confirmButton()->isEnabled());
        QVERIFY(postedEventsDelivered()); // anything the answer set off later, such as a layout pass

        const QRegion expected = recorder.areaOf(issue->copyField()) + recorder.areaOf(page->banner()) +
                                 recorder.areaOf(issue->copyCard()) + recorder.areaOf(issue->confirmButton());
        // Subtracting the four expected areas leaves whatever else was painted. A failure prints
        // the size of that remainder, which hints at the widget that was redrawn without need.
        const QRegion elsewhere = recorder.painted() - expected;
        QVERIFY2(elsewhere.isEmpty(), qPrintable(QStringLiteral("also repainted: %1 x %2 px")
                                                     .arg(elsewhere.boundingRect().width())
                                                     .arg(elsewhere.boundingRect().height())));
    }

    void blankScanAndClosedBanner() {
        DeskFixture f;
        auto page = f.openDesk();
        // A scan of blanks alone counts as no scan: nothing is announced.
        page->handleBarcodeScanned("   ");
        QVERIFY(!page->banner()->message());
        page->tabs()->setCurrentIndex(2);
        page->handleBarcodeScanned("X-1");
        // Closing dismisses the current message, not the banner for good. The next scan must bring
        // it back, with the new code in its text.
        page->banner()->closeButton()->click();
        QVERIFY(!page->banner()->isVisibleTo(page.get()));
        page->handleBarcodeScanned("X-2");
        QCOMPARE(bannerText(*page), QStringLiteral("Hardware Barcode Scanned: X-2"));
        QVERIFY(page->banner()->isVisibleTo(page.get()));
    }

    void lookupsTakeExactMatchesOnly() {
        DeskFixture f;
        auto page = f.openDesk();
        IssueDeskTab* desk = page->issueTab();
        // Blanks around the code and its case do not matter: " acc-2 " finds ACC-2, the copy with
        // id 102. That copy is on loan, so it is selected and shown, but as not good and with a
        // warning.
        desk->lookupCopy(" acc-2 ");
        QTRY_VERIFY(desk->selectedCopy());
        QCOMPARE(desk->selectedCopy()->id, QStringLiteral("102"));
        QCOMPARE(desk->copyCard()->badge(), QStringLiteral("ISSUED"));
        QVERIFY(!desk->copyCard()->isGood());
        QCOMPARE(bannerText(*page), QStringLiteral("Warning: Copy \"Emma\" has status ISSUED."));
        // No member is chosen yet and the copy is already on loan, so the press has to end in a
        // message to the librarian.
        desk->confirmButton()->click();
        QCOMPARE(snackText(page.get()),
                 QStringLiteral("Please select both a valid Book Copy and Library Member."));

        // "ACC" begins both ACC-1 and ACC-2 but equals neither. Taking the first near match would
        // lend the wrong book, so the desk reports nothing found and also drops the copy selected
        // before.
        desk->lookupCopy("ACC");
        QTRY_VERIFY(!desk->selectedCopy());
        QVERIFY(!desk->copyCard()->isShowingRecord());
        QCOMPARE(bannerText(*page), QStringLiteral("No book copy found for accession/barcode: ACC"));

        // A suspended member is selected and shown in the same way as a copy on loan: the desk
        // warns and does not hide the record.
        desk->lookupMember("mem-9");
        QTRY_VERIFY(desk->selectedMember());
        QCOMPARE(bannerText(*page), QStringLiteral("Warning: Member MEM-9 status is SUSPENDED."));
        QCOMPARE(desk->memberCard()->value("Max Books Permitted"), QStringLiteral("3 items"));
        QCOMPARE(desk->memberCard()->title(), QStringLiteral("Member: MEM-9")); // the answer names nobody

        // With the copy field emptied, pressing the tab's first push button must not send a
        // request. The number of requests taken before the press is the measure.
        const int before = f.backend.requests().size();
        desk->copyField()->clear();
        QTest::mouseClick(desk->findChildren<QPushButton*>().value(0), Qt::LeftButton);
        QCOMPARE(f.backend.requests().size(), before);
    }

    void staleLookupIsDropped() {
        DeskFixture f;
        // Only the answer for ACC-1 is slowed, by 400 ms, so the lookup started first is the one
        // that ends last.
        f.backend.on("GET", kCopies, [](const RecordedRequest& request) {
            FakeResponse response = FakeResponse::json(200, kCopyList);
            if (request.queryValue("search") == "ACC-1")
                response.delay = 400ms;
            return response;
        });
        auto page = f.openDesk();
        IssueDeskTab* desk = page->issueTab();
        const AnswersTaken taken(f.client);
        desk->lookupCopy("ACC-1");
        // The first search must have reached the server before the second lookup starts; otherwise
        // there might be no older answer that could arrive late.
        QTRY_COMPARE(f.searches(kCopies, "ACC-1"), 1);
        desk->lookupCopy("ACC-2");
        QVERIFY(!desk->confirmButton()->isEnabled());
        QTRY_VERIFY(desk->selectedCopy());
        QCOMPARE(desk->selectedCopy()->id, QStringLiteral("102"));
        // Without this wait the test could end before the slow answer came in and would pass
        // without having tried anything. Once the client has taken it and the posted events have
        // run, the selection must still be 102.
        QTRY_COMPARE_WITH_TIMEOUT(taken.to(kCopies, "search", "ACC-1"), 1,
                                  kLoadedMachineWaitMs); // the older answer too
        QVERIFY(postedEventsDelivered());
        QCOMPARE(desk->selectedCopy()->id, QStringLiteral("102"));
        QVERIFY(desk->confirmButton()->isEnabled());
    }

    // The due day the librarian sees is the day the picker opens on and the day sent, also while
    // the clock's own zone has reached the next day; a day picked is shown and sent as picked.
    void theDueDateIsTheDayShown() {
        // One moment in two zones: 23:30 on 10 December locally is 01:30 on 11 December in the
        // pinned clock's zone, two hours ahead. Fourteen days from the local day give 24 December;
        // counting from the clock's own day would give the 25th.
        const QDateTime here(QDate(2026, 12, 10), QTime(23, 30));
        const PinnedClock clock(here.toOffsetFromUtc(here.offsetFromUtc() + 2 * 3600));
        DeskFixture f;
        auto page = f.openDesk();
        IssueDeskTab* desk = page->issueTab();
        QCOMPARE(desk->dueButton()->text(), QStringLiteral("24-Dec-2026"));
        std::optional<DateRangePicker::Options> opened;
        // Stands in for the picker: it notes the options the desk asked for and answers at once
        // with 31 December. The note is written through a reference, so the guard that removes the
        // seam is declared after it and runs before it is destroyed.
        DateRangePicker::setAnswerSeam([&opened](const DateRangePicker::Options& options) {
            opened = options;
            return std::optional<DateRange>(DateRange{QDate(2026, 12, 31), QDate(2026, 12, 31)});
        });
        const auto noSeam = qScopeGuard([] { DateRangePicker::setAnswerSeam({}); });
        desk->dueButton()->click();
        QTRY_VERIFY(opened);
        // The picker must open on the day the button shows and offer nothing earlier than the
        // local today. It is asked for a single day, so the answer is a range whose two ends are
        // equal.
        QCOMPARE(opened->initial->first, QDate(2026, 12, 24));
        QCOMPARE(opened->firstDate, QDate(2026, 12, 10));
        QVERIFY(opened->singleDay);
        QTRY_COMPARE(desk->dueButton()->text(), QStringLiteral("31-Dec-2026"));

        // The copy and the member are chosen after the day was picked, which also shows that the
        // lookups do not reset it.
        selectCopyAndMember(*page);
        f.backend.on("POST", kIssues, FakeResponse::json(201, R"({"id":4101,"issue_number":"ISS-9"})"));
        desk->confirmButton()->click();
        QTRY_COMPARE(f.backend.count("POST", kIssues), 1);
        QVERIFY2(f.backend.requestsTo("POST", kIssues).first().body.contains(R"("due_date":"2026-12-31")"),
                 f.backend.requestsTo("POST", kIssues).first().body.constData());
    }

    // An issue goes to the school the desk showed when it was pressed: should the stored session
    // already name another school when it leaves, it is refused here and not sent under that school.
    void anIssueLeavesOnlyUnderTheSchoolItWasPressedFor() {
        DeskFixture f;
        auto page = f.openDesk();
        // The order matters: both selections are made under the first school, and then the stored
        // session alone is changed. The running session is not told, so the desk still shows the
        // first school when Confirm is pressed.
        selectCopyAndMember(*page);
        f.backend.on("POST", kIssues, FakeResponse::json(201, R"({"id":4101,"issue_number":"ISS-9"})"));
        awaitTask(f.storage.saveAuthTokens(QStringLiteral("token"), QStringLiteral("refresh"),
                                           QStringLiteral("t-77")));

        page->issueTab()->confirmButton()->click();

        QTRY_COMPARE(snackText(page.get()),
                     QStringLiteral("Error issuing book: The active school changed before the request was "
                                    "sent, so nothing was sent to the server."));
        // The count of zero shows that the refusal was made on this side; an error sent back by
        // the server would have left a recorded request.
        QCOMPARE(f.backend.count("POST", kIssues), 0);
    }

    // The desk lives on while the librarian is elsewhere in the shell and reads again at each visit:
    // with the server away meanwhile, the loans stay, marked as not current.
    void aVisitWhileTheServerIsAwayKeepsTheLoans() {
        DeskFixture f;
        f.backend.on("GET", kIssues, FakeResponse::json(200, R"([{"id":4101,"issue_number":"ISS-41",
            "book_title":"Dune","accession_number":"ACC-1","member_number":"MEM-1"}])"));
        // The page is opened through its route, not by openDesk(), because the test is about
        // leaving it and returning. The QPointer turns null if the page is deleted, so the check
        // after goElsewhere() tells a hidden page from a destroyed one.
        RouteAndElsewhere visit(QStringLiteral("/library"));
        QPointer<LibraryCirculationPage> page =
            qobject_cast<LibraryCirculationPage*>(visit.view.currentPage());
        QVERIFY(page);
        DeskFixture::settle(*page);
        QCOMPARE(page->loansTab()->model()->rowCount(), 1);

        visit.goElsewhere();
        QVERIFY(page && !page->isVisible());
        f.makeServerUnreachable();
        visit.comeBack();
        // The same object must come back. A newly built page would have no loans to keep, and the
        // checks below would then be about something else.
        QCOMPARE(visit.view.currentPage(), page.data());
        QTRY_COMPARE(page->reads()->loans()->phase(), ReadStatus::Phase::Failed);
        QCOMPARE(page->loansTab()->model()->rowCount(), 1);
        QVERIFY(!page->loansTab()->listState()->isCurrent());
        // The list must show its rows and not an error page in their place; isCurrent() being
        // false is what marks those rows as older than this visit.
        QCOMPARE(page->loansTab()->listState()->shownPage(), page->loansTab()->listState()->rowsPage());
    }

    void issueReusesKeyUntilSuccess() {
        DeskFixture f;
        auto page = f.openDesk();
        IssueDeskTab* desk = page->issueTab();
        selectCopyAndMember(*page);
        const QDate due = desk->dueDate().date();
        QCOMPARE(desk->daysLabelText(), QStringLiteral("(14 days)"));

        // Three refused attempts come first, the third with changed notes. After each one the test
        // waits for the button to be enabled again, because a click during the running request
        // would be ignored and the count of posts would fall short.
        f.backend.on("POST", kIssues, FakeResponse::json(400, R"({"detail":"Member limit reached"})"));
        desk->notesField()->setText("first");
        desk->confirmButton()->click();
        QTRY_COMPARE(snackText(page.get()), QStringLiteral("Error issuing book: Member limit reached"));
        QTRY_VERIFY(desk->confirmButton()->isEnabled());
        desk->confirmButton()->click();
        QTRY_COMPARE(f.backend.count("POST", kIssues), 2);
        QTRY_VERIFY(desk->confirmButton()->isEnabled());
        desk->notesField()->setText("changed");
        desk->confirmButton()->click();
        QTRY_COMPARE(f.backend.count("POST", kIssues), 3);
        QTRY_VERIFY(desk->confirmButton()->isEnabled());

        // A day picked for this loan is not the next loan's: the desk goes back to the usual period.
        desk->setDueDay(due.addDays(5));
        f.backend.on(
            "POST", kIssues,
            FakeResponse::json(201, R"({"id":4101,"issue_number":"ISS-7","due_date":"2026-05-02"})"));
        // Cleared just before the confirmed loan. The counts and the list of keys below therefore
        // start with that loan, at index 0, and leave out the three refusals.
        f.backend.clearRequests();
        desk->confirmButton()->click();
        // The day in the message is the one in the server's answer, "2026-05-02", and not the one
        // sent, which was five days after the usual due day.
        QTRY_COMPARE(snackText(page.get()),
                     QStringLiteral("Success: Book issued under ISS-7. Due on 02-May-2026."));
        QCOMPARE(bannerText(*page), QStringLiteral("Loan created successfully."));
        // After a recorded loan the form is empty and back at its usual period, so the next
        // borrower does not inherit a selection, a note or a picked day. The figures are read once
        // more, since the loan has changed them.
        QVERIFY(!desk->selectedCopy() && !desk->selectedMember());
        QVERIFY(desk->notesField()->text().isEmpty());
        QCOMPARE(desk->dueDate().date(), due);
        QCOMPARE(desk->daysLabelText(), QStringLiteral("(14 days)"));
        QTRY_VERIFY(f.backend.count("GET", "/api/v1/library/reports/dashboard/") == 1);

        // The same copy, member and notes are entered again. This is a second loan, so it must not
        // travel under the key of the first, or a server that honours keys would take it for a
        // repeat.
        selectCopyAndMember(*page);
        desk->notesField()->setText("changed");
        desk->confirmButton()->click();
        QTRY_COMPARE(f.backend.count("POST", kIssues), 2);

        QStringList keys;
        for (const RecordedRequest& request : f.backend.requestsTo("POST", kIssues))
            keys << request.header("X-Idempotency-Key");
        QVERIFY(keys[0] != keys[1]); // a new intent after a confirmed loan
    }

    void keysOfFailedAttempts() {
        DeskFixture f;
        auto page = f.openDesk();
        IssueDeskTab* desk = page->issueTab();
        selectCopyAndMember(*page);
        f.backend.on("POST", kIssues, FakeResponse::json(500, "{}"));
        // Two equal attempts and one with other notes. After a 500 the first may have been
        // recorded, so the equal second has to repeat its key; the third asks for something else
        // and needs a new one.
        for (const char* notes : {"a", "a", "b"}) {
            desk->notesField()->setText(notes);
            desk->confirmButton()->click();
            QTRY_VERIFY(desk->confirmButton()->isEnabled());
        }
        QTRY_COMPARE(f.backend.count("POST", kIssues), 3);
        const QList<RecordedRequest> posts = f.backend.requestsTo("POST", kIssues);
        QCOMPARE(posts[0].header("X-Idempotency-Key"), posts[1].header("X-Idempotency-Key"));
        QVERIFY(posts[1].header("X-Idempotency-Key") != posts[2].header("X-Idempotency-Key"));
        // The whole body is compared, so names, order and types are fixed: both ids travel as
        // strings, and the due date as a bare day such as "2026-05-02", without a time.
        QCOMPARE(posts[0].body,
                 QByteArray(R"({"book_copy_id":"101","member_id":"201","notes":"a","due_date":")") +
                     desk->dueDate().toString("yyyy-MM-dd").toUtf8() + "\"}");
    }

    void uncertainIssueReloadsLoans() {
        DeskFixture f;
        auto page = f.openDesk();
        IssueDeskTab* desk = page->issueTab();
        selectCopyAndMember(*page);
        // The status says created, but an empty list holds no loan to show. The desk can claim
        // neither success nor failure.
        f.backend.on("POST", kIssues, FakeResponse::json(201, "[]"));
        f.backend.clearRequests();
        desk->confirmButton()->click();
        QTRY_VERIFY(snackText(page.get())
                        .startsWith("Error issuing book: The server accepted the request, but its answer "
                                    "could not be read."));
        QVERIFY(snackText(page.get()).contains("may have been created"));
        // The loans are read once so that the librarian can see whether the loan is there. The
        // selection stays, so the same loan can be confirmed again.
        QTRY_COMPARE(f.backend.count("GET", kIssues), 1);
        QVERIFY(desk->selectedCopy());
    }

    // Issues and returns by the write rule, against a server that honours keys: "Success" only for
    // a readable answer; a refusal says why; in doubt the desk says so and reloads the loans, and the
    // same confirmation again records nothing twice.
    void deskWritesByTheRule_data() {
        QTest::addColumn<bool>("returning");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("delayMs");
        // Names the branch of the test: "recorded" wants a success message and one applied write,
        // "refused" the server's reason and no applied write, and "doubt" a warning, a reload and
        // a second confirmation that changes nothing.
        QTest::addColumn<QString>("expect");
        const QByteArray record = R"({"id":4101,"issue_number":"ISS-9","due_date":"2026-05-02"})";
        for (const bool returning : {false, true}) {
            const QString kind = returning ? QStringLiteral("return ") : QStringLiteral("issue ");
            // Puts the kind before the row's name, so the issue and return versions of a case can
            // be told apart in the results and picked one by one.
            const auto row = [&kind](const char* name) -> QTestData& {
                return QTest::addRow("%s%s", qPrintable(kind), name);
            };
            row("201 with the record") << returning << 201 << record << false << 0 << "recorded";
            row("400") << returning << 400 << QByteArray(R"({"detail":"Not allowed"})") << false << 0
                       << "refused";
            row("500 after apply") << returning << 500 << QByteArray("{}") << false << 0 << "doubt";
            row("504 after apply") << returning << 504 << QByteArray("{}") << false << 0 << "doubt";
            row("dropped after apply") << returning << 201 << record << true << 0 << "doubt";
            row("time-out after apply")
                << returning << 201 << record << false << int(kPastTheQuickTimeout.count()) << "doubt";
            row("200 not JSON") << returning << 200 << QByteArray("<html>") << false << 0 << "doubt";
            // A return's answer carries nothing the desk shows; an issue's must carry the loan.
            row("201 {}") << returning << 201 << QByteArray("{}") << false << 0
                          << (returning ? "recorded" : "doubt");
            // A loan must carry its issue number; an id alone is no loan the desk can show.
            row("201 id without issue number")
                << returning << 201 << QByteArray(R"({"id":4101,"due_date":"2026-05-02"})") << false << 0
                << (returning ? "recorded" : "doubt");
        }
    }
    void deskWritesByTheRule() {
        QFETCH(bool, returning);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(int, delayMs);
        QFETCH(QString, expect);
        DeskFixture f;
        f.backend.on(
            "GET", kIssues,
            FakeResponse::json(
                200, R"([{"id":4101,"book_copy":101,"book_title":"Dune","accession_number":"ACC-1"}])"));
        // Applies each new key once; a key seen before is answered with the record, as a server
        // that honours keys does.
        struct Ledger {
            std::mutex mutex;
            QStringList applied;
        };
        // Shared, because the handler below copies what it captures: the copy of the pointer keeps
        // the ledger alive for as long as the handler exists, and both sides see the same entries.
        const auto ledger = std::make_shared<Ledger>();
        const QString path = returning ? QStringLiteral("/api/v1/library/issues/4101/return/") : kIssues;
        const QByteArray record = R"({"id":4101,"issue_number":"ISS-9","due_date":"2026-05-02"})";
        f.backend.on("POST", path, [=](const RecordedRequest& request) {
            std::lock_guard lock(ledger->mutex);
            const QString key = request.header("X-Idempotency-Key");
            // A repeated key is answered with the record whatever the row's own status is. That
            // lets the second confirmation succeed in rows whose first answer was a 500, a dropped
            // connection or a page that is not JSON.
            if (ledger->applied.contains(key))
                return FakeResponse::json(201, record);
            // The write is entered before the answer is chosen. Of the rows' statuses only 400
            // leaves the ledger empty; 200, 201, 500 and 504 all count as applied, so a row can
            // fail for the client although the server has done the work.
            if (status < 300 || status >= 500)
                ledger->applied << key;
            if (drop)
                return FakeResponse::dropped();
            FakeResponse answer = FakeResponse::json(status, body);
            answer.delay = std::chrono::milliseconds(delayMs);
            return answer;
        });
        // Used by the time-out row alone. Its answer is delayed past these shorter limits, so the
        // client gives up on a write that is already in the ledger.
        if (delayMs > 0)
            f.client.setTimeouts(quickTimeouts());
        auto page = f.openDesk();
        QPushButton* confirm = nullptr;
        if (returning) {
            page->returnTab()->lookupLoan("ACC-1");
            QTRY_VERIFY_WITH_TIMEOUT(page->returnTab()->selectedIssue(), kLoadedMachineWaitMs);
            confirm = page->returnTab()->confirmButton();
        } else {
            selectCopyAndMember(*page);
            confirm = page->issueTab()->confirmButton();
        }
        // Loan reads made so far by opening the page and by the lookup; the reload is recognised
        // as one more than this.
        const int loanReads = f.backend.count("GET", kIssues);
        // The reload after a return in doubt settles it; held, the warning can be read first.
        const int reloads = returning && expect == "doubt"
                                ? f.backend.hold([](const RecordedRequest& request) {
                                      return request.method == "GET" && request.path == kIssues;
                                  })
                                : -1;
        confirm->click();
        QTRY_VERIFY_WITH_TIMEOUT(!snackText(page.get()).isEmpty(), kLoadedMachineWaitMs);
        const QString said = snackText(page.get());
        // One press, one request: after a failure the client must not send the write again by
        // itself. The repeat is left to the librarian.
        QCOMPARE(f.backend.count("POST", path), 1);
        if (expect == "recorded") {
            QVERIFY2(said.startsWith("Success:"), qPrintable(said));
            QCOMPARE(ledger->applied.size(), 1);
            return;
        }
        QVERIFY2(said.startsWith(returning ? "Error returning book: " : "Error issuing book: "),
                 qPrintable(said));
        if (expect == "refused") {
            // A refusal is certain, so the message gives the server's reason and must not hint
            // that something may have been recorded.
            QVERIFY2(said.contains("Not allowed") && !said.contains("may have been"), qPrintable(said));
            QVERIFY(ledger->applied.isEmpty());
            return;
        }
        QVERIFY2(
            said.contains(returning ? "The return may have been recorded" : "The loan may have been created"),
            qPrintable(said));
        // A read held at the gate is counted when it arrives, so this can be met before the
        // release below.
        QTRY_VERIFY(f.backend.count("GET", kIssues) > loanReads);
        QTRY_COMPARE(ledger->applied.size(), 1);
        if (reloads >= 0) {
            f.backend.release(reloads);
            // Settled by the reload, which still lists the loan: that outcome replaces the warning.
            QTRY_VERIFY2(snackText(page.get()).startsWith("Still on loan: \"Dune\"."),
                         qPrintable(snackText(page.get())));
        }
        // The second confirmation needs a selected loan; if the tab no longer has one, it is
        // looked up again. An issue needs no such step, as its selections remain after a failure
        // in doubt.
        if (returning && !page->returnTab()->selectedIssue()) {
            page->returnTab()->lookupLoan("ACC-1");
            QTRY_VERIFY(page->returnTab()->selectedIssue());
        }
        // Replaces the quick limits with the default ones, so the repeat is not cut short in turn.
        f.client.setTimeouts({});
        QTRY_VERIFY(confirm->isEnabled());
        confirm->click();
        // The outcome of the rule: two requests under one key, and still a single entry in the
        // ledger. With a new key the second press would have been applied as another write.
        QTRY_COMPARE(f.backend.count("POST", path), 2);
        QTRY_VERIFY(snackText(page.get()).startsWith("Success:"));
        const QList<RecordedRequest> posts = f.backend.requestsTo("POST", path);
        QCOMPARE(posts[0].header("X-Idempotency-Key"), posts[1].header("X-Idempotency-Key"));
        QCOMPARE(ledger->applied.size(), 1);
    }

    // A return applied whose answer was lost: the desk reloads, and once the open loans no longer
    // hold the loan its card goes. A return that did not land keeps its card, and confirming again
    // sends it under the same key.
    void aLostReturnIsSettledByTheReload_data() {
        // Decides what the server did before the connection broke. The desk sees the same dropped
        // answer in both rows and has to tell them apart by reading the loans.
        QTest::addColumn<bool>("landed");
        QTest::newRow("landed") << true;
        QTest::newRow("not landed") << false;
    }
    void aLostReturnIsSettledByTheReload() {
        QFETCH(bool, landed);
        DeskFixture f;
        // The server's side of the story. While `returned` is false the loan is listed, and
        // afterwards the list is empty; `answer` turns the return route from dropping the
        // connection to accepting the return.
        struct Shelf {
            std::mutex mutex;
            bool returned = false;
            bool answer = false;
        };
        const auto shelf = std::make_shared<Shelf>();
        const QByteArray loan = R"([{"id":4101,"issue_number":"ISS-41","book_copy":101,"book_title":"Dune",
                                     "accession_number":"ACC-1","member_number":"MEM-1"}])";
        const QString returnPath = QStringLiteral("/api/v1/library/issues/4101/return/");
        f.backend.on("GET", kIssues, [=](const RecordedRequest&) {
            std::lock_guard lock(shelf->mutex);
            return FakeResponse::json(200, shelf->returned ? QByteArray("[]") : loan);
        });
        f.backend.on("POST", returnPath, [=](const RecordedRequest&) {
            std::lock_guard lock(shelf->mutex);
            if (shelf->answer) {
                shelf->returned = true;
                return FakeResponse::json(200, "{}");
            }
            shelf->returned = landed;
            return FakeResponse::dropped();
        });
        auto page = f.openDesk();
        ReturnDeskTab* desk = page->returnTab();
        desk->returnField()->setText(QStringLiteral("ACC-1"));
        desk->lookupLoan(QStringLiteral("ACC-1"));
        QTRY_VERIFY(desk->selectedIssue());
        // Set after the loan has been found, since the lookup needs the loans. Holding the reload
        // keeps its outcome from replacing the warning before the test has read it.
        const int reloads = f.backend.hold([](const RecordedRequest& request) {
            return request.method == "GET" && request.path == kIssues;
        });
        desk->confirmButton()->click();
        QTRY_VERIFY2(snackText(page.get()).contains("The return may have been recorded"),
                     qPrintable(snackText(page.get())));
        f.backend.release(reloads);
        // One outcome, one message: what the reload settled replaces the warning of the doubt.
        if (landed) {
            const QString confirmed = QStringLiteral("Return confirmed: \"Dune\" is no longer on loan.");
            QTRY_VERIFY(!desk->selectedIssue());
            QVERIFY(!desk->loanCard()->isVisibleTo(desk));
            QVERIFY(desk->returnField()->text().isEmpty());
            QCOMPARE(bannerText(*page), confirmed);
            QCOMPARE(snackText(page.get()), confirmed);
            QCOMPARE(SnackBar::current(page.get())->kind(), SnackBar::Kind::Success);
            // Still one post: the return was confirmed by reading the loans, not by sending it
            // again.
            QCOMPARE(f.backend.count("POST", returnPath), 1);
            return;
        }
        const QString stillOnLoan = QStringLiteral("Still on loan: \"Dune\". Confirm again to send the same "
                                                   "return; the server applies it only once.");
        QTRY_COMPARE(bannerText(*page), stillOnLoan);
        QCOMPARE(snackText(page.get()), stillOnLoan);
        QVERIFY(desk->loanCard()->isVisibleTo(desk));
        QCOMPARE(desk->selectedIssue()->id, QStringLiteral("4101"));
        {
            // The block ends the lock before the test waits again. The handlers take the same
            // mutex, so holding it through the wait would keep the server from answering the
            // second return.
            std::lock_guard lock(shelf->mutex);
            shelf->answer = true;
        }
        QTRY_VERIFY(desk->confirmButton()->isEnabled());
        desk->confirmButton()->click();
        QTRY_COMPARE(snackText(page.get()), QStringLiteral("Success: Return recorded for \"Dune\"."));
        const QList<RecordedRequest> posts = f.backend.requestsTo("POST", returnPath);
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[0].header("X-Idempotency-Key"), posts[1].header("X-Idempotency-Key"));
    }

    // A return whose answer was lost, and whose check against the open loans failed too, may have
    // been recorded: the card offers the check again, never the return, until a read tells which.
    // The borrower is named with the member number.
    void aLostReturnUncheckedIsNotOfferedAgain() {
        DeskFixture f;
        const QByteArray loan = R"([{"id":4101,"issue_number":"ISS-41","book_copy":101,"book_title":"Dune",
                                     "accession_number":"ACC-1","member_number":"MEM-1",
                                     "member_name":"Ayesha Khan"}])";
        const QString returnPath = QStringLiteral("/api/v1/library/issues/4101/return/");
        f.backend.on("GET", kIssues, FakeResponse::json(200, loan));
        f.backend.on("POST", returnPath, FakeResponse::dropped());
        auto page = f.openDesk();
        ReturnDeskTab* desk = page->returnTab();
        desk->lookupLoan(QStringLiteral("ACC-1"));
        QTRY_VERIFY(desk->selectedIssue());
        QCOMPARE(desk->borrowerLabel()->text(), QStringLiteral("Ayesha Khan (MEM-1)"));
        // Changed after the lookup and before the return: the loan is already on its card, and the
        // check that follows the lost answer will fail as well.
        f.backend.on("GET", kIssues, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        desk->confirmButton()->click();
        QTRY_VERIFY(snackText(page.get()).contains("The return may have been recorded"));
        QTRY_VERIFY(desk->checkAgainButton()->isVisibleTo(desk) && desk->checkAgainButton()->isEnabled());
        QVERIFY(!desk->confirmButton()->isVisibleTo(desk));
        // Calls the submit directly, past the hidden button. The rule has to hold in the method
        // too, so that no other route to it can send the return while its outcome is unknown.
        desk->submitReturn();
        QCOMPARE(f.backend.count("POST", returnPath), 1);

        // The server is back and still lists the loan: the return did not land and is offered again,
        // under the same key.
        f.backend.on("GET", kIssues, FakeResponse::json(200, loan));
        f.backend.on("POST", returnPath, FakeResponse::json(200, "{}"));
        // Repeats the reading and not the write. The loan is still listed, so the two buttons
        // change places again and the return may be confirmed.
        desk->checkAgainButton()->click();
        QTRY_VERIFY(desk->confirmButton()->isVisibleTo(desk));
        QVERIFY(!desk->checkAgainButton()->isVisibleTo(desk));
        QVERIFY(bannerText(*page).startsWith("Still on loan: \"Dune\"."));
        desk->confirmButton()->click();
        QTRY_COMPARE(snackText(page.get()), QStringLiteral("Success: Return recorded for \"Dune\"."));
        const QList<RecordedRequest> posts = f.backend.requestsTo("POST", returnPath);
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[0].header("X-Idempotency-Key"), posts[1].header("X-Idempotency-Key"));
    }

    void confirmWaitsForLookups() {
        DeskFixture f;
        // The 300 ms delay leaves time to see the button while the lookup is still running.
        f.backend.on("GET", kMembers, [](const RecordedRequest&) {
            FakeResponse response = FakeResponse::json(200, kMemberList);
            response.delay = 300ms;
            return response;
        });
        auto page = f.openDesk();
        IssueDeskTab* desk = page->issueTab();
        desk->lookupMember("MEM-1");
        QVERIFY(!desk->confirmButton()->isEnabled());
        QTRY_VERIFY(desk->selectedMember());
        // Enabled although no copy has been chosen: the button waits for lookups, not for a
        // complete form. An incomplete form is answered with a message when the button is pressed.
        QVERIFY(desk->confirmButton()->isEnabled());
    }

    void returnLookupAndConditionReset() {
        DeskFixture f;
        // The first two loans hold their copy ids as numbers and the third as the text "cx", so
        // matching by copy id is tried with both forms.
        f.backend.on("GET", kIssues, FakeResponse::json(200, R"([
            {"id":4101,"book_copy":101,"book_title":"Dune","accession_number":"ACC-1"},
            {"id":4102,"book_copy":102,"book_title":"Emma","accession_number":"ACC-2"},
            {"id":4103,"book_copy":"cx","book_title":"Odes","accession_number":"ACC-3"}])"));
        auto page = f.openDesk();
        ReturnDeskTab* desk = page->returnTab();
        desk->lookupLoan("acc-2");
        QTRY_COMPARE(desk->selectedIssue() ? desk->selectedIssue()->id : QString(), QStringLiteral("4102"));
        QCOMPARE(bannerText(*page), QStringLiteral("Active loan found for \"Emma\"."));

        desk->conditionBox()->setCurrentIndex(3);
        QCOMPARE(desk->returnCondition(), QStringLiteral("DAMAGED"));
        // No loan contains "STX-1" itself; the code belongs to copy 101, and the loan of copy 101
        // is 4101. Finding another loan also puts the condition back to GOOD, so that damage noted
        // for one book is not recorded against the next.
        desk->lookupLoan("STX-1"); // a barcode: resolved through the copy to its loan
        QTRY_COMPARE(desk->selectedIssue() ? desk->selectedIssue()->id : QString(), QStringLiteral("4101"));
        QCOMPARE(desk->returnCondition(), QStringLiteral("GOOD"));

        desk->lookupLoan("CX"); // the copy id in another case: no match anywhere
        QTRY_VERIFY(!desk->selectedIssue());
        QVERIFY(!desk->loanCard()->isVisibleTo(desk));
        QCOMPARE(bannerText(*page), QStringLiteral("No active loan found for copy: CX"));

        // In its exact spelling the copy id does find the loan: accession numbers are matched in
        // any case, copy ids are not.
        desk->lookupLoan("cx");
        QTRY_VERIFY(desk->selectedIssue());
        desk->conditionBox()->setCurrentIndex(3);
        f.backend.on("POST", "/api/v1/library/issues/4103/return/", FakeResponse::json(200, "{}"));
        desk->confirmButton()->click();
        QTRY_COMPARE(snackText(page.get()), QStringLiteral("Success: Return recorded for \"Odes\"."));
        // The chosen condition travels with the return, and untouched remarks are sent as an empty
        // string, not left out.
        QCOMPARE(f.backend.requestsTo("POST", "/api/v1/library/issues/4103/return/").first().body,
                 QByteArray(R"({"remarks":"","condition_on_return":"DAMAGED"})"));
        QCOMPARE(desk->returnCondition(), QStringLiteral("GOOD"));
        QCOMPARE(bannerText(*page), QStringLiteral("Return processed successfully."));
    }

    void overdueLoanCard() {
        DeskFixture f;
        // Thirty hours are more than one full day and less than two, so the badge reads "1 day" in
        // the singular. Counting changes of date would sometimes give 2, depending on the hour at
        // which the test runs.
        const QString due = QDateTime::currentDateTime().addSecs(-30 * 3600).toString(Qt::ISODate);
        f.backend.on(
            "GET", kIssues,
            FakeResponse::json(200, QByteArray(R"([{"id":4101,"accession_number":"ACC-1","due_date":")") +
                                        due.toUtf8() + "\"}]"));
        auto page = f.openDesk();
        page->returnTab()->lookupLoan("ACC-1");
        QTRY_VERIFY(page->returnTab()->selectedIssue());
        QCOMPARE(page->returnTab()->overdueBadgeText(), QStringLiteral("OVERDUE: 1 day"));
        f.backend.on("POST", "/api/v1/library/issues/4101/return/",
                     FakeResponse::json(409, R"({"detail":"Closed"})"));
        page->returnTab()->confirmButton()->click();
        QTRY_VERIFY(snackText(page.get()).startsWith("Error returning book: "));
        // After a refusal the loan stays selected, so the librarian can see which book the message
        // is about.
        QVERIFY(page->returnTab()->selectedIssue());
    }

    void scanKeepsOtherFieldsText() {
        DeskFixture f;
        auto page = f.openDesk();
        IssueDeskTab* desk = page->issueTab();
        // A field with text, focus and the cursor at its end is where typed keys would go. If the
        // scan were left there, the field would read "OLDMEM-1".
        desk->copyField()->setText("OLD");
        desk->copyField()->setFocus();
        desk->copyField()->end(false);
        f.backend.clearRequests();
        scan(page.get(), "MEM-1");
        QCOMPARE(desk->copyField()->text(), QStringLiteral("OLD"));
        QCOMPARE(desk->memberField()->text(), QStringLiteral("MEM-1"));
        QTRY_VERIFY(desk->selectedMember());
        QCOMPARE(desk->memberCard()->title(), QStringLiteral("Ayesha Khan"));
        QCOMPARE(desk->memberCard()->value("Member #"), QStringLiteral("MEM-1"));
        QCOMPARE(f.searches(kCopies, "OLD"), 0); // the scan's Enter submitted nothing else

        // The same rule for free text: the code goes to the copy field, and the note is left as it
        // was.
        desk->notesField()->setText("handle with care");
        desk->notesField()->setFocus();
        desk->notesField()->end(false);
        scan(page.get(), "STX-2");
        QCOMPARE(desk->notesField()->text(), QStringLiteral("handle with care"));
        QCOMPARE(desk->copyField()->text(), QStringLiteral("STX-2"));

        // Here the focused field is also the target. The new code replaces the old one; appending
        // would give "STX-2STX-1", which matches no copy.
        desk->copyField()->setFocus();
        desk->copyField()->end(false);
        scan(page.get(), "STX-1");
        QCOMPARE(desk->copyField()->text(), QStringLiteral("STX-1"));
        QTRY_COMPARE(f.searches(kCopies, "STX-1"), 1);
    }

    void scannerIgnoresProtectedAndForeignKeys() {
        DeskFixture f;
        auto page = f.openDesk();
        // In a password field the keys must arrive as ordinary typing. Taking them for a scan
        // would remove characters from the password and could show them in the banner.
        auto* secret = new QLineEdit(page.get());
        secret->setEchoMode(QLineEdit::Password);
        secret->show();
        secret->setFocus();
        scan(page.get(), "STX-1");
        QCOMPARE(secret->text(), QStringLiteral("STX-1"));
        QVERIFY(!page->banner()->message());

        // Keys typed into another window of the same application are not meant for the desk, even
        // while the desk is open.
        QWidget other;
        other.show();
        scan(&other, "STX-1");
        QVERIFY(!page->banner()->message());

        // The other window took activation, so the page is made active again first; otherwise the
        // next silence might be due to the window and not to the dialog.
        page->activateWindow();
        page->setFocus();
        auto* sheet = new OverlayDialog(page.get(), 300);
        sheet->open();
        scan(page.get(), "STX-1");
        QVERIFY(!page->banner()->message());
        sheet->reject();
        // The dialog may take a moment to go, and a scan during that time would still be ignored.
        QTRY_VERIFY(!OverlayDialog::openDialog(page.get()));
        // The same code now works. This shows that the silences before came from the password
        // field, the other window and the dialog, not from a code the desk cannot read.
        scan(page.get(), "STX-1");
        QTRY_COMPARE(bannerText(*page), QStringLiteral("Found book copy: \"Dune\" (ACC-1)"));
    }

    void schoolSwitchClearsSelections() {
        DeskFixture f;
        f.backend.on("GET", kMembers, [](const RecordedRequest&) {
            FakeResponse response = FakeResponse::json(200, kMemberList);
            response.delay = 300ms;
            return response;
        });
        auto page = f.openDesk();
        IssueDeskTab* desk = page->issueTab();
        desk->lookupCopy("ACC-1");
        QTRY_VERIFY(desk->selectedCopy());
        // Both counts start just before the member lookup, so the wait further down compares the
        // answers taken with the requests sent since this point.
        const AnswersTaken taken(f.client);
        const int asked = f.backend.count("GET", kMembers);
        desk->lookupMember("MEM-1"); // still under way when the school changes
        SwitchTenantRequested change{
            TenantModel(QStringLiteral("t-77"), QStringLiteral("Birch"), QStringLiteral("B"))};
        awaitTask(f.bloc().handle(change));
        QVERIFY(!desk->selectedCopy());
        QVERIFY(desk->copyField()->text().isEmpty());
        // The member's answer is in (or its read ended with the switch).
        QTRY_VERIFY_WITH_TIMEOUT(taken.to(kMembers) >= f.backend.count("GET", kMembers) - asked,
                                 kLoadedMachineWaitMs);
        QVERIFY(postedEventsDelivered());
        // The late member belongs to the old school and must not be selected under the new one.
        // The abandoned lookup must not leave the confirm button switched off either.
        QVERIFY(!desk->selectedMember());
        QVERIFY(desk->confirmButton()->isEnabled());
        // One read from opening the page and at least one more after the switch, for the new
        // school's figures.
        QTRY_VERIFY(f.backend.count("GET", "/api/v1/library/reports/dashboard/") >= 2);
    }

    // While an issue or a return waits for its answer, a school switch is refused with the write
    // named, and the desk still shows the write's outcome under its own school.
    void aDeskWriteWaitingForItsAnswerHoldsTheSchool_data() {
        QTest::addColumn<bool>("returning");
        QTest::addColumn<QString>("named");
        QTest::newRow("issue") << false << "the issue of \"Dune\" to member MEM-1";
        QTest::newRow("return") << true << "the return of \"Dune\"";
    }
    void aDeskWriteWaitingForItsAnswerHoldsTheSchool() {
        QFETCH(bool, returning);
        QFETCH(QString, named);
        DeskFixture f;
        f.backend.on(
            "GET", kIssues,
            FakeResponse::json(
                200, R"([{"id":4101,"book_copy":101,"book_title":"Dune","accession_number":"ACC-1"}])"));
        const QString path = returning ? QStringLiteral("/api/v1/library/issues/4101/return/") : kIssues;
        f.backend.on(
            "POST", path,
            FakeResponse::json(201, R"({"id":4101,"issue_number":"ISS-9","due_date":"2026-05-02"})"));
        // Holds the write and nothing else, so the page can open and its lookups can run although
        // the gate is already in place.
        const int gate = f.backend.hold([path](const RecordedRequest& request) {
            return request.method == "POST" && request.path == path;
        });
        auto page = f.openDesk();
        if (returning) {
            page->returnTab()->lookupLoan("ACC-1");
            QTRY_VERIFY(page->returnTab()->selectedIssue());
            page->returnTab()->confirmButton()->click();
        } else {
            selectCopyAndMember(*page);
            page->issueTab()->confirmButton()->click();
        }
        // The switch is tried once the write has arrived at the server; before that there would be
        // nothing waiting that could hold it back.
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);

        const bool switched = awaitTask(PlatformSwitchDialogs::switchSchool(
            page.get(), QStringLiteral("B"), QStringLiteral("t-77"), QStringLiteral("Birch")));
        QVERIFY(!switched);
        QCOMPARE(f.bloc().session()->tenant.id, QStringLiteral("t-42"));
        QCOMPARE(snackText(page.get()),
                 QStringLiteral("Could not switch to Birch: %1 is still waiting for the server's answer. "
                                "Aspen School System stays active.")
                     .arg(named));

        f.backend.release(gate);
        QTRY_VERIFY(snackText(page.get()).startsWith("Success:"));
        // The same switch succeeds after the answer is in, so the waiting write was the reason for
        // the refusal.
        QVERIFY(awaitTask(PlatformSwitchDialogs::switchSchool(
            page.get(), QStringLiteral("B"), QStringLiteral("t-77"), QStringLiteral("Birch"))));
    }

    void leavingMidLoadChangesNothing() {
        DeskFixture f;
        f.backend.on("GET", "/api/v1/library/fines/", [](const RecordedRequest&) {
            FakeResponse response = FakeResponse::json(200, "[]");
            response.delay = 300ms;
            return response;
        });
        const AnswersTaken taken(f.client);
        // Owned by the test, so that reset() can destroy it in the middle of its reads. The check
        // on the fines makes sure that a read really is under way at that moment.
        auto page = std::make_unique<LibraryCirculationPage>(&f.hook);
        page->show();
        QVERIFY(page->reads()->fines()->isReading());
        page->issueTab()->lookupCopy("ACC-1");
        page.reset();
        // Every answer asked for is in, or its read ended with the page.
        QTRY_VERIFY_WITH_TIMEOUT(taken.to(QStringLiteral("/api/v1/library/fines/")) >=
                                         f.backend.count("GET", QStringLiteral("/api/v1/library/fines/")) &&
                                     taken.to(kCopies) >= f.backend.count("GET", kCopies),
                                 kLoadedMachineWaitMs);
        QVERIFY(postedEventsDelivered());
        // The page can no longer be asked for its snack bar, so a fresh widget stands in as the
        // anchor. A message shown for one of the abandoned reads would be a trace of a page that
        // has gone.
        QWidget probe;
        QVERIFY(!SnackBar::current(&probe));
    }
};

// Supplies main() with an application object and runs the slots above. The class with Q_OBJECT is
// declared in a source file and not in a header, so its generated moc code has to be included here
// at the end.
QTEST_MAIN(TestLibraryCirculationPage)
#include "tst_LibraryCirculationPage.moc"
