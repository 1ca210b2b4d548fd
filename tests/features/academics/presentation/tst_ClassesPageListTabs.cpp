/*
 * Exercises the subject, period and term lists of ClassesPage against a fake backend: who may
 * write, how the catalogue filters, and how records are created and deleted. A test builds a
 * TabsFixture, adds or replaces the canned answers it needs, and then opens the page, because
 * opening starts the reads. It drives the real widgets and dialogs and compares the recorded
 * requests, the snack bar messages and the rows shown. Request counts are noted just before an
 * action, so that a later "reads + 1" measures only the reload which that action caused.
 */
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/PeriodDialog.h"
#include "features/academics/presentation/classes/PeriodListTab.h"
#include "features/academics/presentation/classes/SubjectCatalogTab.h"
#include "features/academics/presentation/classes/SubjectDialog.h"
#include "features/academics/presentation/classes/TermDialog.h"
#include "features/academics/presentation/classes/TermListTab.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/JsonCompare.h"
#include "support/EventTurns.h"
#include "support/LaterRequest.h"
#include "support/SessionFixture.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/SnackBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The paths below are built from this one while the program starts. Objects in one source file are
// initialised in the order they are written, so kApi has to stay above them.
const QString kApi = QStringLiteral("/api/v1");
const QString kSubjects = kApi + "/academics/subjects/";
const QString kPeriods = kApi + "/academics/periods/";
const QString kTerms = kApi + "/academics/terms/";
const QString kYears = kApi + "/academics/academic-years/";
// Two terms of the session "y1".
const QByteArray kTermList =
    R"([{"id": "t1", "academic_year": "y1", "name": "First Term", "code": "T1", "sequence": 1},
        {"id": "t2", "academic_year": "y1", "name": "Second Term", "code": "T2", "sequence": 2}])";

// The rows are picked for the filter and row tests. Art has "cs" only in its description and a
// one-letter code, Music has its type in lower case and is inactive, Physics has no description,
// and Chemistry Lab has a type that none of the narrower filters tested select. Changing a row
// changes the results expected in those tests.
const QByteArray kSubjectList = R"([
    {"id": "s1", "name": "Computer Science", "code": "CS-101", "subject_type": "CORE", "description": "Coding"},
    {"id": "s2", "name": "Physics", "code": "PHYSX", "subject_type": "CORE"},
    {"id": "s3", "name": "Art", "code": "A", "subject_type": "OPTIONAL", "description": "cs studio"},
    {"id": "s4", "name": "Music", "code": "MU-1", "subject_type": "elective", "is_active": false},
    {"id": "s5", "name": "Chemistry Lab", "code": "CH-2", "subject_type": "LAB"}])";

// A signed-in user (or none) with the academic, campus and student repositories over the fake
// backend and every list the page loads answered.
struct TabsFixture : SessionFixture {
    // Parent of the page under test. A test holds the page in a local declared after the fixture,
    // so the page is destroyed first and leaves this window's child list. The window therefore
    // does not delete it a second time.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    // By default a school administrator is signed in and there are two sessions, neither marked
    // current. Tests pass std::nullopt for no user, or other JSON for the sessions when the term
    // dialog depends on them.
    explicit TabsFixture(
        std::optional<AuthSession> session = sessionFor(QStringLiteral("school_admin")),
        const QByteArray& years = R"([{"id": "y1", "name": "2025-2026"}, {"id": "y2", "name": "2026-2027"}])")
        : SessionFixture(std::move(session)) {
        // The factories below capture this pointer by value. It points at the fixture's own
        // client, so a repository made through them must not be used after the fixture is gone.
        DioClient* shared = &client;
        ServiceLocator& locator = ServiceLocator::instance();
        locator.registerLazySingleton<AcademicsRepository>(
            [shared] { return std::make_unique<AcademicsRepository>(*shared); });
        locator.registerLazySingleton<BranchRemoteRepository>(
            [shared] { return std::make_unique<BranchRemoteRepository>(*shared); });
        locator.registerLazySingleton<StudentRemoteRepository>(
            [shared] { return std::make_unique<StudentRemoteRepository>(*shared); });
        // Answers have to be in place before open() builds the page. The lists that these tests
        // don't look at are answered empty, so that their reads finish and open() can see loading
        // come to an end.
        backend.on("GET", kApi + "/academics/classes/", FakeResponse::json(200, "[]"));
        backend.on("GET", kApi + "/students/", FakeResponse::json(200, "[]"));
        backend.on("GET", kApi + "/academics/approvals/summary/", FakeResponse::json(200, "{}"));
        backend.on("GET", kApi + "/academics/approvals/pending/", FakeResponse::json(200, "{}"));
        backend.on("GET", kApi + "/academics/class-subjects/", FakeResponse::json(200, "[]"));
        backend.on("GET", kApi + "/teachers/", FakeResponse::json(200, "[]"));
        backend.on("GET", kApi + "/tenants/branches/", FakeResponse::json(200, "[]"));
        backend.on("GET", kSubjects, FakeResponse::json(200, kSubjectList));
        // The second entry is a break with sequence 2. It counts towards the numbering, which is
        // why the period dialog is later expected to propose 3.
        backend.on("GET", kPeriods,
                   FakeResponse::json(200, R"([{"id": "p1", "name": "Period 1", "sequence": 1},
                                               {"id": "p2", "name": "Lunch", "sequence": 2, "is_break": true}])"));
        backend.on("GET", kYears, FakeResponse::json(200, years));
        backend.on("GET", kTerms, FakeResponse::json(200, kTermList));
        window->resize(1280, 800);
        window->show();
    }
    // The destructor body runs before the base class is torn down, so the window and any widgets
    // still in it go while the client and backend still exist.
    ~TabsFixture() { window.reset(); }

    // Gives the caller ownership of a shown page, parented to the fixture's window, after waiting
    // for its first reads. The returned page must not outlive the fixture.
    std::unique_ptr<ClassesPage> open(int tab) {
        auto page = std::make_unique<ClassesPage>(tab, window.get());
        page->resize(1240, 760);
        page->show();
        // The first load reads the lists of the tab it opens on; a tab built when first shown starts
        // its reads from a posted event, so the reads are waited for again after those.
        const auto loaded = [&page] { return !page->reads().isLoading(); };
        [[maybe_unused]] const bool settled = QTest::qWaitFor(loaded, kLoadedMachineWaitMs) &&
                                              postedEventsDelivered() &&
                                              QTest::qWaitFor(loaded, kLoadedMachineWaitMs);
        return page;
    }

    // Presses the tab's create button, as a user would, and then looks for a dialog of the
    // requested type, first below the fixture's window and then below the page's top-level window.
    // It returns null when none opened. Callers keep the result in a QPointer, which turns null by
    // itself once the dialog is deleted.
    template <typename Dialog> Dialog* openDialog(ClassesPage& page, int tab) {
        auto* list = qobject_cast<AcademicListTab*>(page.tabContent(tab));
        list->createButton()->click();
        Dialog* dialog = window->findChild<Dialog*>();
        if (!dialog)
            dialog = page.window()->findChild<Dialog*>();
        return dialog;
    }

    // Parses the body of the newest request with this method and path. If none was sent, the
    // result is a null JSON value rather than a parse error, so a comparison with an expected
    // object simply fails.
    nlohmann::ordered_json lastBody(const QString& method, const QString& path) const {
        const auto sent = backend.requestsTo(method, path);
        return sent.isEmpty() ? nlohmann::ordered_json()
                              : nlohmann::ordered_json::parse(sent.last().body.toStdString());
    }
};

// The anchor decides whose snack bar is read: the tests pass the dialog for a failed create and
// the page for a success. With no bar showing the text is empty, so a check for a non-empty
// message fails instead of crashing.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}

// No bar counts as no error, so a false result does not prove that a success message was shown.
bool snackIsError(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar && bar->kind() == SnackBar::Kind::Error;
}

// Collects the titles in row order from what the tab currently holds, that is, after filtering.
// Comparing the whole list therefore checks order and absence as well as presence.
QStringList titles(const AcademicListTab* tab) {
    QStringList out;
    for (const auto& row : tab->rows().rows())
        out << row.title;
    return out;
}
} // namespace

// Qt Test runs the private slots one by one. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row and reads its columns with QFETCH. The
// fixture is local to each run, so no page or recorded request is meant to carry over.
class ClassesPageListTabsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlySchoolAdministratorsWriteTheLists_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superuser");
        QTest::addColumn<bool>("writes");
        QTest::newRow("no user") << false << "" << false << false;
        QTest::newRow("teacher") << true << "teacher" << false << false;
        QTest::newRow("principal") << true << "principal" << false << false;
        QTest::newRow("school_admin") << true << "school_admin" << false << true;
        // The superuser flag grants writing regardless of role: a "student" with the flag may
        // write, while a principal without it may not.
        QTest::newRow("superuser") << true << "student" << true << true;
    }
    // Walks one page through the three list tabs and checks that the create button and row
    // deletion follow the same permission on each.
    void onlySchoolAdministratorsWriteTheLists() {
        QFETCH(bool, signedIn);
        QFETCH(QString, role);
        QFETCH(bool, superuser);
        QFETCH(bool, writes);
        TabsFixture f(signedIn ? std::optional<AuthSession>(sessionFor(role, superuser)) : std::nullopt);
        auto page = f.open(ClassesPage::PeriodsTab);
        for (const int tab : {ClassesPage::CatalogTab, ClassesPage::PeriodsTab, ClassesPage::TermsTab}) {
            auto* list = qobject_cast<AcademicListTab*>(page->tabContent(tab));
            QVERIFY(list);
            // Each tab reads its list when first shown.
            page->setInitialTab(tab);
            // isHidden() reads the button's own hidden state. isVisible() would also be false
            // whenever a parent is not on screen, and would then fail for users who may write.
            QCOMPARE(!list->createButton()->isHidden(), writes);
            QTRY_VERIFY_WITH_TIMEOUT(list->rows().rowCount() > 0, kLoadedMachineWaitMs);
            // The read-only rows carry no delete button; a delete asked anyway asks nothing.
            QCOMPARE(list->rowsDeletable(), writes);
            if (!writes) {
                // Calls the delete entry point directly, since a read-only row offers no button
                // for it. Posted events are delivered before the check, so a question opened from
                // the event queue would be noticed too.
                list->removeRow(0);
                QVERIFY(postedEventsDelivered());
                QVERIFY(!ConfirmationDialog::current(page.get()));
            }
        }
        QCOMPARE(f.backend.count("DELETE", kPeriods + "p1/"), 0);
    }

    void catalogueFiltersByTypeAndByNameOrCode_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << "all"
                             << ""
                             << QStringList{"Computer Science", "Physics", "Art", "Music", "Chemistry Lab"};
        // Music arrives from the server as "elective", so this row passes only if the type is
        // compared without regard to case.
        QTest::newRow("elective keeps lower-case type") << "ELECTIVE"
                                                        << "" << QStringList{"Music"};
        // Chemistry Lab has type LAB and must not be counted as CORE, although the two types share
        // a colour. Of these rows, only "all" shows it.
        QTest::newRow("LAB only under all") << "CORE"
                                            << "" << QStringList{"Computer Science", "Physics"};
        // "cs" finds Computer Science through its code CS-101 and Physics through the end of its
        // name. Art is left out because only its description, "cs studio", contains the text.
        QTest::newRow("cs: code and name, not description")
            << "all"
            << "cs" << QStringList{"Computer Science", "Physics"};
        // Art is the only OPTIONAL subject and has no "cs" in its name or code. With both
        // conditions applied nothing is left, so an empty list is the right result.
        QTest::newRow("type and text together") << "OPTIONAL"
                                                << "cs" << QStringList{};
    }
    void catalogueFiltersByTypeAndByNameOrCode() {
        QFETCH(QString, type);
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        TabsFixture f;
        auto page = f.open(ClassesPage::CatalogTab);
        auto* tab = qobject_cast<SubjectCatalogTab*>(page->tabContent(ClassesPage::CatalogTab));
        const int subjectReadsBefore = f.backend.count("GET", kSubjects);
        tab->typeBox()->setCurrentIndex(tab->typeBox()->findData(type));
        // QComboBox emits activated() only when the user makes a choice, not on setCurrentIndex(),
        // so the signal is emitted by hand to stand for that choice.
        emit tab->typeBox()->activated(tab->typeBox()->currentIndex());
        tab->searchField()->setFocus();
        QTest::keyClicks(tab->searchField(), query);
        QCOMPARE(titles(tab), shown);
        // Filtering asks the server nothing (the campus read may still be trying its later sources).
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("GET", kSubjects), subjectReadsBefore);
        // The chosen type must also reach the page's state, not just the combo box.
        QCOMPARE(page->state().subjectTypeFilter, type);
    }

    void catalogueRowsShowTypeCodeAndState() {
        TabsFixture f;
        auto page = f.open(ClassesPage::CatalogTab);
        auto* tab = qobject_cast<SubjectCatalogTab*>(page->tabContent(ClassesPage::CatalogTab));
        const auto& rows = tab->rows().rows();
        // The subtitle joins code and description with a dot. Physics has no description, so its
        // subtitle is the bare code, with no separator left hanging.
        QCOMPARE(rows.at(0).subtitle, QStringLiteral("CS-101 · Coding"));
        QCOMPARE(rows.at(1).subtitle, QStringLiteral("PHYSX"));
        // The avatar takes the first two characters of the code, so PHYSX gives "PH". A code of
        // one character, such as Art's "A", is used as it is.
        QCOMPARE(rows.at(1).avatarText, QStringLiteral("PH"));
        QCOMPARE(rows.at(2).avatarText, QStringLiteral("A"));
        QCOMPARE(rows.at(3).pill, QStringLiteral("Inactive"));
        // The subject's type is stored as "elective", yet its colour must equal the one for
        // "ELECTIVE", so the colour lookup also has to ignore case.
        QCOMPARE(rows.at(3).color, SubjectCatalogTab::typeColor(QStringLiteral("ELECTIVE")));
        QCOMPARE(rows.at(4).badge, QStringLiteral("LAB"));
        QCOMPARE(rows.at(4).color, SubjectCatalogTab::typeColor(QStringLiteral("CORE")));
        // The filters live in the page: a reload keeps them.
        page->setSubjectSearchQuery(QStringLiteral("music"));
        page->loadBackendData();
        QTRY_VERIFY(!page->reads().isLoading());
        QCOMPARE(titles(tab), QStringList{QStringLiteral("Music")});
        // The query was set on the page and not typed, so this checks that it is copied back into
        // the search field.
        QCOMPARE(tab->searchField()->text(), QStringLiteral("music"));
    }

    void newSubjectSendsItsFieldsAndReloads() {
        TabsFixture f;
        f.backend.on("POST", kSubjects, FakeResponse::json(201, R"({"id": "s9", "name": "Robotics"})"));
        auto page = f.open(ClassesPage::CatalogTab);
        // The QPointer is what makes the later check possible: it becomes null when the dialog is
        // deleted, so waiting for !dialog means waiting until the dialog has closed and gone.
        QPointer<SubjectDialog> dialog = f.openDialog<SubjectDialog>(*page, ClassesPage::CatalogTab);
        QVERIFY(dialog);
        // The blanks around the name are deliberate. The request is expected to carry "Robotics"
        // without them.
        QTest::keyClicks(dialog->nameField(), QStringLiteral("  Robotics "));
        dialog->confirm();
        QVERIFY(dialog);
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kSubjects), 0); // code still missing
        QTest::keyClicks(dialog->codeField(), QStringLiteral("RB-1"));
        dialog->typeBox()->setCurrentIndex(1);
        const int reads = f.backend.count("GET", kSubjects);
        dialog->confirm();
        QTRY_VERIFY(!dialog);
        // Compares the whole body, so an extra or missing field fails too. The description left
        // blank is sent as an empty string, and index 1 of the type box stands for ELECTIVE.
        QCOMPARE(
            f.lastBody("POST", kSubjects),
            nlohmann::ordered_json::parse(
                R"({"name": "Robotics", "code": "RB-1", "subject_type": "ELECTIVE", "description": ""})"));
        QCOMPARE(snackText(page.get()), QStringLiteral("Subject created in catalog."));
        QTRY_COMPARE(f.backend.count("GET", kSubjects), reads + 1);
    }

    void periodDialogProposesTheNextSequenceAndSendsWhatWasTyped_data() {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<int>("sent");
        // An empty sequence means the field is left alone, so the proposal is sent: the list holds
        // 1 and 2, which gives 3. " 7 " is trimmed to 7, and text that is no number, such as "x",
        // is sent as 1.
        QTest::newRow("proposed") << "" << 3;
        QTest::newRow("blanks around") << " 7 " << 7;
        QTest::newRow("not a number") << "x" << 1;
    }
    void periodDialogProposesTheNextSequenceAndSendsWhatWasTyped() {
        QFETCH(QString, sequence);
        QFETCH(int, sent);
        TabsFixture f;
        f.backend.on("POST", kPeriods, FakeResponse::json(201, R"({"id": "p9", "name": "Period 3"})"));
        auto page = f.open(ClassesPage::PeriodsTab);
        QPointer<PeriodDialog> dialog = f.openDialog<PeriodDialog>(*page, ClassesPage::PeriodsTab);
        QVERIFY(dialog);
        QCOMPARE(dialog->sequenceField()->text(), QStringLiteral("3"));
        QCOMPARE(dialog->startField()->text(), QStringLiteral("08:00"));
        if (!sequence.isEmpty())
            dialog->sequenceField()->setText(sequence);
        // A name made only of blanks counts as missing, so confirming keeps the dialog open and
        // sends nothing.
        dialog->nameField()->setText(QStringLiteral("   "));
        dialog->confirm();
        QVERIFY(dialog);
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kPeriods), 0);
        dialog->nameField()->setText(QStringLiteral(" Period 3 "));
        // The time is trimmed but otherwise sent as typed: " 9.30 " becomes "9.30" and is not
        // rewritten to the 08:00 style of the start field.
        dialog->endField()->setText(QStringLiteral(" 9.30 "));
        dialog->breakSwitch()->setChecked(true);
        const int reads = f.backend.count("GET", kPeriods);
        dialog->confirm();
        QTRY_COMPARE(f.backend.count("POST", kPeriods), 1);
        const auto body = f.lastBody("POST", kPeriods);
        QCOMPARE(body.value("name", ""), std::string("Period 3"));
        QCOMPARE(body.value("end_time", ""), std::string("9.30"));
        QCOMPARE(body.value("sequence", 0), sent);
        QCOMPARE(body.value("is_break", false), true);
        QTRY_COMPARE(snackText(page.get()), QStringLiteral("Period added to bell schedule."));
        QTRY_COMPARE(f.backend.count("GET", kPeriods), reads + 1);
    }

    // A write that fails or is not done says so in red and keeps the dialog open with its input.
    void failedCreateKeepsTheDialogAndItsInput_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("reloads"); // in doubt, the list is read again
        // A 400 is a clear refusal, so nothing was stored and the list need not be read again. A
        // 200 whose body has no record leaves it open whether the period was stored, so one reload
        // is expected.
        QTest::newRow("refused") << 400 << "Failed to add period: " << 0;
        QTest::newRow("200 without the record")
            << 200
            << "Failed to add period: The server accepted the request, but its answer could not be read."
            << 1;
    }
    void failedCreateKeepsTheDialogAndItsInput() {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, reloads);
        TabsFixture f;
        f.backend.on("POST", kPeriods, FakeResponse::json(status, R"({"detail": "Sequence taken"})"));
        auto page = f.open(ClassesPage::PeriodsTab);
        QPointer<PeriodDialog> dialog = f.openDialog<PeriodDialog>(*page, ClassesPage::PeriodsTab);
        QVERIFY(dialog);
        dialog->nameField()->setText(QStringLiteral("Period 3"));
        const int reads = f.backend.count("GET", kPeriods);
        dialog->confirm();
        // The wait also ends if the dialog disappears, which keeps a null dialog from being handed
        // to snackIsError(). The QVERIFY after it then reports the loss as a failure.
        QTRY_VERIFY(!dialog || snackIsError(dialog));
        QVERIFY(dialog);
        QVERIFY(snackText(dialog).startsWith(message));
        // The failure message may appear before the submission has ended. Waiting for the end
        // means the second confirm() below starts from an idle dialog.
        QTRY_VERIFY(!dialog || !dialog->isSubmitting());
        QVERIFY(dialog);
        QCOMPARE(dialog->nameField()->text(), QStringLiteral("Period 3"));
        QTRY_COMPARE(f.backend.count("GET", kPeriods), reads + reloads);
        // The same entries again: in doubt they keep their key, refused they get a new one.
        f.backend.on("POST", kPeriods, FakeResponse::json(200, R"({"id": "p9", "name": "Period 3"})"));
        dialog->confirm();
        QTRY_COMPARE(snackText(page.get()), QStringLiteral("Period added to bell schedule."));
        const QList<RecordedRequest> posts = f.backend.requestsTo("POST", kPeriods);
        QCOMPARE(posts.size(), 2);
        // Requires equal keys exactly when a reload was expected. In the 200 row the first write
        // may have taken effect, so an equal key lets the server recognise the retry. In the 400
        // row the second attempt is a new write with its own key.
        QCOMPARE(posts[0].header("X-Idempotency-Key") == posts[1].header("X-Idempotency-Key"), reloads == 1);
    }

    void termDialogLeavesEmptyDatesOut() {
        TabsFixture f;
        f.backend.on("POST", kTerms, FakeResponse::json(201, R"({"id": "t9", "name": "Third"})"));
        auto page = f.open(ClassesPage::TermsTab);
        QPointer<TermDialog> dialog = f.openDialog<TermDialog>(*page, ClassesPage::TermsTab);
        QVERIFY(dialog);
        // Session y1 has terms 1 and 2, so 3 is proposed. Unlike the period dialog, which starts
        // at 08:00, this one proposes no start date.
        QCOMPARE(dialog->sequenceField()->text(), QStringLiteral("3"));
        QCOMPARE(dialog->startField()->text(), QString());
        QCOMPARE(dialog->yearBox()->currentData().toString(), QStringLiteral("y1"));
        dialog->nameField()->setText(QStringLiteral("Third Term"));
        dialog->codeField()->setText(QStringLiteral("  "));
        dialog->confirm();
        QVERIFY(dialog);
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kTerms), 0);
        dialog->codeField()->setText(QStringLiteral("T3"));
        dialog->yearBox()->setCurrentIndex(1);
        dialog->currentSwitch()->setChecked(true);
        dialog->confirm();
        QTRY_COMPARE(f.backend.count("POST", kTerms), 1);
        const auto body = f.lastBody("POST", kTerms);
        // The date keys must be missing altogether. An empty string or a null under the same key
        // would fail here.
        QVERIFY(!body.contains("start_date"));
        QVERIFY(!body.contains("end_date"));
        QCOMPARE(body.value("academic_year", ""), std::string("y2"));
        QCOMPARE(body.value("is_current", false), true);
        QTRY_COMPARE(snackText(page.get()), QStringLiteral("Academic term created."));
    }

    // The server lists last year's session first: the dialog still opens on the one under way.
    void termDialogOpensOnTheCurrentSession() {
        TabsFixture f(
            sessionFor(QStringLiteral("school_admin")),
            R"([{"id": "y1", "name": "2025-2026"}, {"id": "y2", "name": "2026-2027", "is_current": true},
                          {"id": "y3", "name": "2027-2028"}])");
        auto page = f.open(ClassesPage::TermsTab);
        QPointer<TermDialog> dialog = f.openDialog<TermDialog>(*page, ClassesPage::TermsTab);
        QVERIFY(dialog);
        // y2 is second in the list but carries is_current, so it wins over the order. With no
        // session marked, as in the fixture's default, the dialog opens on the first one.
        QCOMPARE(dialog->yearBox()->currentData().toString(), QStringLiteral("y2"));
    }

    // The sequence proposed is the chosen session's next, from a terms read that succeeded: none
    // after a failed read (the field asks for one and the term is not sent without it), and the
    // proposal follows a later read and the session chosen until the user types one.
    void termDialogProposesTheSessionsNextSequenceFromAGoodRead() {
        TabsFixture f;
        // Replaces the fixture's good terms answer before the page opens, so the very first read
        // of the terms fails.
        f.backend.on("GET", kTerms, FakeResponse::json(500, R"({"detail": "Terms are unavailable"})"));
        f.backend.on("POST", kTerms, FakeResponse::json(201, R"({"id": "t9", "name": "Fourth"})"));
        auto page = f.open(ClassesPage::TermsTab);
        QTRY_COMPARE(page->reads().terms()->phase(), ReadStatus::Phase::Failed);
        QPointer<TermDialog> dialog = f.openDialog<TermDialog>(*page, ClassesPage::TermsTab);
        QVERIFY(dialog);
        QCOMPARE(dialog->sequenceField()->text(), QString());
        QVERIFY(dialog->sequenceField()->placeholderText().startsWith(
            QLatin1String("The terms could not be loaded")));
        // Name and code are filled in so that the missing sequence is the only thing left to hold
        // the request back.
        dialog->nameField()->setText(QStringLiteral("Fourth Term"));
        dialog->codeField()->setText(QStringLiteral("T4"));
        dialog->confirm();
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kTerms), 0);

        // Three terms of the first session and one of the second: the first's next is its fourth.
        f.backend.on("GET", kTerms, FakeResponse::json(200, R"([
            {"id": "t1", "academic_year": "y1", "name": "First", "sequence": 1},
            {"id": "t2", "academic_year": "y1", "name": "Second", "sequence": 2},
            {"id": "t3", "academic_year": "y1", "name": "Third", "sequence": 3},
            {"id": "t4", "academic_year": "y2", "name": "First", "sequence": 1}])"));
        // The dialog stays open during this reload. Its empty sequence field must fill itself in
        // once the read succeeds: y1 has 1, 2 and 3, so 4 is proposed, and switching to y2, which
        // has one term, gives 2.
        page->loadBackendData();
        QTRY_COMPARE(dialog->sequenceField()->text(), QStringLiteral("4"));
        dialog->yearBox()->setCurrentIndex(dialog->yearBox()->findData(QStringLiteral("y2")));
        QCOMPARE(dialog->sequenceField()->text(), QStringLiteral("2"));
        // From here on the field holds the user's value. Going back to y1 would propose 4, but the
        // 9 must stay.
        dialog->sequenceField()->setText(QStringLiteral("9"));
        dialog->yearBox()->setCurrentIndex(dialog->yearBox()->findData(QStringLiteral("y1")));
        QCOMPARE(dialog->sequenceField()->text(), QStringLiteral("9"));
    }

    void termNeedsAnAcademicYear() {
        TabsFixture f(sessionFor(QStringLiteral("school_admin")), "[]");
        auto page = f.open(ClassesPage::TermsTab);
        QPointer<TermDialog> dialog = f.openDialog<TermDialog>(*page, ClassesPage::TermsTab);
        QVERIFY(dialog);
        QCOMPARE(dialog->yearBox()->count(), 0);
        // isVisibleTo() asks whether the note would show if the dialog were shown, so the result
        // does not depend on the dialog's own state on screen.
        QVERIFY(dialog->noYearNote()->isVisibleTo(dialog));
        QVERIFY(!dialog->confirmButton()->isEnabled());
        dialog->nameField()->setText(QStringLiteral("Term"));
        dialog->codeField()->setText(QStringLiteral("T"));
        // The button is disabled, so confirm() is called directly. It has to refuse by itself,
        // even with name and code filled in.
        dialog->confirm();
        QVERIFY(dialog);
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kTerms), 0);
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("snack");
        // An empty snack text marks the cancelled case. Its status of 204 is never served, because
        // no DELETE may be sent.
        QTest::newRow("subject, cancelled")
            << int(ClassesPage::CatalogTab) << kSubjects + "s1/" << false << 204 << "";
        QTest::newRow("subject") << int(ClassesPage::CatalogTab) << kSubjects + "s1/" << true << 204
                                 << "Subject removed from catalog.";
        QTest::newRow("period") << int(ClassesPage::PeriodsTab) << kPeriods + "p1/" << true << 204
                                << "Period deleted.";
        QTest::newRow("term") << int(ClassesPage::TermsTab) << kTerms + "t1/" << true << 204
                              << "Academic term deleted.";
        QTest::newRow("term, refused") << int(ClassesPage::TermsTab) << kTerms + "t1/" << true << 403
                                       << "Failed to delete academic term: ";
    }
    void deleteAsksFirst() {
        QFETCH(int, tab);
        QFETCH(QString, path);
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(QString, snack);
        TabsFixture f;
        f.backend.on("DELETE", path, FakeResponse::json(status, status == 204 ? "" : R"({"detail": "No"})"));
        auto page = f.open(tab);
        auto* list = qobject_cast<AcademicListTab*>(page->tabContent(tab));
        // Cuts the record's id off to get the path of its list. The path ends in a slash, so its
        // last section is empty and the id is the one before it: "/api/v1/academics/periods/p1/"
        // becomes "/api/v1/academics/periods/".
        const QString listPath = path.section('/', 0, -3) + '/';
        const int reads = f.backend.count("GET", listPath);
        // Row 0 must be the record named in the data row's path: s1, p1 or t1, the first entry of
        // each canned list.
        list->removeRow(0);
        QTRY_VERIFY(ConfirmationDialog::current(page.get()));
        ConfirmationDialog* question = ConfirmationDialog::current(page.get());
        (confirm ? question->yesButton() : question->noButton())->click();
        QTRY_VERIFY(!ConfirmationDialog::current(page.get()));
        if (confirm)
            QTRY_COMPARE(f.backend.count("DELETE", path), 1);
        // After "No" there is no message to wait for, so this branch checks that neither a delete
        // nor a reload was sent, and stops.
        if (snack.isEmpty()) {
            const SentBeforeALaterRequest sent(f.backend, f.client);
            QCOMPARE(sent.count("DELETE", path), 0);
            QCOMPARE(sent.count("GET", listPath), reads);
            return;
        }
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("DELETE", path), 1);
        QTRY_VERIFY(snackText(page.get()).startsWith(snack));
        QCOMPARE(snackIsError(page.get()), status >= 400);
        // Only a delete that succeeded reads the list again. A refused one leaves the count as it
        // was.
        QTRY_COMPARE(f.backend.count("GET", listPath), status >= 400 ? reads : reads + 1);
        // The canned list answer still contains the deleted record, so rows are expected even
        // after a successful delete. This checks that the list is filled again after the reload,
        // not that the row is gone.
        QCOMPARE(list->rows().rowCount() > 0, true);
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ClassesPageListTabsTest)
#include "tst_ClassesPageListTabs.moc"
