/*
 * Drives a real ClassesPage over a fake HTTP backend and checks both sides of it: the requests
 * that leave and what the page then shows. Each test builds a PageFixture, which signs a user in,
 * registers the repositories over one shared client and gives every list a default answer; the
 * test may then replace answers or hold some back. A page opened in the fixture's window reads on
 * its own, so tests wait for its reads to end before they count requests or look at rows. An
 * answer has to be replaced before the load that is meant to see it.
 */
#include "core/navigation/Navigation.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/AcademicListTab.h"
#include "features/academics/presentation/classes/ApprovalFilterChip.h"
#include "features/academics/presentation/classes/ApprovalRowsModel.h"
#include "features/academics/presentation/classes/ApprovalsHubTab.h"
#include "features/academics/presentation/classes/ClassSyllabusTab.h"
#include "features/academics/presentation/classes/ClassesSectionsTab.h"
#include "features/academics/presentation/classes/RosterTableModel.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AnswersTaken.h"
#include "support/SessionFixture.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/TabStrip.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

namespace {
// This constant has to stay first: constants of one file are initialised in the order they are
// defined, and the paths below are built from it. Paths are compared whole, prefix and closing
// slash included, while the query string is looked at separately through rawQuery or queryValue.
const QString kApi = QStringLiteral("/api/v1");
const QString kClasses = kApi + "/academics/classes/";
const QString kClassSubjects = kApi + "/academics/class-subjects/";
const QString kPeriods = kApi + "/academics/periods/";
const QString kSubjects = kApi + "/academics/subjects/";
const QString kSummary = kApi + "/academics/approvals/summary/";
const QString kYears = kApi + "/academics/academic-years/";
const QString kPending = kApi + "/academics/approvals/pending/";
const QString kTeachers = kApi + "/teachers/";
const QString kTerms = kApi + "/academics/terms/";
const QString kStudents = kApi + "/students/";
// The lists only some tabs show.
const QStringList kTabLists = {kClassSubjects, kSubjects, kTeachers, kPending, kPeriods, kTerms};

// Grade 1 has sections and Grade 2 has none, so the tests can tell a settled section (201 or 202)
// from the case of a class without one. Class 101 comes first and is the one a fresh page settles
// on.
const QByteArray kTwoClasses = R"([
    {"id": 101, "name": "Grade 1", "sections": [{"id": 201, "name": "A"}, {"id": 202, "name": "B"}]},
    {"id": 102, "name": "Grade 2"}])";

// A signed-in user (or none) with the academic and campus repositories over the fake backend, and
// every academic list answered.
struct PageFixture : SessionFixture {
    // Parent of every page a test opens. A test's page is a local declared after the fixture, so
    // it is destroyed first and leaves its parent; the window therefore does not delete it a
    // second time.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    // An empty optional stands for nobody signed in. With withRepository false only the academics
    // repository is left out; campuses and students can still be read, so a page can still settle.
    explicit PageFixture(std::optional<AuthSession> session = sessionFor(QStringLiteral("school_admin")),
                         bool withRepository = true)
        : SessionFixture(std::move(session)) {
        auto& locator = ServiceLocator::instance();
        // The factories capture this plain pointer and run only when a repository is first asked
        // for, so the repositories depend on the fixture's client and must not be used once the
        // fixture is gone.
        DioClient* shared = &client;
        if (withRepository)
            locator.registerLazySingleton<AcademicsRepository>(
                [shared] { return std::make_unique<AcademicsRepository>(*shared); });
        locator.registerLazySingleton<BranchRemoteRepository>(
            [shared] { return std::make_unique<BranchRemoteRepository>(*shared); });
        locator.registerLazySingleton<StudentRemoteRepository>(
            [shared] { return std::make_unique<StudentRemoteRepository>(*shared); });
        backend.on("GET", kStudents, FakeResponse::json(200, "[]"));
        // The ids come in three shapes: a number, a number in quotes and one that is no number.
        // The campus filter is expected to take the first two and leave the third out, giving two
        // campuses from three records.
        backend.on(
            "GET", kApi + "/tenants/branches/",
            FakeResponse::json(200, R"([{"id": 1, "name": "Main Campus"}, {"id": "2", "name": "Harbor"},
                                              {"id": "x-3", "name": "Unnumbered"}])"));
        backend.on("GET", kClasses, FakeResponse::json(200, kTwoClasses));
        // The answer is worked out from the class asked for, so a test can tell whose list it
        // holds: class 101 yields id 7101 and class 102 yields 7102. A list shown under the wrong
        // class would carry the wrong id.
        backend.on("GET", kClassSubjects, [](const RecordedRequest& request) {
            const QString classId = request.queryValue("academic_class");
            return FakeResponse::json(
                200, QByteArray::fromStdString(
                         nlohmann::ordered_json::array(
                             {{{"id", 7000 + classId.toInt()}, {"academic_class", classId.toInt()}}})
                             .dump()));
        });
        // This total is what the approvals tab's label shows as "Approvals Hub (3)" for the roles
        // that read the counts.
        backend.on("GET", kSummary, FakeResponse::json(200, R"({"total_pending": 3})"));
        backend.on("GET", kApi + "/academics/approvals/pending/",
                   FakeResponse::json(200, R"({"classes": []})"));
        backend.on("GET", kSubjects, FakeResponse::json(200, R"([{"id": 401}])"));
        // Two periods against one subject, one term and one teacher: the tests wait for exactly
        // these sizes, so changing a default answer means changing the expected counts too.
        backend.on("GET", kPeriods, FakeResponse::json(200, R"([{"id": 501}, {"id": 502}])"));
        // One year is marked by is_active false and the other by is_current true. The picker is
        // expected to label them "(Archived)" and "(Active)" and to start on the second, 2026,
        // although it is not the first in the list.
        backend.on("GET", kYears,
                   FakeResponse::json(200, R"([{"id": 2025, "name": "2024-2025", "is_active": false},
                                                              {"id": 2026, "name": "2025-2026", "is_current": true}])"));
        backend.on("GET", kApi + "/academics/terms/", FakeResponse::json(200, R"([{"id": 601}])"));
        backend.on("GET", kApi + "/teachers/",
                   FakeResponse::json(200, R"([{"id": 1, "first_name": "Sara"}])"));
        window->resize(1280, 800);
        // The window has to be shown before any page is checked, because isVisible() on a child is
        // true only while all its ancestors are visible too.
        window->show();
    }
    // The window goes while the base fixture, with the client and backend that its widgets may
    // still use, is standing.
    ~PageFixture() { window.reset(); }

    // The tab is handed on as given, out of range or not, since one test relies on the page doing
    // the clamping. A page whose campus read fails must be built by hand instead: settle would
    // wait in vain for its campuses.
    std::unique_ptr<ClassesPage> open(int tab = 0) {
        auto page = std::make_unique<ClassesPage>(tab, window.get());
        page->resize(1240, 760);
        page->show();
        settle(*page);
        return page;
    }

    // Waits until the page's load and campus read have answered.
    void settle(ClassesPage& page) {
        // The waiting is kept in functions that return nothing because a failing QTRY macro leaves
        // its function with a bare return, which open, returning a page, could not compile with.
        QTRY_VERIFY_WITH_TIMEOUT(!page.reads().isLoading(), kLoadedMachineWaitMs);
        // A filled filter has more than one entry, as "All Campuses (HQ)" is there from the start.
        // Roles without the filter never show the box, so for them a hidden box ends the wait.
        QTRY_VERIFY_WITH_TIMEOUT(page.campusBox()->count() > 1 || !page.campusBox()->isVisible(),
                                 kLoadedMachineWaitMs);
        // This wait comes last because the end of the load can itself start further reads, such as
        // the roster of the class that was settled on.
        waitForReads(page);
    }

    // Waits until no read of the page is on its way (the roster and class subjects a load starts
    // once the classes answer included). A read begins, and says so, as soon as it is asked for, so
    // from then on the requests the backend has seen are all it will get.
    static void waitForReads(ClassesPage& page) {
        const auto reading = [&page] {
            // The list of reads is fetched anew at each poll, and one read still under way is
            // enough to keep waiting. A failed read counts as ended, so this also returns when the
            // server answers with errors.
            const QList<ReadStatus*> reads = page.reads().all();
            return std::any_of(reads.cbegin(), reads.cend(),
                               [](const ReadStatus* read) { return read->isReading(); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(!reading(), kLoadedMachineWaitMs);
    }

    // Gives the GET requests to one path since the backend's record was last cleared, oldest
    // first. Tests use the size to prove that nothing was read twice and constLast() to look at
    // the newest query.
    QList<RecordedRequest> reads(const QString& path) const { return backend.requestsTo("GET", path); }

    // Shows every tab once, so that every list is read, and waits for the reads.
    void openEveryTab(ClassesPage& page) {
        // Leaves the page on its last tab, so a caller that needs another one must switch back
        // afterwards.
        for (int tab = 0; tab < ClassesPage::kTabCount; ++tab)
            page.setInitialTab(tab);
        // These sizes match the fixture's default answers of one term and one teacher. With other
        // answers for those two lists this wait would run into its timeout.
        QTRY_VERIFY_WITH_TIMEOUT(page.reads().terms()->valueOrEmpty().size() == 1 &&
                                     page.reads().teachers()->valueOrEmpty().size() == 1,
                                 kLoadedMachineWaitMs);
        waitForReads(page);
    }
};

// Gives an empty string when no snack bar is up, so a caller can poll it without a null check
// while it waits for a message.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}
} // namespace

// Qt Test runs a slot once for each row of the slot named like it with _data at the end. Every run
// builds its own fixture, so replaced answers, held requests and recorded requests do not carry
// over from one row to the next.
class ClassesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rolesDecideWhatTheHeaderAndFiltersOffer_data() {
        // Each row gives a user first and then what the page must show that user. An empty button
        // text means the button is hidden, not that it is shown without a caption.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superuser");
        QTest::addColumn<QString>("button"); // empty: no button
        QTest::addColumn<bool>("campusChooser");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("approvalsTab");
        QTest::newRow("no user") << false << "" << false << "" << false << "Server Authoritative Structure"
                                 << "Change Requests";
        QTest::newRow("teacher") << true << "teacher" << false << "" << false
                                 << "Server Authoritative Structure"
                                 << "Change Requests";
        // The odd capitals are the point of this row: the role must be matched without regard to
        // case. Otherwise this user would fall back to what the teacher row gets, with no button
        // at all.
        QTest::newRow("PrinCipal") << true << "PrinCipal" << false << "Request New Class" << false
                                   << "Branch Scoped Session"
                                   << "Change Requests";
        QTest::newRow("school_admin")
            << true << "school_admin" << false << "Create Class" << true << "Server Authoritative Structure"
            << "Approvals Hub (3)";
        // Being a superuser and having a role act on different things. The flag brings the campus
        // chooser and the pending counts, while the button and the chip still follow branch_admin,
        // so the text stays "Request New Class" rather than "Create Class".
        QTest::newRow("superuser, branch_admin")
            << true << "branch_admin" << true << "Request New Class" << true << "Branch Scoped Session"
            << "Approvals Hub (3)";
    }
    void rolesDecideWhatTheHeaderAndFiltersOffer() {
        QFETCH(bool, signedIn);
        QFETCH(QString, role);
        QFETCH(bool, superuser);
        QFETCH(QString, button);
        QFETCH(bool, campusChooser);
        PageFixture f(signedIn ? std::optional<AuthSession>(sessionFor(role, superuser)) : std::nullopt);
        auto page = f.open();
        QCOMPARE(page->createClassButton()->isVisible(), !button.isEmpty());
        if (!button.isEmpty())
            QCOMPARE(page->createClassButton()->text(), button);
        QCOMPARE(page->campusBox()->isVisible(), campusChooser);
        // The chooser and the badge exclude each other: exactly one of them tells the user which
        // campus is in view. The badge's text is checked for every row, even where the badge is
        // hidden.
        QCOMPARE(page->campusBadge()->isVisible(), !campusChooser);
        QCOMPARE(page->campusBadge()->text(), QStringLiteral("All Campuses (HQ)"));
        // QTEST looks the expected value up in the data table by column name, which is why chip
        // and approvalsTab are not fetched above.
        QTEST(page->statusChip()->text(), "chip");
        QVERIFY(page->statusChip()->isVisible());
        QVERIFY(!page->loadingIndicator()->isVisible());
        QTEST(page->tabs()->tabText(ClassesPage::ApprovalsTab), "approvalsTab");
        // One count per tab: the label carries it, and no badge repeats it.
        QCOMPARE(page->tabs()->tabBar()->tabButton(ClassesPage::ApprovalsTab, QTabBar::RightSide), nullptr);
        // Only school administrators read the pending counts.
        QCOMPARE(f.reads(kSummary).size(), campusChooser ? 1 : 0);
        QCOMPARE(page->tabs()->tabText(ClassesPage::TermsTab),
                 QStringLiteral("Terms && Sessions")); // one ampersand shown
    }

    // The six tabs stay on one line wherever the fees page's five do (their page's room at 1280x800
    // holds them), and break only where those break too; the approvals tab shows its count once.
    void tabsFitOneLineWhereFiveTabsDo_data() {
        // The row names the whole window, but the value is the width left for the page: 1280 - 244
        // = 1036 and 1024 - 244 = 780.
        QTest::addColumn<int>("pageWidth");
        QTest::newRow("1280x800 window") << 1280 - 244;
        QTest::newRow("1024x680 window") << 1024 - 244;
    }
    void tabsFitOneLineWhereFiveTabsDo() {
        QFETCH(int, pageWidth);
        PageFixture f;
        // A count of two digits makes the approvals title longer than the default 3 would. The
        // answer is replaced before the page opens, so its first load already brings it.
        f.backend.on("GET", kSummary, FakeResponse::json(200, R"({"total_pending": 12})"));
        f.window->resize(pageWidth, 680);
        auto page = f.open();
        page->resize(pageWidth, 680);
        // A child of the window that lives on the stack. It is declared after the fixture, so it
        // is destroyed and detached before the window could try to delete it.
        QTabWidget fees(f.window.get());
        fees.setDocumentMode(true);
        tabstrip::keepInView(fees.tabBar());
        // Each tab is added with an empty title and named afterwards through tabstrip::setTitle,
        // so that this strip goes through the same fitting as the page's and the two can be
        // compared.
        for (const char* title : {"Fee Invoices & Records", "Collect Fee (POS)", "Payment History",
                                  "Outstanding Dues & Aging", "Financial Reports & Summary"})
            tabstrip::setTitle(fees.tabBar(), fees.addTab(new QWidget, QString()), QString::fromUtf8(title));
        fees.resize(pageWidth - 40, 200); // that page's side margins
        fees.show();
        // A title that was broken to save width contains a newline in its tab text, so a single
        // newline in any tab means the strip no longer stands on one line.
        const auto oneLine = [](const QTabBar* bar) {
            for (int tab = 0; tab < bar->count(); ++tab) {
                if (bar->tabText(tab).contains(QLatin1Char('\n')))
                    return false;
            }
            return true;
        };
        // A strip has fitted itself to its room once its tabs fit it: until then they are on one line,
        // as wide as they like.
        const auto fitted = [](const QTabWidget* tabs) {
            // The bar's size hint is the width its tabs ask for. It is measured against the whole
            // tab widget, so a bar that still wants more than the widget offers counts as not yet
            // fitted.
            return tabs->tabBar()->sizeHint().width() <= tabs->width();
        };
        // The tooltip holds the title unbroken, whereas the tab's text may contain a newline.
        // Waiting for it also makes sure the count has arrived before any width is measured.
        QTRY_COMPARE(page->tabs()->tabBar()->tabToolTip(ClassesPage::ApprovalsTab),
                     QStringLiteral("Approvals Hub (12)"));
        QTRY_VERIFY(fitted(&fees));
        QTRY_VERIFY(fitted(page->tabs()));
        // The rule runs one way only. Where the five fee tabs already break, the six tabs may
        // break or not; where the five fit on one line, the six must fit too.
        if (oneLine(fees.tabBar()))
            QTRY_VERIFY(oneLine(page->tabs()->tabBar()));
        QCOMPARE(page->tabs()->tabBar()->tabButton(ClassesPage::ApprovalsTab, QTabBar::RightSide), nullptr);
    }

    void initialTabIsClampedAndRouteChangesMoveIt() {
        PageFixture f;
        // Six tabs make 0 to 5 the valid range, so 9 is brought down to 5 and, below, -1 is
        // brought up to 0.
        auto page = f.open(9);
        QCOMPARE(page->currentTab(), 5);
        // The new page is built and settled before the assignment destroys the old one, so for a
        // while both are children of the same window.
        page = f.open(-1);
        QCOMPARE(page->currentTab(), 0);
        page->setInitialTab(3);
        QCOMPARE(page->currentTab(), 3);
        page->setInitialTab(5);
        QCOMPARE(page->currentTab(), 5);
        QTest::mouseClick(page->tabs()->tabBar(), Qt::LeftButton, {},
                          page->tabs()->tabBar()->tabRect(ClassesPage::PeriodsTab).center());
        QCOMPARE(page->currentTab(), int(ClassesPage::PeriodsTab));
    }

    // Opening on a tab builds that tab alone; another is built when it is first shown.
    void onlyTheShownTabIsBuilt() {
        PageFixture f;
        auto page = f.open(ClassesPage::PeriodsTab);
        // Every tab has its holder widget from the start, and a holder without direct children has
        // not been built. Indices are visited in ascending order, so the result is sorted whatever
        // order the tabs were opened in.
        const auto built = [&page] {
            QList<int> tabs;
            for (int tab = 0; tab < ClassesPage::kTabCount; ++tab)
                if (!page->tabs()
                         ->widget(tab)
                         ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)
                         .isEmpty())
                    tabs.append(tab);
            return tabs;
        };
        QCOMPARE(built(), QList<int>{ClassesPage::PeriodsTab});
        QTest::mouseClick(page->tabs()->tabBar(), Qt::LeftButton, {},
                          page->tabs()->tabBar()->tabRect(ClassesPage::ClassesTab).center());
        // The extra parentheses keep the preprocessor from taking the comma inside the braces as
        // the end of a macro argument. PeriodsTab staying in the list shows that leaving a tab
        // does not tear it down.
        QCOMPARE(built(), (QList<int>{ClassesPage::ClassesTab, ClassesPage::PeriodsTab}));
        QVERIFY(page->tabs()->widget(ClassesPage::ClassesTab)->findChild<ClassesSectionsTab*>());
    }

    // The page opens on the first tab reading only what it shows; a tab's own lists are read when it
    // is first shown, not again when it is shown again, and from then on with every reload.
    void aTabsListsAreReadWhenItFirstOpens_data() {
        // Each row names a tab and every list that tab alone must cause to be read; the test also
        // checks that the remaining lists of kTabLists are not read. Subjects belong to two tabs,
        // the syllabus and the catalog.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("lists");
        QTest::newRow("syllabus, with its dialogs' subjects and teachers")
            << int(ClassesPage::SyllabusTab) << QStringList{kClassSubjects, kSubjects, kTeachers};
        QTest::newRow("approvals") << int(ClassesPage::ApprovalsTab) << QStringList{kPending};
        QTest::newRow("catalog") << int(ClassesPage::CatalogTab) << QStringList{kSubjects};
        QTest::newRow("periods") << int(ClassesPage::PeriodsTab) << QStringList{kPeriods};
        QTest::newRow("terms") << int(ClassesPage::TermsTab) << QStringList{kTerms};
    }
    void aTabsListsAreReadWhenItFirstOpens() {
        QFETCH(int, tab);
        QFETCH(QStringList, lists);
        PageFixture f;
        auto page = f.open();
        // The first tab needs the classes, the counts and the years, each exactly once. The lists
        // in kTabLists must be untouched at this point, or the counts of 1 further down would
        // prove nothing.
        for (const QString& path : {kClasses, kSummary, kYears})
            QCOMPARE(f.reads(path).size(), 1);
        for (const QString& path : kTabLists)
            QVERIFY2(f.reads(path).isEmpty(), qPrintable(path));

        QTest::mouseClick(page->tabs()->tabBar(), Qt::LeftButton, {},
                          page->tabs()->tabBar()->tabRect(tab).center());
        for (const QString& path : lists)
            QTRY_VERIFY2_WITH_TIMEOUT(f.reads(path).size() == 1, qPrintable(path), kLoadedMachineWaitMs);
        // Class subjects are read for one class, so the request has to carry the class the page
        // settled on, 101, and the read has to remember which class its list belongs to.
        if (lists.contains(kClassSubjects)) {
            QCOMPARE(f.reads(kClassSubjects).constFirst().queryValue("academic_class"),
                     QStringLiteral("101"));
            QTRY_COMPARE_WITH_TIMEOUT(page->reads().classSubjectsClassId(), QStringLiteral("101"),
                                      kLoadedMachineWaitMs);
        }
        // Only the tab that was opened may fill its list: on the periods row this expects 2
        // periods and 0 terms, on the terms row 0 and 1, and on the others 0 for both.
        QTRY_COMPARE_WITH_TIMEOUT(page->reads().periods()->valueOrEmpty().size(),
                                  tab == ClassesPage::PeriodsTab ? 2 : 0, kLoadedMachineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(page->reads().terms()->valueOrEmpty().size(),
                                  tab == ClassesPage::TermsTab ? 1 : 0, kLoadedMachineWaitMs);
        QCOMPARE(f.reads(kClasses).size(), 1);

        // Shown again (a route to the page sets only its first tab).
        page->tabs()->setCurrentIndex(ClassesPage::ClassesTab);
        // Coming back to a tab must find its list already read. The wait that follows makes sure a
        // needless second read, if one began, would be in the counts.
        page->tabs()->setCurrentIndex(tab);
        PageFixture::waitForReads(*page);
        for (const QString& path : kTabLists)
            QCOMPARE(f.reads(path).size(), lists.contains(path) ? 1 : 0);

        page->tabs()->setCurrentIndex(ClassesPage::ClassesTab);
        // The reload runs with the first tab in front, so it shows that opened tabs take part in
        // it even while hidden: their lists go from 1 request to 2, while those of tabs never
        // opened stay at 0.
        awaitTask(page->loadBackendData());
        for (const QString& path : kTabLists)
            QCOMPARE(f.reads(path).size(), lists.contains(path) ? 2 : 0);
    }

    // Under another school the tabs read their lists again as they are shown again.
    void aSchoolSwitchReadsTheTabsAgainWhenShown() {
        PageFixture f;
        auto page = f.open(ClassesPage::PeriodsTab);
        // Both tabs are visited under the first school, leaving periods in front and terms hidden.
        // That makes one shown and one hidden tab with lists that the switch has to discard.
        page->setInitialTab(ClassesPage::TermsTab);
        QTRY_COMPARE_WITH_TIMEOUT(page->reads().terms()->valueOrEmpty().size(), 1, kLoadedMachineWaitMs);
        page->setInitialTab(ClassesPage::PeriodsTab);
        // Clearing the record makes the counts below those of the new school alone.
        f.backend.clearRequests();

        const SwitchTenantRequested schoolSwitch{
            TenantModel(QStringLiteral("t-7"), QStringLiteral("Birch"), QStringLiteral("SCH-7"))};
        awaitTask(f.bloc().handle(schoolSwitch));
        // The awaited task is the session's own; the page's reads that follow from it are waited
        // for separately.
        f.settle(*page);
        QCOMPARE(page->reads().periods()->valueOrEmpty().size(), 2);
        QCOMPARE(f.reads(kPeriods).size(), 1);
        // A hidden tab's list is emptied at the switch but not read again, so nothing of the
        // former school remains and no request is spent until the tab is shown.
        QVERIFY(page->reads().terms()->valueOrEmpty().isEmpty());
        QVERIFY(f.reads(kTerms).isEmpty());

        page->setInitialTab(ClassesPage::TermsTab);
        QTRY_COMPARE_WITH_TIMEOUT(page->reads().terms()->valueOrEmpty().size(), 1, kLoadedMachineWaitMs);
        QCOMPARE(f.reads(kTerms).size(), 1);
    }

    void campusFilterListsTheSchoolsBranchesAndSendsTheChosenOne() {
        PageFixture f;
        // Opening on the syllabus brings class subjects into play, so the test sees the campus
        // reach that request as well as the one for the classes.
        auto page = f.open(ClassesPage::SyllabusTab);
        QComboBox* campus = page->campusBox();
        // Three entries stand for the whole school, Main Campus and Harbor. The branch with id
        // "x-3" has no number to send and is missing, so position 2 is Harbor with branch id 2.
        QCOMPARE(campus->count(), 3);
        QCOMPARE(campus->itemText(0), QStringLiteral("All Campuses (HQ)"));
        QCOMPARE(campus->itemText(2), QStringLiteral("Harbor"));
        QCOMPARE(page->campusBranches().size(), 2);
        QCOMPARE(f.reads(kClasses).constLast().rawQuery, QString());

        campus->setFocus();
        // One choice at a time: two loads in flight may reach the server in either order.
        QTest::keyClick(campus, Qt::Key_Down);
        f.settle(*page);
        QTest::keyClick(campus, Qt::Key_Down);
        f.settle(*page);
        QCOMPARE(page->state().selectedCampus, QStringLiteral("Harbor"));
        QCOMPARE(f.reads(kClasses).constLast().rawQuery, QStringLiteral("branch=2"));
        // The whole query is compared as text, so the order counts too: branch comes before
        // academic_class.
        QCOMPARE(f.reads(kClassSubjects).constLast().rawQuery, QStringLiteral("branch=2&academic_class=101"));

        // Home returns to the first entry, the whole school. The branch parameter must then be
        // absent altogether, not sent with an empty value, and the class subjects are again asked
        // for by class alone.
        QTest::keyClick(campus, Qt::Key_Home);
        f.settle(*page);
        QCOMPARE(page->reads().branch(), std::nullopt);
        QCOMPARE(f.reads(kClasses).constLast().rawQuery, QString());
        QCOMPARE(f.reads(kClassSubjects).constLast().rawQuery, QStringLiteral("academic_class=101"));
    }

    // A campus read that failed says so; the filter offers the whole school and no made-up campus.
    void failedCampusReadIsReported() {
        PageFixture f;
        // Every path the repository names as a source of campuses is made to fail, not just the
        // one the fixture answers by default.
        for (const QString& path : BranchRemoteRepository::sourcePaths())
            f.backend.on("GET", kApi + path, FakeResponse::json(500, R"({"detail":"Server error"})"));
        // Built without open(), since settle waits until the filter has more than one entry or is
        // hidden. This user sees the filter and the failed read leaves it with one entry, so that
        // wait would time out.
        auto page = std::make_unique<ClassesPage>(0, f.window.get());
        page->resize(1024, 680);
        page->show();
        QTRY_VERIFY_WITH_TIMEOUT(
            snackText(page.get()).startsWith(QStringLiteral("Failed to load campuses from the server: ")),
            kLoadedMachineWaitMs);
        QCOMPARE(page->campusBox()->count(), 1);
        QVERIFY(page->campusBranches().isEmpty());
    }

    void academicYearsComeFromTheServerAndFilterNothing() {
        PageFixture f;
        auto page = f.open();
        QComboBox* years = page->academicYearBox();
        QCOMPARE(years->count(), 2);
        QCOMPARE(years->itemText(0), QStringLiteral("2024-2025 (Archived)"));
        QCOMPARE(years->currentText(), QStringLiteral("2025-2026 (Active)"));
        QCOMPARE(page->state().selectedAcademicYear, QStringLiteral("2026"));
        f.backend.clearRequests();
        years->setFocus();
        // One step up from 2026 lands on 2025, the archived year. The choice is kept in the page's
        // state only.
        QTest::keyClick(years, Qt::Key_Up);
        QCOMPARE(page->state().selectedAcademicYear, QStringLiteral("2025"));
        // A read that the choice wrongly started would count as under way at once, so after this
        // wait its request would be in the record and the next check would fail.
        PageFixture::waitForReads(*page);
        QVERIFY(f.backend.requests().isEmpty());
    }

    void selectionSettlesAcrossReloads() {
        PageFixture f;
        auto page = f.open(ClassesPage::SyllabusTab);
        QCOMPARE(page->currentClass().id, QStringLiteral("101"));
        QCOMPARE(page->currentSection().id, QStringLiteral("201"));
        // Section 202 is deliberately not the first one. A reload that merely fell back to the
        // first section would give 201, so getting 202 back proves that the choice was kept.
        page->selectClass("101", "202");
        awaitTask(page->loadBackendData());
        QCOMPARE(page->currentSection().id, QStringLiteral("202"));

        // Class 101 is gone from this answer, so the choice has to move to the first class that is
        // left, 102. It has no sections, and the old section 202 must not be carried over to it.
        f.backend.on("GET", kClasses, FakeResponse::json(200, R"([{"id": 102}, {"id": 103}])"));
        awaitTask(page->loadBackendData());
        QCOMPARE(page->currentClass().id, QStringLiteral("102"));
        QVERIFY(ClassesReads::isNoSection(page->currentSection()));

        f.backend.on("GET", kClasses, FakeResponse::json(200, "[]"));
        f.backend.clearRequests();
        awaitTask(page->loadBackendData());
        QCOMPARE(page->currentClass().name, QStringLiteral("No Class Selected"));
        QVERIFY(ClassesReads::isNoSection(page->currentSection()));
        // No class: no class-subject request for an empty class id (the one asked was for the class
        // chosen before the load).
        for (const RecordedRequest& read : f.reads(kClassSubjects))
            QCOMPARE(read.queryValue("academic_class"), QStringLiteral("102"));
        QVERIFY(page->reads().classSubjects()->valueOrEmpty().isEmpty());
    }

    void choosingAClassFetchesItsSubjectsLatestWins() {
        PageFixture f;
        auto page = f.open(ClassesPage::SyllabusTab);
        QCOMPARE(page->reads().classSubjectsClassId(), QStringLiteral("101"));
        // The hold is set before the class is chosen, so the answer for 102 cannot slip through.
        // Requests for other classes do not match it and are answered as usual. The returned
        // handle is what waitingAt and release refer to.
        const int held = f.backend.hold([](const RecordedRequest& request) {
            return request.path == kClassSubjects && request.queryValue("academic_class") == "102";
        });
        page->selectClass("102");
        // Never the previous class's list under the new name.
        QVERIFY(page->reads().classSubjects()->valueOrEmpty().isEmpty());
        // The request for 102 has to have reached the backend before the next choice. Otherwise
        // the test might only show that a request was never sent, not that one in flight is given
        // up.
        QTRY_COMPARE_WITH_TIMEOUT(f.backend.waitingAt(held), 1, kLoadedMachineWaitMs);
        const AnswersTaken answers(f.client);
        page->selectClass("101");
        // The read for 102 is given up: its request ends at once, and its answer lands nowhere.
        QTRY_COMPARE_WITH_TIMEOUT(answers.to(kClassSubjects, "academic_class", "102"), 1,
                                  kLoadedMachineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(page->reads().classSubjects()->phase(), ReadStatus::Phase::Read,
                                  kLoadedMachineWaitMs);
        // The held answer is let go only after the read for 101 has ended, which is the order in
        // which a late answer could overwrite a newer one. Id 7101 (7000 + 101) shows that the
        // list is still that of class 101.
        f.backend.release(held);
        QCOMPARE(page->reads().classSubjectsClassId(), QStringLiteral("101"));
        QCOMPARE(page->reads().classSubjects()->valueOrEmpty().constFirst().id, QStringLiteral("7101"));
    }

    void aSupersededLoadIsDropped() {
        PageFixture f;
        auto page = f.open();
        // Each campus gets a class with its own id, 301 for branch 1 and 302 for the other, so the
        // id on the page tells which of the two loads it came from.
        f.backend.on("GET", kClasses, [](const RecordedRequest& request) {
            if (request.queryValue("branch") == "1")
                return FakeResponse::json(200, R"([{"id": 301, "name": "Main only"}])");
            return FakeResponse::json(200, R"([{"id": 302, "name": "Harbor only"}])");
        });
        const int older = f.backend.hold([](const RecordedRequest& request) {
            return request.path == kClasses && request.queryValue("branch") == "1";
        });
        // Created after the page has opened, so it counts only the answers to the two loads below.
        // The same goes for the signal spy, which has not seen the first load finish.
        const AnswersTaken answers(f.client);
        QSignalSpy finished(page.get(), &ClassesPage::loadFinished);
        // The number is a position in the filter, not a branch id: 1 is Main Campus, whose request
        // is held, and 2 is Harbor, whose request goes through.
        page->chooseCampus(1);
        // No waiting is involved: the indicator has to be up as soon as chooseCampus returns.
        QVERIFY(page->loadingIndicator()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(f.backend.waitingAt(older), 1, kLoadedMachineWaitMs);
        page->chooseCampus(2);
        // The newer load must finish while the older one is still held, so it may not wait for its
        // predecessor.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadedMachineWaitMs);
        QCOMPARE(page->reads().classes()->valueOrEmpty().constFirst().id, QStringLiteral("302"));
        f.backend.release(older);
        // Each load asks for the classes, the years and the counts: once both loads' answers are in,
        // the older load has ended too.
        for (const QString& path : {kClasses, kYears, kSummary})
            QTRY_COMPARE_WITH_TIMEOUT(answers.to(path), 2, kLoadedMachineWaitMs);
        // The count is still 1 with both loads ended: a superseded load announces nothing, and its
        // class 301 does not replace 302.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(page->reads().classes()->valueOrEmpty().constFirst().id, QStringLiteral("302"));
        QVERIFY(!page->reads().isLoading());
    }

    // A failed reload keeps its list's rows, marked not current, and says why there, once: no
    // snack bar repeats it.
    void aFailedReadKeepsItsListAndSaysSoOnce() {
        PageFixture f;
        auto page = f.open(ClassesPage::PeriodsTab);
        auto* periods = qobject_cast<AcademicListTab*>(page->tabContent(ClassesPage::PeriodsTab));
        QTRY_COMPARE_WITH_TIMEOUT(periods->rows().rowCount(), 2, kLoadedMachineWaitMs);
        // The failure is set up only once two rows are in the table, because the test is about
        // keeping rows that an earlier read brought.
        f.backend.on("GET", kPeriods, FakeResponse::json(500, R"({"detail": "down"})"));
        awaitTask(page->loadBackendData());
        ListStateView* state = periods->listState();
        // The state and the page shown are separate matters. The state is Failed, yet the rows
        // stay in view with a notice that they are stale; the full failure page is for a list with
        // nothing to show.
        QCOMPARE(state->state(), ListStateView::State::Failed);
        QCOMPARE(periods->rows().rowCount(), 2);
        QCOMPARE(state->shownPage(), state->rowsPage());
        QVERIFY(state->staleNotice()->isVisible());
        QVERIFY(!state->failureReason().isEmpty());
        QCOMPARE(SnackBar::current(page.get()), nullptr);
        QVERIFY(!page->loadingIndicator()->isVisible());
    }

    // Once every tab has been shown: while the classes answer is held, every other list of the load
    // has already been asked for, the chosen class's subjects included. When the answer settles on
    // another class, that class's subjects are asked for and shown, never the first class's.
    void theListsAreAskedForTogether() {
        PageFixture f;
        auto page = f.open();
        f.openEveryTab(*page);
        page->setInitialTab(ClassesPage::ClassesTab);
        QCOMPARE(page->currentClass().id, QStringLiteral("101"));
        f.backend.clearRequests();
        const int classesHeld =
            f.backend.hold([](const RecordedRequest& request) { return request.path == kClasses; });
        QSignalSpy finished(page.get(), &ClassesPage::loadFinished);
        // The task is not awaited, because it cannot end while the classes answer is held; its
        // progress is followed through the requests and the loadFinished signal.
        page->loadBackendData();
        QTRY_COMPARE_WITH_TIMEOUT(f.backend.waitingAt(classesHeld), 1, kLoadedMachineWaitMs);
        for (const QString& path : {kSummary, kApi + "/academics/approvals/pending/", kSubjects, kPeriods,
                                    kYears, kApi + "/academics/terms/", kApi + "/teachers/", kClassSubjects})
            QTRY_VERIFY2_WITH_TIMEOUT(f.reads(path).size() == 1, qPrintable(path), kLoadedMachineWaitMs);
        // All other lists have been asked for, yet the load counts as unfinished until the classes
        // have answered too.
        QCOMPARE(finished.size(), 0);
        f.backend.release(classesHeld);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        // The subjects were asked for early on the assumption that class 101 would stay chosen.
        // The answer confirms it, so the early read is used and no second request is made.
        QCOMPARE(f.reads(kClassSubjects).size(), 1);
        QCOMPARE(page->reads().classSubjectsClassId(), QStringLiteral("101"));
        QCOMPARE(page->reads().periods()->valueOrEmpty().size(), 2);

        f.backend.on("GET", kClasses, FakeResponse::json(200, R"([{"id": 102, "name": "Grade 2"}])"));
        awaitTask(page->loadBackendData());
        const auto asked = f.reads(kClassSubjects);
        // One request is left over from the load above, at position 0. This load adds two: one for
        // 101, sent before the answer was known, and one for 102, once 101 turned out to be gone.
        QCOMPARE(asked.size(), 3);
        // The first class's read leaves with the other lists and the second's once the answer settles:
        // both are in flight together and may reach the server in either order.
        QStringList askedClasses{asked.at(1).queryValue("academic_class"),
                                 asked.at(2).queryValue("academic_class")};
        askedClasses.sort();
        QCOMPARE(askedClasses, (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
        QCOMPARE(page->reads().classSubjectsClassId(), QStringLiteral("102"));
        // Id 7102 is 7000 + 102, so the rows are those of the class the answer settled on,
        // whichever of the two reads ended last.
        QCOMPARE(page->reads().classSubjects()->valueOrEmpty().constFirst().id, QStringLiteral("7102"));
    }

    // The year picker and the status chip follow their reads: after a failed read the picker says
    // it could not load the years and the chip says the structure could not be read; a good read
    // puts the years and the usual chip back.
    void pickerAndChipFollowTheirReads() {
        PageFixture f;
        f.backend.on("GET", kYears, FakeResponse::json(500, R"({"detail": "down"})"));
        f.backend.on("GET", kClasses, FakeResponse::json(500, R"({"detail": "down"})"));
        auto page = std::make_unique<ClassesPage>(ClassesPage::ClassesTab, f.window.get());
        page->resize(1024, 680);
        page->show();
        // The page hands out a plain QComboBox pointer, while shownText belongs to ChoiceBox. A
        // static_cast checks nothing at run time, so the page has to keep making a ChoiceBox for
        // the years.
        auto* years = static_cast<ChoiceBox*>(page->academicYearBox());
        QTRY_COMPARE_WITH_TIMEOUT(years->shownText(), QStringLiteral("Could not load academic years"),
                                  kLoadedMachineWaitMs);
        QVERIFY(!years->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(page->statusChip()->text(), QStringLiteral("Structure could not be read"),
                                  kLoadedMachineWaitMs);
        // Shown once every read of the page has ended, which may be after the classes' own.
        QTRY_VERIFY(page->statusChip()->isVisible());
        // The chip itself stays short; the reason for the failure is in the tooltip of the widget
        // that holds it.
        QVERIFY(!page->statusChip()->parentWidget()->toolTip().isEmpty());

        // An empty answer is a good read and must not look like a failure: the picker says "No
        // academic years" instead of "Could not load academic years".
        f.backend.on("GET", kYears, FakeResponse::json(200, "[]"));
        f.backend.on("GET", kClasses, FakeResponse::json(200, kTwoClasses));
        awaitTask(page->loadBackendData());
        QCOMPARE(years->shownText(), QStringLiteral("No academic years"));
        QCOMPARE(page->statusChip()->text(), QStringLiteral("Server Authoritative Structure"));
    }

    void everySignInLoadsAndTheHeaderLinksTheTimetable() {
        PageFixture f;
        auto page = f.open();
        // The number is taken after the page has settled, so the check below asks for exactly one
        // more read of the classes: the switch must neither be missed nor load twice.
        const int before = f.reads(kClasses).size();
        const SwitchTenantRequested campusSwitch{TenantModel(QStringLiteral("t-42"), QStringLiteral("Aspen"),
                                                             QStringLiteral("SCH-1"), QStringLiteral("2"))};
        awaitTask(f.bloc().handle(campusSwitch));
        f.settle(*page);
        QCOMPARE(f.reads(kClasses).size(), before + 1);

        QString went;
        // Navigation is global, and this handler stands in for the real one and records where the
        // click leads. It refers to the local variable above, which is why it is taken away again
        // after the check.
        Navigation::setHandler([&went](const QString& location) { went = location; });
        QTest::mouseClick(page->viewTimetableButton(), Qt::LeftButton);
        QCOMPARE(went, QStringLiteral("/timetable"));
        Navigation::setHandler({});
        // At this width the page turns compact and drops the timetable button from view.
        page->resize(700, 760);
        QVERIFY(page->isCompact());
        QVERIFY(!page->viewTimetableButton()->isVisible());
    }

    // With the academic reads failing, nothing on the page reads as a known figure, an all-clear or
    // a class: counts are unknown, every list says why it is empty and offers Retry, and no made-up
    // section is described. Once read, a failed reload keeps the queue marked as not current.
    void failedReadsShowNoCountsAllClearsOrMadeUpClasses_data() {
        // The same expectations run for two kinds of failure: a server that answers with an error
        // and one that cannot be reached at all.
        QTest::addColumn<bool>("stopped");
        QTest::newRow("500") << false;
        QTest::newRow("server stopped") << true;
    }
    void failedReadsShowNoCountsAllClearsOrMadeUpClasses() {
        QFETCH(bool, stopped);
        PageFixture f;
        // The students path is left out on purpose. It would still answer in the 500 row, so
        // finding no request to it proves that the roster was never asked for, not that it failed.
        const QStringList academic = {kClasses, kClassSubjects, kPeriods,  kSubjects, kSummary,
                                      kYears,   kPending,       kTeachers, kTerms,    kApi + "/staff/"};
        // Used twice: before the page exists, so that there is nothing earlier to fall back on,
        // and again at the end, when good rows and counts are already on the page.
        const auto fail = [&] {
            if (stopped)
                f.makeServerUnreachable();
            for (const QString& path : academic)
                f.backend.on("GET", path, FakeResponse::json(500, R"({"detail": "Internal server error"})"));
        };
        fail();
        auto page = std::make_unique<ClassesPage>(ClassesPage::ClassesTab, f.window.get());
        page->resize(1024, 680);
        page->show();
        // Going from the last tab down to 0 builds every tab and ends on the first. The tabs must
        // have been built before tabContent can be cast to their types below.
        for (int tab = ClassesPage::kTabCount - 1; tab >= 0; --tab)
            page->setInitialTab(tab);
        // Each list is waited for itself: under load the reads end in any order.
        auto* sections = qobject_cast<ClassesSectionsTab*>(page->tabContent(ClassesPage::ClassesTab));
        QTRY_COMPARE_WITH_TIMEOUT(sections->classListState()->state(), ListStateView::State::Failed,
                                  kLoadedMachineWaitMs);
        auto* hub = qobject_cast<ApprovalsHubTab*>(page->tabContent(ClassesPage::ApprovalsTab));
        // No rows were ever read, so the full failure page with its Retry button is shown, unlike
        // the reload at the end of this test, which keeps its rows.
        QTRY_COMPARE_WITH_TIMEOUT(hub->listState()->shownPage(), hub->listState()->failedPage(),
                                  kLoadedMachineWaitMs);
        for (const int tab : {ClassesPage::CatalogTab, ClassesPage::PeriodsTab, ClassesPage::TermsTab}) {
            auto* list = qobject_cast<AcademicListTab*>(page->tabContent(tab));
            QTRY_VERIFY2_WITH_TIMEOUT(list->listState()->shownPage() == list->listState()->failedPage(),
                                      qPrintable(page->tabLabel(tab)), kLoadedMachineWaitMs);
            QVERIFY(!list->listState()->failedPage()->message().isEmpty());
        }
        auto* syllabus = qobject_cast<ClassSyllabusTab*>(page->tabContent(ClassesPage::SyllabusTab));
        QTRY_COMPARE_WITH_TIMEOUT(syllabus->findChild<ListStateView*>()->state(),
                                  ListStateView::State::Failed, kLoadedMachineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(page->reads().approvalsSummary()->failure().has_value(),
                                 kLoadedMachineWaitMs);

        // A dash stands for a count that is not known. A 0 would claim that nothing is waiting for
        // approval.
        QTRY_COMPARE_WITH_TIMEOUT(page->tabLabel(ClassesPage::ApprovalsTab),
                                  QStringLiteral("Approvals Hub (—)"), kLoadedMachineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(sections->classCountLabel()->text(), QStringLiteral("— registered"),
                                  kLoadedMachineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(page->statusChip()->text(), QStringLiteral("Structure could not be read"),
                                  kLoadedMachineWaitMs);
        // isVisibleTo asks whether a label would be visible if the tab were, so the check does not
        // depend on which tab is in front. Joining all the texts means that any further label,
        // such as a made-up section, would make the comparison fail.
        QStringList described;
        for (const QLabel* label : sections->summaryCard()->findChildren<QLabel*>()) {
            if (label->isVisibleTo(sections))
                described << label->text();
        }
        QCOMPARE(described.join(QLatin1Char('|')), QStringLiteral("No Class Selected"));
        // No class is chosen: no roster is read, so no student of the school is listed for none.
        QCOMPARE(sections->rosterView(), ClassesSectionsTab::RosterView::Idle);
        QVERIFY(!sections->rosterState()->loadingPage()->isVisible());
        QCOMPARE(sections->rosterModel().studentCount(), 0);
        QVERIFY(f.reads(kStudents).isEmpty());
        QVERIFY(!hub->showsResolved());
        // An unknown count is an empty optional, kept apart from a count of 0.
        for (const ApprovalFilterChip* chip : hub->chips())
            QCOMPARE(chip->count(), std::nullopt);

        // The server answers again: Retry reads, and the counts and rows are the server's.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.backend.on("GET", kSummary,
                     FakeResponse::json(200, R"({"total_pending": 1, "pending_classes": 1})"));
        f.backend.on("GET", kPending,
                     FakeResponse::json(200, R"({"classes": [{"id": 91, "name": "Grade 12"}]})"));
        f.backend.on("GET", kClasses, FakeResponse::json(200, kTwoClasses));
        page->setInitialTab(ClassesPage::ApprovalsTab);
        // Retry is pressed on the approvals queue alone, yet the checks below also expect the
        // classes, the counts and the roster to arrive: the button sets off the page's load and
        // not just this one list.
        QTest::mouseClick(hub->listState()->failedPage()->retryButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(hub->rows().rowCount(), 1, kLoadedMachineWaitMs);
        QTRY_VERIFY(!page->reads().isLoading());
        QCOMPARE(hub->listState()->shownPage(), hub->listState()->rowsPage());
        QTRY_COMPARE_WITH_TIMEOUT(page->tabLabel(ClassesPage::ApprovalsTab),
                                  QStringLiteral("Approvals Hub (1)"), kLoadedMachineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(hub->chips().at(1)->count(), std::optional<int>(1), kLoadedMachineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(sections->classCountLabel()->text(), QStringLiteral("2 registered"),
                                  kLoadedMachineWaitMs);
        // Now that class 101 and its first section 201 are settled, the roster is read for the
        // first time, exactly once and limited to that class and section.
        QTRY_COMPARE_WITH_TIMEOUT(f.reads(kStudents).size(), 1, kLoadedMachineWaitMs);
        QCOMPARE(f.reads(kStudents).constFirst().queryValue("academic_class"), QStringLiteral("101"));
        QCOMPARE(f.reads(kStudents).constFirst().queryValue("section"), QStringLiteral("201"));

        fail();
        awaitTask(page->loadBackendData());
        // After a later failure, rows and figures part ways: the one row stays under a stale
        // notice, while the tab's count, the chip and the number of classes go back to unknown.
        QCOMPARE(hub->rows().rowCount(), 1);
        QCOMPARE(hub->listState()->shownPage(), hub->listState()->rowsPage());
        QTRY_VERIFY_WITH_TIMEOUT(hub->listState()->staleNotice()->isVisible(), kLoadedMachineWaitMs);
        QVERIFY(!hub->showsResolved());
        QTRY_COMPARE_WITH_TIMEOUT(page->tabLabel(ClassesPage::ApprovalsTab),
                                  QStringLiteral("Approvals Hub (—)"), kLoadedMachineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(hub->chips().at(1)->count(), std::nullopt, kLoadedMachineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(sections->classCountLabel()->text(), QStringLiteral("— registered"),
                                  kLoadedMachineWaitMs);
    }

    // Without the academics repository its reads fail as this computer's failure: the structure is
    // said not to be read, the year picker says why it is empty, and no class is made up.
    void withoutTheRepositoryItsReadsFail() {
        // The second argument leaves the academics repository unregistered, so the page has
        // nothing to ask and no request for the classes may reach the backend.
        PageFixture f(sessionFor(QStringLiteral("school_admin")), false);
        auto page = f.open();
        QVERIFY(f.reads(kClasses).isEmpty());
        // The reason speaks of this computer, since no server was involved in the failure.
        QCOMPARE(page->reads().classes()->failureReason(),
                 QStringLiteral("The academic records service is not available on this computer."));
        QCOMPARE(page->statusChip()->text(), QStringLiteral("Structure could not be read"));
        // Other failures of the years read give this same text, so the picker needs no case of its
        // own for a repository that is not there.
        QTRY_COMPARE(static_cast<ChoiceBox*>(page->academicYearBox())->shownText(),
                     QStringLiteral("Could not load academic years"));
        QCOMPARE(page->currentClass().name, QStringLiteral("No Class Selected"));
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need. The include after it
// brings in the moc code for the test class, which is required because a class with Q_OBJECT is
// defined in this .cpp rather than in a header.
QTEST_MAIN(ClassesPageTest)
#include "tst_ClassesPage.moc"
