/*
 * Tests the staff page as a user meets it: real widgets in a signed-in window, fed by the fake
 * backend. A test registers an answer, opens the page, waits for its load to finish, then types,
 * clicks or reloads and reads back the visible state, the count text and the list rows. The page
 * shows one state at a time (list, empty, loading or error), and much of the checking is about
 * which one that is. Answers have to be registered before open(), because opening the page starts
 * the read.
 */
#include "features/staff/data/repositories/StaffRemoteRepository.h"
#include "features/staff/domain/StaffDirectoryModel.h"
#include "features/staff/presentation/StaffPage.h"
#include "support/BackendPaths.h"
#include "support/SignedInFixture.h"
#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/OverlayDialog.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
using backend_path::kStaff;

// Three members that differ in form: employee_id or employee_number, joined or separate names,
// department and branch as text, object or id with a name. The second has no designation and the
// third is inactive, which the subtitle and pill checks depend on.
QByteArray staffBody() {
    return R"([
        {"id":1,"employee_id":"EMP-1001","first_name":"Hina","last_name":"Malik","designation":"Senior Mathematics Teacher",
         "department":{"name":"Academics"},"branch":"Main Campus","email":"hina@school.test","phone":"+92 300 1234567"},
        {"id":2,"employee_number":"EMP-1002","full_name":"Omar Qureshi",
         "department":"Sciences","branch":{"name":"Main Campus"}},
        {"id":3,"employee_id":"EMP-1004","first_name":"Bilal","last_name":"Ahmed","designation":"Accountant",
         "department":"Finance & Accounts","branch":2,"branch_name":"City Campus","is_active":false}])";
}

// Reads the choices as the user sees them, including the leading "All ..." entry, so comparisons
// fix both content and order.
QStringList items(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Takes the numbers from the list's own model, so they reflect the current search and filters,
// unlike directory(), which still holds every row.
QStringList shownNumbers(StaffPage& page) {
    QStringList numbers;
    const QAbstractItemModel* rows = page.list()->model();
    for (int row = 0; row < rows->rowCount(); ++row)
        numbers << rows->index(row, 0).data(directoryrow::TitleBadgeRole).toString();
    return numbers;
}

struct StaffFixture : SignedInFixture {
    // The repository has to be provided before a page is opened, which doing it in the constructor
    // guarantees.
    StaffFixture() { provide<StaffRemoteRepository>(); }

    // Returns the page once its first load is over. Tests declare the fixture first, so the page
    // is destroyed before the window it was given.
    std::unique_ptr<StaffPage> open() {
        auto page = std::make_unique<StaffPage>(window.get());
        page->resize(1200, 760);
        page->show();
        // The load may already be over when the spy is attached. Waiting only while isLoading()
        // holds avoids sitting out the full timeout for a signal that has already been sent.
        QSignalSpy loaded(page.get(), &StaffPage::loadFinished);
        if (page->isLoading())
            loaded.wait(kLoadedMachineWaitMs);
        return page;
    }
};
} // namespace

class StaffPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheServersStaffWithChoicesFromTheData() {
        StaffFixture f;
        f.backend.on("GET", kStaff, FakeResponse::json(200, staffBody()));
        auto page = f.open();
        QCOMPARE(page->currentState(), page->list());
        QCOMPARE(page->countText(), QStringLiteral("3 Staff Members"));
        // The entry for no filter comes first and is not sorted in with the others. The remaining
        // entries are sorted, although the server sent Sciences before Finance & Accounts.
        QCOMPARE(items(page->departmentFilter()),
                 (QStringList{"All Departments", "Academics", "Finance & Accounts", "Sciences"}));
        QCOMPARE(items(page->branchFilter()), (QStringList{"All Branches", "City Campus", "Main Campus"}));
        const QModelIndex last = page->list()->model()->index(2, 0);
        QCOMPARE(last.data(directoryrow::PillTextRole).toString(), QStringLiteral("INACTIVE"));
        // Designation, department and branch are joined by bullets. The branch came as the id 2,
        // so "City Campus" shows that branch_name was used.
        QCOMPARE(last.data(directoryrow::SubtitleRole).toString(),
                 QStringLiteral("Accountant • Finance & Accounts • City Campus"));
        QCOMPARE(page->list()->model()->index(1, 0).data(directoryrow::TitleRole).toString(),
                 QStringLiteral("Omar Qureshi"));
        QCOMPARE(page->list()->model()->index(1, 0).data(directoryrow::SubtitleRole).toString(),
                 QStringLiteral("Sciences • Main Campus")); // no designation: no leading bullet
    }

    void typingFiltersEachKeystrokeAndTheDropDownsCombine() {
        StaffFixture f;
        f.backend.on("GET", kStaff, FakeResponse::json(200, staffBody()));
        auto page = f.open();
        // Typed key by key with leading blanks, which must not keep the search from matching. No
        // Enter is sent, so the list has to react to the typing itself.
        QTest::keyClicks(page->searchField(), QStringLiteral("  emp-1004"));
        QCOMPARE(shownNumbers(*page), QStringList{"EMP-1004"});
        QCOMPARE(page->countText(), QStringLiteral("1 Staff Member"));
        // The clear action is there only while there is text to clear: visible now, hidden again
        // after it has been triggered.
        QVERIFY(page->clearAction()->isVisible());
        page->clearAction()->trigger();
        QCOMPARE(shownNumbers(*page).size(), 3);
        QVERIFY(!page->clearAction()->isVisible());

        // Omar is the one member in Sciences and works at the Main Campus, so adding City Campus
        // leaves nobody.
        page->departmentFilter()->setCurrentIndex(page->departmentFilter()->findText("Sciences"));
        page->branchFilter()->setCurrentIndex(page->branchFilter()->findText("City Campus"));
        // A count of 0 is right here because the read succeeded and the filters removed everyone;
        // a failed read shows a dash in its place.
        QCOMPARE(page->countText(), QStringLiteral("0 Staff Members"));
        QCOMPARE(page->currentState(), page->emptyState());
        QCOMPARE(page->emptyState()->text(), QStringLiteral("No staff members match the selected filters."));
        // Index 0 is "All Departments". The branch filter stays on City Campus, so Bilal's
        // EMP-1004 comes back alone.
        page->departmentFilter()->setCurrentIndex(0);
        QCOMPARE(shownNumbers(*page), QStringList{"EMP-1004"});
        // Typing, clearing and filtering worked on the rows already loaded: the backend has still
        // seen just the request from opening the page.
        QCOMPARE(f.backend.count("GET", kStaff), 1);
    }

    void aRowOpensTheProfile() {
        StaffFixture f;
        f.backend.on("GET", kStaff, FakeResponse::json(200, staffBody()));
        auto page = f.open();
        const QRect row = page->list()->visualRect(page->list()->model()->index(0, 0));
        // The button is painted by the delegate and is no widget of its own, so the click goes to
        // the viewport at the place the delegate computes for row 0.
        QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {},
                          page->rowDelegate()->buttonRect(row, 0).center());
        auto* dialog = OverlayDialog::openDialog(page.get());
        QVERIFY(dialog);
        // The value labels are found by their object names, so renaming a field in the dialog also
        // means changing it here.
        QCOMPARE(dialog->findChild<QLabel*>("Contact Number")->text(), QStringLiteral("+92 300 1234567"));
        QCOMPARE(dialog->findChild<QLabel*>("Department")->text(), QStringLiteral("Academics"));
    }

    // A failed read (500, or no server at all) shows the failure and Retry, never the empty text or
    // "0 Staff Members"; Retry reads again.
    void aFailureOffersRetryAndARetryLoads_data() {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("server answers 500") << false;
        QTest::newRow("server stopped") << true;
    }
    void aFailureOffersRetryAndARetryLoads() {
        QFETCH(bool, stopped);
        StaffFixture f;
        f.backend.on("GET", kStaff, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        // Has to happen before open(), or the first read would still reach the backend and get the
        // 500.
        if (stopped)
            f.makeServerUnreachable();
        auto page = f.open();
        page->resize(1024, 680);
        QCOMPARE(page->currentState(), static_cast<QWidget*>(page->errorState()));
        QVERIFY(page->errorState()->isVisible());
        QVERIFY(!page->emptyState()->isVisible());
        // Only the fixed start is compared, because the reason after it depends on how the read
        // failed.
        QVERIFY(page->errorState()->message().startsWith("Failed to load staff directory: "));
        QCOMPARE(page->countText(), QStringLiteral("— Staff Members"));
        // Points the client at the backend again, without which Retry could not succeed in the
        // stopped case. In the other case the new answer alone is enough.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.backend.on("GET", kStaff, FakeResponse::json(200, staffBody()));
        // A new spy, attached after the first load has ended and before the click, so that it can
        // only catch the end of the retry.
        QSignalSpy loaded(page.get(), &StaffPage::loadFinished);
        QTest::mouseClick(page->errorState()->retryButton(), Qt::LeftButton);
        QVERIFY(loaded.wait(kLoadedMachineWaitMs));
        QCOMPARE(page->currentState(), page->list());
        QCOMPARE(page->countText(), QStringLiteral("3 Staff Members"));
    }

    // A failed reload keeps the rows of the good read under the not-current notice; their count is
    // no longer known.
    void aFailedReloadKeepsTheRowsMarkedNotCurrent() {
        StaffFixture f;
        f.backend.on("GET", kStaff, FakeResponse::json(200, staffBody()));
        auto page = f.open();
        page->resize(1024, 680);
        f.backend.on("GET", kStaff, FakeResponse::json(500, "{}"));
        QSignalSpy loaded(page.get(), &StaffPage::loadFinished);
        page->reload();
        QVERIFY(loaded.wait(kLoadedMachineWaitMs));
        // With rows from an earlier read the list stays up; the error state seen in the test above
        // is for a page that has nothing to show.
        QCOMPARE(page->currentState(), page->list());
        QCOMPARE(page->directory()->rowCount(), 3);
        QVERIFY(page->listState()->staleNotice()->isVisible());
        QCOMPARE(page->countText(), QStringLiteral("— Staff Members"));
    }

    void aSchoolSwitchEmptiesAndReloads() {
        StaffFixture f;
        f.backend.on("GET", kStaff, FakeResponse::json(200, staffBody()));
        auto page = f.open();
        // The delay holds the new school's answer back for 200 ms, so the checks right after the
        // switch see the emptied page and not the new rows.
        FakeResponse slow = FakeResponse::json(200, R"([{"id":9,"employee_id":"EMP-9"}])");
        slow.delay = 200ms;
        f.backend.on("GET", kStaff, slow);
        f.switchSchool(QStringLiteral("s2"));
        QCOMPARE(page->directory()->rowCount(), 0);
        QCOMPARE(page->currentState(), page->loadingState());
        // Just the "All Departments" entry is left: choices from the old school must not be
        // offered for the new one.
        QCOMPARE(page->departmentFilter()->count(), 1);
        QSignalSpy loaded(page.get(), &StaffPage::loadFinished);
        QVERIFY(loaded.wait(kLoadedMachineWaitMs));
        // One row, EMP-9, and none of the three from before: the new answer replaces the old rows.
        QCOMPARE(shownNumbers(*page), QStringList{"EMP-9"});
    }
};

// Needs the full application object and not the guiless one, since widgets are created and shown.
QTEST_MAIN(StaffPageTest)
#include "tst_StaffPage.moc"
