/*
 * Drives the search dialog with real key and mouse events over a fake backend, then checks the
 * hits, the count text, the body on show and the routes opened. Each test sets the backend's
 * answers, opens the dialog through its own fixture, types, and waits for the finish signal before
 * it looks. The service locator and the navigation handler are shared by the whole program, so the
 * fixture fills them when built and empties them when destroyed. Tests that claim something was
 * not sent or not shown first wait until it would have had its chance.
 */
#include "core/di/ServiceLocator.h"
#include "core/navigation/Navigation.h"
#include "features/productivity/presentation/GlobalSearchDialog.h"
#include "features/productivity/presentation/GlobalSearchHitList.h"
#include "features/productivity/services/RecordSearchReads.h"
#include "support/AnswersTaken.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"
#include "support/EventTurns.h"
#include "support/LaterRequest.h"
#include "support/TestStore.h"
#include "support/TextFit.h"
#include "support/ThemeRows.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
using backend_path::kStaff;
using backend_path::kStudents;
const QString& kInvoices = backend_path::kFeesInvoices;
// The pause between the last key and the search, given to the dialog in open(). Tests that expect
// no further search wait this same length, so both must come from one constant.
constexpr auto kPause = 40ms;

// Builds the bare JSON array the students path answers with. The list starts as "[", so its size
// is over 1 from the second name on and only then a comma goes in: {"A", "B"} gives
// [{"full_name":"A"},{"full_name":"B"}], and no names give []. Names are not escaped, so they must
// hold no quote or backslash.
QByteArray studentNames(const QStringList& names) {
    QByteArray list = "[";
    for (const QString& name : names)
        list += (list.size() > 1 ? "," : "") + QByteArray(R"({"full_name":")") + name.toUtf8() + "\"}";
    return list + "]";
}

// The coordinator over the fake backend and a fresh store, in a fresh service locator, and a window
// to open the dialog over. Staff and invoices answer nothing unless a test says otherwise.
struct SearchFixture : BackendClient {
    // Declared before the database, which is made from it; members are destroyed in reverse, so
    // the keys also outlive the database.
    TestKeyStore keys;
    std::unique_ptr<AppDatabase> database = makeTestDatabase(keys, dir.path());
    QWidget window;
    QStringList routes;

    // With `withCoordinator` false the locator stays empty, which is how a test gets a search that
    // fails without any answer from the backend.
    explicit SearchFixture(bool withCoordinator = true) {
        ServiceLocator& locator = ServiceLocator::instance();
        locator.reset();
        if (withCoordinator) {
            // Plain pointers to the fixture's own members. The factory runs at the first lookup,
            // not here, so the locator must not keep it, or what it made, beyond the fixture's
            // life.
            AppDatabase* store = database.get();
            DioClient* shared = &client;
            locator.registerLazySingleton<GlobalSearchCoordinator>(
                [store, shared] { return std::make_unique<GlobalSearchCoordinator>(*store, *shared); });
        }
        Navigation::setHandler([this](const QString& location) { routes << location; });
        // Students answer a bare array, while staff and invoices wrap theirs in "results". A later
        // on() for the same path takes the place of these defaults.
        backend.on("GET", kStudents, FakeResponse::json(200, "[]"));
        backend.on("GET", kStaff, FakeResponse::json(200, R"({"results":[]})"));
        backend.on("GET", kInvoices, FakeResponse::json(200, R"({"results":[]})"));
        window.resize(1280, 800);
        window.show();
        // Focus needs an active window, and one test checks that the search field has it. A window
        // that does not become active gives a warning here, not a failure, so tests that do not
        // depend on it still run.
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("search window not active");
    }
    // The handler holds `this` and the locator holds pointers to the members. This body runs
    // before the members are destroyed, so both are let go while what they point to is still
    // alive.
    ~SearchFixture() {
        Navigation::setHandler({});
        ServiceLocator::instance().reset();
    }

    // The QPointer turns null if the dialog is deleted, so a test never holds a dangling one.
    QPointer<GlobalSearchDialog> open() {
        return GlobalSearchDialog::open(
            &window, new RecordSearchReads(slIfRegistered<GlobalSearchCoordinator>()), kPause);
    }

    // Types `text` and waits for the search it starts.
    static void type(GlobalSearchDialog& dialog, const QString& text) {
        // wait() counts a signal that arrives after it starts, not an earlier one; the pause
        // before the search leaves time for that. A failed QVERIFY leaves this helper only, so by
        // default the calling test carries on with its next line.
        QSignalSpy finished(&dialog, &GlobalSearchDialog::searchFinished);
        QTest::keyClicks(dialog.searchField(), text);
        // Generous: the suite also runs under the sanitizers, several programs at a time.
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
    }

    static QStringList titles(const GlobalSearchDialog& dialog) {
        QStringList list;
        for (const GlobalSearchResult& hit : dialog.hits()->hits())
            list << hit.title;
        return list;
    }
};
} // namespace

class GlobalSearchDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Before anything is typed the count reads "0 results", not the dash that a failed search
    // shows.
    void opensAtTheTopWithHelp() {
        SearchFixture f;
        auto dialog = f.open();
        QCOMPARE(dialog->panel()->y(), 80);
        QVERIFY(dialog->panel()->height() <= 520);
        QVERIFY(dialog->searchField()->hasFocus());
        QCOMPARE(dialog->currentBody(), dialog->helpBody());
        QCOMPARE(dialog->countText(), QStringLiteral("0 results"));
        QVERIFY(!dialog->clearButton()->isVisible());
    }

    // In the smallest window and in both themes, the palette with long hits, one highlighted, shows
    // every text whole and readable (a long student name gives way to the invoice's balance, which
    // shows whole), and nothing in it scrolls sideways.
    void longHitsShowWholeAndRead_data() { addThemeRows(); }
    void longHitsShowWholeAndRead() {
        QFETCH(bool, dark);
        // Made before the fixture, so the window and the dialog are built in this theme and are
        // gone again before the scope ends.
        const ThemeScope theme(dark);
        SearchFixture f;
        f.window.resize(1024, 680);
        f.backend.on(
            "GET", kStudents,
            FakeResponse::json(200, studentNames({"Muhammad Abdullah Rehman-Siddiqui 1", "Sara Ali"})));
        f.backend.on(
            "GET", kInvoices,
            FakeResponse::json(200, R"({"results":[{"invoice_number":"INV-2026-100001",)"
                                    R"("student_name":"Muhammad Abdullah Rehman-Siddiqui Khan-Durrani 12",)"
                                    R"("balance":1234567.5,"status":"PARTIALLY_PAID"}]})"));
        auto dialog = f.open();
        SearchFixture::type(*dialog, QStringLiteral("sa"));
        QTest::keyClick(dialog->searchField(), Qt::Key_Down);
        // Lets the pending layout and paint work run after the highlight moved, so the texts are
        // measured at their final sizes.
        QCoreApplication::processEvents();
        const QStringList faults = cutTexts(*dialog->panel()) + faintTexts(*dialog->panel());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        for (const QAbstractScrollArea* area : dialog->panel()->findChildren<QAbstractScrollArea*>())
            QVERIFY(!area->horizontalScrollBar()->isVisible());
    }

    // The three letters come well within one pause, so each restarts the wait and a single request
    // goes out, with the text in lower case.
    void threeQuickLettersMakeOneSearch() {
        SearchFixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(200, studentNames({"Sana Ali"})));
        auto dialog = f.open();
        SearchFixture::type(*dialog, QStringLiteral("San"));
        QVERIFY(periodPassed(kPause));
        // A request sent now through the same client has arrived, so an extra search sent earlier
        // would be on the backend's list too. Without this the count of 1 could merely be early.
        QVERIFY(SentBeforeALaterRequest(f.backend, f.client).arrived());
        const auto reads = f.backend.requestsTo("GET", kStudents);
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads[0].queryValue("search"), QStringLiteral("san"));
        QCOMPARE(SearchFixture::titles(*dialog), QStringList{"Sana Ali"});
        QCOMPARE(dialog->currentBody(), dialog->hitList());
        QCOMPARE(dialog->countText(), QStringLiteral("1 result"));
    }

    // Three hits have the indexes 0 to 2: Up from 0 goes to 2, Down from 2 goes to 0, and two more
    // Downs reach 2 again, where Return opens the hit and closes the dialog.
    void theHighlightWraps() {
        SearchFixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(200, studentNames({"One", "Two", "Three"})));
        auto dialog = f.open();
        QLineEdit* field = dialog->searchField();
        QTest::keyClick(field, Qt::Key_Down); // no hits: nothing
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!dialog->isFinished());
        SearchFixture::type(*dialog, QStringLiteral("t")); // no class name holds a "t"
        QCOMPARE(dialog->countText(), QStringLiteral("3 results"));
        QCOMPARE(dialog->hits()->highlight(), 0);
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(dialog->hits()->highlight(), 2);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(dialog->hits()->highlight(), 0);
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(dialog->hits()->highlight(), 2);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(dialog->isFinished());
        QCOMPARE(f.routes, QStringList{"/students"});
    }

    // New hits must put the highlight back on the first. "grade" lists two students and the
    // matching classes, and Down moves to 1; "grade 9" then leaves one hit, so a highlight still
    // at 1 would point past the end and Enter would not reach /classes.
    void enterAfterNewHitsOpensTheFirst() {
        SearchFixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(200, studentNames({"One", "Two"})));
        auto dialog = f.open();
        SearchFixture::type(*dialog, QStringLiteral("grade"));
        QTest::keyClick(dialog->searchField(), Qt::Key_Down);
        QCOMPARE(dialog->hits()->highlight(), 1);
        f.backend.on("GET", kStudents, FakeResponse::json(200, "[]"));
        SearchFixture::type(*dialog, QStringLiteral(" 9"));
        QCOMPARE(SearchFixture::titles(*dialog), QStringList{"Grade 9"});
        QTest::keyClick(dialog->searchField(), Qt::Key_Enter);
        QVERIFY(dialog->isFinished());
        QCOMPARE(f.routes, QStringList{"/classes"});
    }

    void chipsFilterAndToggle() {
        SearchFixture f;
        f.backend.on("GET", kStaff, FakeResponse::json(200, R"({"results":[{"full_name":"Hina Malik"}]})"));
        auto dialog = f.open();
        SearchFixture::type(*dialog, QStringLiteral("hin"));
        // Forgets the requests of the typed search, so the counts below start from the chip
        // clicks.
        f.backend.clearRequests();
        const QList<QPushButton*> chips = dialog->chips();
        QStringList labels;
        for (QPushButton* chip : chips)
            labels << chip->text();
        QCOMPARE(labels, (QStringList{"All", "Students", "Staff", "Classes", "Invoices"}));
        QVERIFY(chips[0]->isChecked());

        // One spy serves both clicks, since each wait() looks for a signal newer than those
        // already recorded.
        QSignalSpy finished(dialog.data(), &GlobalSearchDialog::searchFinished);
        QTest::mouseClick(chips[2], Qt::LeftButton);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(dialog->filter(), std::optional(SearchCategory::staff));
        QVERIFY(chips[2]->isChecked() && !chips[0]->isChecked());
        // One request in all shows that the filter limits what is asked for, not just which hits
        // are listed.
        QCOMPARE(f.backend.requests().size(), 1);
        QCOMPARE(f.backend.requests()[0].path, kStaff);
        QCOMPARE(SearchFixture::titles(*dialog), QStringList{"Hina Malik"});

        QTest::mouseClick(chips[2], Qt::LeftButton); // again: back to all groups
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(dialog->filter(), std::nullopt);
        QVERIFY(chips[0]->isChecked() && !chips[2]->isChecked());
        // Counted over both clicks: the staff search sent nothing to the students path, and the
        // search of all groups sent one.
        QCOMPARE(f.backend.count("GET", kStudents), 1);
    }

    // Nothing is awaited between the click and the checks, so the dialog must empty the field, the
    // hits and the count within the click itself.
    void clearEmptiesAtOnce() {
        SearchFixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(200, studentNames({"One", "Two"})));
        auto dialog = f.open();
        SearchFixture::type(*dialog, QStringLiteral("on"));
        QCOMPARE(dialog->countText(), QStringLiteral("2 results"));
        QVERIFY(dialog->clearButton()->isVisible());
        QTest::mouseClick(dialog->clearButton(), Qt::LeftButton);
        QVERIFY(dialog->searchField()->text().isEmpty());
        QCOMPARE(dialog->hits()->rowCount(), 0);
        QCOMPARE(dialog->currentBody(), dialog->helpBody());
        QCOMPARE(dialog->countText(), QStringLiteral("0 results"));
    }

    // The message repeats the text exactly as typed, with its capital and its trailing space,
    // although the search itself is sent in lower case.
    void noMatchSaysSo() {
        SearchFixture f;
        auto dialog = f.open();
        SearchFixture::type(*dialog, QStringLiteral("Zq "));
        QCOMPARE(dialog->currentBody(), dialog->noMatchLabel()->parentWidget());
        QCOMPARE(dialog->noMatchLabel()->text(), QStringLiteral("No matching records found for \"Zq \""));
        QCOMPARE(dialog->countText(), QStringLiteral("0 results"));
    }

    // An answer to an older text that arrives after the newer one's is dropped.
    void staleAnswersAreDropped() {
        SearchFixture f;
        FakeResponse slow = FakeResponse::json(200, studentNames({"Old Answer"}));
        slow.delay = 500ms;
        f.backend.on("GET", kStudents, slow);
        auto dialog = f.open();
        // Made before the first letter, so that it counts the answers to both searches.
        const AnswersTaken taken(f.client);
        QTest::keyClicks(dialog->searchField(), QStringLiteral("ol"));
        // The request for "ol" must have reached the backend before the answer is changed;
        // otherwise it could get the quick answer and no late one would exist.
        QTRY_COMPARE(f.backend.count("GET", kStudents), 1);
        f.backend.on("GET", kStudents, FakeResponse::json(200, studentNames({"New Answer"})));
        SearchFixture::type(*dialog, QStringLiteral("d"));
        QCOMPARE(SearchFixture::titles(*dialog), QStringList{"New Answer"});
        // The old text's answer is in too.
        QTRY_VERIFY_WITH_TIMEOUT(taken.to(kStudents) >= f.backend.count("GET", kStudents),
                                 kLoadedMachineWaitMs);
        // An answer that has been taken in may still have its handling queued. Once the posted
        // events are delivered, a late answer would have replaced the titles if it were going to.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(SearchFixture::titles(*dialog), QStringList{"New Answer"});
        QVERIFY(!dialog->isLoading());
    }

    // The finish signal comes for a failed search too, or type() would time out here.
    void aFailedSearchSaysSoAndCountsNothing() {
        SearchFixture f(false);
        auto dialog = f.open();
        SearchFixture::type(*dialog, QStringLiteral("x"));
        QVERIFY(!dialog->isLoading());
        QCOMPARE(dialog->currentBody(), dialog->listState()->failedPage());
        QCOMPARE(dialog->listState()->failedPage()->title(), QStringLiteral("The search failed"));
        QVERIFY(!dialog->listState()->failedPage()->message().isEmpty());
        QCOMPARE(dialog->countText(), QStringLiteral("— results")); // no count was read
    }

    // The hits of one text are no answer to another: when the new text's search fails, the old hits
    // are not kept under it as not current.
    void aFailedSearchOfANewTextDropsTheOldHits() {
        SearchFixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(200, studentNames({"Ada Lovelace"})));
        auto dialog = f.open();
        SearchFixture::type(*dialog, QStringLiteral("lov"));
        QCOMPARE(SearchFixture::titles(*dialog), QStringList{"Ada Lovelace"});

        // Only the students path fails while staff and invoices still answer 200, yet the search
        // as a whole counts as failed and lists no partial hits.
        f.backend.on("GET", kStudents, FakeResponse::json(500, R"({"detail":"down"})"));
        SearchFixture::type(*dialog, QStringLiteral("x"));
        QCOMPARE(dialog->currentBody(), dialog->listState()->failedPage());
        QVERIFY(SearchFixture::titles(*dialog).isEmpty());
        QCOMPARE(dialog->countText(), QStringLiteral("— results"));
    }

    // While a new text's search runs, the old text's hits are no answer to it and are not listed.
    void theOldTextsHitsGoWhileANewSearchRuns() {
        SearchFixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(200, studentNames({"Ada Lovelace"})));
        auto dialog = f.open();
        SearchFixture::type(*dialog, QStringLiteral("lov"));
        QCOMPARE(SearchFixture::titles(*dialog), QStringList{"Ada Lovelace"});

        const int gate = f.backend.hold([](const RecordedRequest& r) { return r.path == kStudents; });
        // Typed without type(), which would wait for a finish that cannot come while the gate
        // holds the students request.
        QTest::keyClicks(dialog->searchField(), QStringLiteral("x"));
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        QVERIFY(dialog->isLoading());
        QVERIFY(SearchFixture::titles(*dialog).isEmpty());
        f.backend.release(gate);
        // The search is allowed to end before the fixture goes, so no held request is left behind.
        QTRY_VERIFY(!dialog->isLoading());
    }

    // Escape comes within the pause, before the search for "ab" has started. The test then waits
    // the pause out and sends a later request, so an empty list means that no search was sent, not
    // that it was still on its way.
    void escCloses() {
        SearchFixture f;
        auto dialog = f.open();
        QTest::keyClicks(dialog->searchField(), QStringLiteral("ab"));
        QTest::keyClick(dialog->searchField(), Qt::Key_Escape);
        QVERIFY(dialog->isFinished());
        QVERIFY(periodPassed(kPause));
        QVERIFY(f.routes.isEmpty());
        const SentBeforeALaterRequest sent(f.backend, f.client);
        QVERIFY(sent.arrived());
        QVERIFY(sent.isEmpty()); // the pending search died with the dialog
    }
};

QTEST_MAIN(GlobalSearchDialogTest)
#include "tst_GlobalSearchDialog.moc"
