/*
 * Opens the academics page on its classes tab over a fake HTTP backend and checks the tab's list,
 * details, roster and dialogs through widgets, models and recorded requests. TabFixture registers
 * the repositories, answers the page's reads and opens the page; a test then clicks or types and
 * compares what is shown with what was sent. An answer the first load needs has to be registered
 * before open(). Counts of requests are taken just before the action under test, so later ones
 * compare as a difference. Things that must happen are waited for with the QTRY macros, and things
 * that must not are counted once a later request has gone through.
 */
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/ClassChangeRequestDialog.h"
#include "features/academics/presentation/classes/ClassDialog.h"
#include "features/academics/presentation/classes/ClassListModel.h"
#include "features/academics/presentation/classes/ClassTileDelegate.h"
#include "features/academics/presentation/classes/ClassesSectionsTab.h"
#include "features/academics/presentation/classes/RejectReasonDialog.h"
#include "features/academics/presentation/classes/RosterTableModel.h"
#include "features/academics/presentation/classes/RosterTableView.h"
#include "features/academics/presentation/classes/SectionDialog.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AnswersTaken.h"
#include "support/EventTurns.h"
#include "support/JsonCompare.h"
#include "support/LateAnswer.h"
#include "support/LaterRequest.h"
#include "support/RowTexts.h"
#include "support/SessionFixture.h"
#include "support/TextFit.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

using namespace std::chrono_literals;

namespace {
// Constants at namespace scope are initialised from top to bottom, so kApi has to stay above the
// paths built from it. The collection paths keep their trailing slash because tests append to
// them, as in kClasses + "c2/approve/".
const QString kApi = QStringLiteral("/api/v1");
const QString kClasses = kApi + "/academics/classes/";
const QString kSections = kApi + "/academics/sections/";
const QString kStudents = kApi + "/students/";

// One approved and one pending class, written unevenly on purpose of the checks: "APPROVED"
// against "pending", campus 2 with an id but no name, s2 without a teacher, s3 without capacity or
// teacher. Both classes have a section named A, so a section can be told apart by its id but not
// by its name. The codes G10 and X11 lead to different badges, 10 and X11.
const QByteArray kClassList = R"([
    {"id": "c1", "name": "Grade 10", "code": "G10", "sequence": 10, "approval_status": "APPROVED",
     "branches_details": [{"id": 1, "name": "Main Campus"}, {"id": 2}],
     "sections": [{"id": "s1", "name": "A", "room": "R-1", "capacity": 30, "class_teacher": "Ms. Noor"},
                  {"id": "s2", "name": "B", "room": "R-2", "capacity": 28}]},
    {"id": "c2", "name": "Grade 11", "code": "X11", "sequence": 11, "approval_status": "pending",
     "sections": [{"id": "s3", "name": "A", "room": "Lab"}]}])";

// One class as long as a large school writes it: a long name, long teacher and room names, many
// sections and campuses.
QByteArray longClassList() {
    // Built as JSON values instead of a literal, so that repeated sections and campuses differ by
    // their number: i = 3 gives s3, "Section 3 Morning & Evening Shift" and laboratory 3.
    nlohmann::json sections = nlohmann::json::array();
    for (int i = 1; i <= 9; ++i)
        sections.push_back({{"id", "s" + std::to_string(i)},
                            {"name", "Section " + std::to_string(i) + " Morning & Evening Shift"},
                            {"room", "Science Block Laboratory " + std::to_string(i) + " (Second Floor)"},
                            {"capacity", 45},
                            {"class_teacher", "Muhammad Abdullah Rehman-Siddiqui, Ayesha Siddiqa Farooqui"}});
    nlohmann::json campuses = nlohmann::json::array();
    for (int i = 1; i <= 6; ++i)
        campuses.push_back({{"id", i}, {"name", "North Nazimabad Boys Campus " + std::to_string(i)}});
    // The explicit array() keeps the answer a list holding one class. A bare nested brace list
    // would leave the JSON library to decide between an array and an object.
    const nlohmann::json classes =
        nlohmann::json::array({{{"id", "c1"},
                                {"name", "Grade 10 Sciences & Mathematics Advanced Placement Programme"},
                                {"code", "G10-SCI-ADVANCED"},
                                {"approval_status", "APPROVED"},
                                {"branches_details", campuses},
                                {"sections", sections}}});
    return QByteArray::fromStdString(classes.dump());
}

// The students carry no full_name, so the names tests expect, such as "Ali Khan", are joined from
// first and last name. Sara has no roll number, which makes her row fall back to X-1. The filter
// test relies on "ab" occurring in AB-12 and Abbasi but nowhere in Sara's number or name, and on
// "Female" standing in her gender alone.
const QByteArray kStudentsOfS1 = R"([
    {"id": "st1", "first_name": "Ali", "last_name": "Khan", "admission_number": "AB-12", "roll_number": "7",
     "status": "active", "emergency_contact_number": "0300-1"},
    {"id": "st2", "first_name": "Sara", "last_name": "Malik", "admission_number": "X-1", "gender": "Female"},
    {"id": "st3", "first_name": "Omar", "last_name": "Abbasi", "admission_number": "Y-2", "roll_number": "9"}])";

// A signed-in user (or none) with the academic, campus and student repositories over the fake
// backend; the students read answers per section.
struct TabFixture : SessionFixture {
    // Parent of the page and root for dialog(), which finds an open dialog by searching the
    // children of this window.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    // Passing std::nullopt as the session gives a fixture with nobody signed in. The class list is
    // a parameter because it is answered during the first load, before a test holds the page.
    explicit TabFixture(std::optional<AuthSession> session = sessionFor(QStringLiteral("school_admin")),
                        const QByteArray& classes = kClassList)
        : SessionFixture(std::move(session)) {
        auto& locator = ServiceLocator::instance();
        // The factories copy this pointer and may run after the constructor has returned.
        // Capturing the local by reference would leave them with a dangling name, while the client
        // itself lives as long as the fixture.
        DioClient* shared = &client;
        locator.registerLazySingleton<AcademicsRepository>(
            [shared] { return std::make_unique<AcademicsRepository>(*shared); });
        locator.registerLazySingleton<BranchRemoteRepository>(
            [shared] { return std::make_unique<BranchRemoteRepository>(*shared); });
        locator.registerLazySingleton<StudentRemoteRepository>(
            [shared] { return std::make_unique<StudentRemoteRepository>(*shared); });
        // Default answers for the reads the page makes. A test that needs another answer registers
        // the same method and path again, as the roster tests do with kStudents.
        backend.on("GET", kClasses, FakeResponse::json(200, classes));
        backend.on("GET", kApi + "/academics/approvals/summary/", FakeResponse::json(200, "{}"));
        backend.on("GET", kApi + "/academics/approvals/pending/", FakeResponse::json(200, "{}"));
        backend.on("GET", kApi + "/academics/class-subjects/", FakeResponse::json(200, "[]"));
        backend.on("GET", kApi + "/academics/subjects/", FakeResponse::json(200, "[]"));
        backend.on("GET", kApi + "/academics/periods/", FakeResponse::json(200, "[]"));
        backend.on("GET", kApi + "/academics/academic-years/", FakeResponse::json(200, "[]"));
        backend.on("GET", kApi + "/academics/terms/", FakeResponse::json(200, "[]"));
        backend.on("GET", kApi + "/teachers/", FakeResponse::json(200, "[]"));
        // Must stay non-empty: open() waits until the page has campuses, and the class dialog
        // builds one checkbox for each of these two.
        backend.on("GET", kApi + "/tenants/branches/",
                   FakeResponse::json(
                       200, R"([{"id": 1, "name": "Main Campus"}, {"id": 2, "name": "Harbor Campus"}])"));
        // Decides per request, so that section s1 has three students and any other section answers
        // an empty list. That lets one fixture show both a filled roster and the empty view.
        backend.on("GET", kStudents, [](const RecordedRequest& request) {
            return FakeResponse::json(200, request.queryValue("section") == "s1" ? kStudentsOfS1 : "[]");
        });
        // Sized and shown before a page is put in it, since the mouse helpers click at rectangles
        // taken from a laid-out list.
        window->resize(1280, 800);
        window->show();
    }
    // Destroys the window, along with dialogs still open in it, while the base's client and
    // backend are alive for anything they touch on the way out.
    ~TabFixture() { window.reset(); }

    // Returns the page once its reads have settled. The caller owns it although the window is its
    // parent, so it has to be declared after the fixture: it is then destroyed first and takes
    // itself out of the window's children, and is not deleted twice.
    std::unique_ptr<ClassesPage> open() {
        auto page = std::make_unique<ClassesPage>(ClassesPage::ClassesTab, window.get());
        page->resize(1240, 760);
        page->show();
        // Waits for two things, the end of the page's reads and the arrival of the campuses,
        // because the class dialog and the admin's view need the second as well. The result is
        // dropped on purpose: after a timeout the test goes on and fails at its own check, which
        // says more.
        [[maybe_unused]] const bool settled = QTest::qWaitFor(
            [&page, this] { return !page->reads().isLoading() && !page->campusBranches().isEmpty(); }, kLoadedMachineWaitMs);
        // Lets events queued by the last answers, such as deferred layouts, run before a test
        // measures or clicks.
        [[maybe_unused]] const bool delivered = postedEventsDelivered();
        return page;
    }

    // Gives null when the tab's content is of another type, which the first test checks for before
    // using it.
    static ClassesSectionsTab* tabOf(ClassesPage& page) {
        return qobject_cast<ClassesSectionsTab*>(page.tabContent(ClassesPage::ClassesTab));
    }

    // Searches the window recursively and gives null when no dialog of that type is open, so the
    // same call serves to prove that one did or did not open.
    template <typename Dialog> Dialog* dialog() const { return window->findChild<Dialog*>(); }

    // With no such request the result is a null JSON value, so a comparison fails with a message
    // where last() on an empty list would stop the program. A body that is not JSON makes parse()
    // throw.
    nlohmann::json lastBody(const QString& method, const QString& path) const {
        const auto sent = backend.requestsTo(method, path);
        return sent.isEmpty() ? nlohmann::json() : nlohmann::json::parse(sent.last().body.toStdString());
    }
};

// The anchor decides whose message is read: tests pass the page after a success, when the dialog
// has closed, and the dialog itself after a failure. Without a bar the text is empty.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}

// Also false when no bar is shown, so "not an error" proves something only next to a check of the
// text.
bool snackIsError(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar && bar->kind() == SnackBar::Kind::Error;
}

// The row of the class list whose kind and ids match; -1 when it is not shown.
int rowOf(const ClassListModel& model, ClassListModel::Kind kind, const QString& classId,
          const QString& sectionId = {}) {
    // Scans from the top and returns the first match. With an empty sectionId the section is
    // ignored, so asking for Kind::Section of a class gives its first listed section. Opening or
    // closing a tile shifts the rows below it, so callers look a row up again instead of keeping
    // its number.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        if (index.data(ClassListModel::KindRole).toInt() == int(kind) &&
            index.data(ClassListModel::ClassIdRole).toString() == classId &&
            (sectionId.isEmpty() || index.data(ClassListModel::SectionIdRole).toString() == sectionId))
            return row;
    }
    return -1;
}

// Clicks the centre of the row unless an offset from its top left corner is given. A zero offset
// counts as none, so the corner pixel itself cannot be asked for.
void clickRow(ClassesSectionsTab* tab, int row, QPoint offset = {}) {
    const QRect rect = tab->classList()->visualRect(tab->classModel().index(row));
    // The click goes to the viewport and not to the list, because visualRect() is in viewport
    // coordinates.
    QTest::mouseClick(tab->classList()->viewport(), Qt::LeftButton, {},
                      offset.isNull() ? rect.center() : rect.topLeft() + offset);
}

// A click on a class tile toggles it, so an open tile is left alone: clicking c1, which starts
// open, would close it and take its rows away.
void expand(ClassesSectionsTab* tab, const QString& classId) {
    const int row = rowOf(tab->classModel(), ClassListModel::Kind::Class, classId);
    if (!tab->classModel().index(row).data(ClassListModel::ExpandedRole).toBool())
        clickRow(tab, row);
}

// Presses action `button` of the class's action row with the mouse.
void clickAction(ClassesSectionsTab* tab, const QString& classId, int button) {
    // The class's tile should be open before this is called. The QVERIFY below returns from this
    // helper alone; the failure is recorded, but the calling test carries on.
    const int row = rowOf(tab->classModel(), ClassListModel::Kind::Actions, classId);
    QVERIFY(row >= 0);
    const QModelIndex index = tab->classModel().index(row);
    // The delegate paints the buttons and no widget exists to click, so the place of one is asked
    // from the delegate, which needs the number of actions in the row. Buttons count from 0: for a
    // pending class seen by a school admin, 0 is Approve and 1 is Reject.
    const int count = static_cast<int>(index.data(ClassListModel::ActionsRole).value<QList<int>>().size());
    const QRect rect = tab->classList()->visualRect(index);
    QTest::mouseClick(tab->classList()->viewport(), Qt::LeftButton, {},
                      ClassTileDelegate::actionRect(rect, count, button).center());
}

// A missing action row and a row without actions both read as an empty list, which is what the
// role test expects for roles that may do nothing.
QList<int> actionsOf(const ClassesSectionsTab* tab, const QString& classId) {
    const int row = rowOf(tab->classModel(), ClassListModel::Kind::Actions, classId);
    return row < 0 ? QList<int>{}
                   : tab->classModel().index(row).data(ClassListModel::ActionsRole).value<QList<int>>();
}

// Reads the model in its shown order and after filtering, so the result can be compared with what
// a user would see from top to bottom.
QStringList rosterNames(const ClassesSectionsTab* tab) {
    QStringList names;
    for (int row = 0; row < tab->rosterModel().rowCount(); ++row)
        names << tab->rosterModel().index(row, RosterTableModel::NameColumn).data().toString();
    return names;
}

// Picks which dialog a shared test opens and fills, so the dialogs go through the same checks on
// sending, closing and reloading.
enum class DialogKind { Class, Section, ChangeRequest };
// The moment the roster starts to fail: before the page opens, at a reload of a section already
// read, or when a section not yet read is chosen.
enum class RosterFailure { FirstRead, Reload, OtherSection };
} // namespace

// Lets the enums travel in test data columns and QFETCH. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(DialogKind)
Q_DECLARE_METATYPE(RosterFailure)

class ClassesSectionsTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controlsFollowTheRole_data() {
        // Deciding applies to the pending class and requesting changes to the approved one; the
        // order in this list is also the order the buttons are expected in.
        const QList<int> decide{int(ClassListModel::Action::Approve), int(ClassListModel::Action::Reject)};
        const QList<int> change{int(ClassListModel::Action::RequestChanges)};
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superuser");
        QTest::addColumn<bool>("newSection");
        QTest::addColumn<QList<int>>("onPending");
        QTest::addColumn<QList<int>>("onApproved");
        QTest::addColumn<bool>("campuses");
        QTest::newRow("no user") << false << "" << false << false << QList<int>{} << QList<int>{} << false;
        QTest::newRow("teacher") << true << "teacher" << false << false << QList<int>{} << QList<int>{}
                                 << false;
        // The capital P is part of the case: this user gets the controls of a principal whatever
        // the case of the stored role.
        QTest::newRow("principal") << true << "Principal" << false << true << QList<int>{} << change << false;
        QTest::newRow("school_admin")
            << true << "school_admin" << false << true << decide << QList<int>{} << true;
        // The superuser flag counts for more than the role: a student with it gets the same
        // controls as a school admin.
        QTest::newRow("superuser") << true << "student" << true << true << decide << QList<int>{} << true;
        // The flag adds to the role and does not replace it, so this user may decide on c2 and
        // also request changes to c1. The failed write test uses the same pair because it reaches
        // each dialog.
        QTest::newRow("superuser branch_admin")
            << true << "branch_admin" << true << true << decide << change << true;
    }
    void controlsFollowTheRole() {
        QFETCH(bool, signedIn);
        QFETCH(QString, role);
        QFETCH(bool, superuser);
        QFETCH(bool, newSection);
        QFETCH(QList<int>, onPending);
        QFETCH(QList<int>, onApproved);
        QFETCH(bool, campuses);
        // The ternary needs both sides as the same optional type; nullopt is how the "no user" row
        // starts without a session.
        TabFixture f(signedIn ? std::optional<AuthSession>(sessionFor(role, superuser)) : std::nullopt);
        auto page = f.open();
        ClassesSectionsTab* tab = TabFixture::tabOf(*page);
        QVERIFY(tab);
        // c2 starts closed, so it is opened before its actions are read. c1 is already open.
        expand(tab, QStringLiteral("c2"));
        // isHidden() tells whether the button itself was hidden, independent of whether its
        // parents are on screen, which isVisible() would mix in.
        QCOMPARE(!tab->newSectionButton()->isHidden(), newSection);
        QCOMPARE(actionsOf(tab, QStringLiteral("c2")), onPending);
        QCOMPARE(actionsOf(tab, QStringLiteral("c1")), onApproved);
        const QModelIndex c1 =
            tab->classModel().index(rowOf(tab->classModel(), ClassListModel::Kind::Class, "c1"));
        // Campus 2 comes in the class list without a name, so the text ends after the comma. Roles
        // without the campus column get no subtitle at all.
        QCOMPARE(c1.data(ClassListModel::SubtitleRole).toString(),
                 campuses ? QStringLiteral("Campuses: Main Campus, ") : QString());

        // Controls the role does not offer do nothing when reached anyway.
        tab->openCreateSectionDialog();
        tab->openChangeRequestDialog(QStringLiteral("c1"));
        tab->approveClass(QStringLiteral("c2"));
        page->openCreateClassDialog();
        // Taken after the four calls above. A request that must not be sent cannot be waited for,
        // so the counts are read once a later request has gone through, and a zero then does not
        // just mean "not yet".
        const SentBeforeALaterRequest sentSoFar(f.backend, f.client);
        QCOMPARE(f.dialog<SectionDialog>() != nullptr, newSection);
        QCOMPARE(f.dialog<ClassChangeRequestDialog>() != nullptr, !onApproved.isEmpty());
        // Uses the newSection column again: the roles that may add a section are the ones that may
        // create or request a class.
        QCOMPARE(f.dialog<ClassDialog>() != nullptr, newSection);
        // Roles that may decide are left out, since for them approveClass() is meant to send.
        if (onPending.isEmpty())
            QCOMPARE(sentSoFar.count("POST", kClasses + "c2/approve/"), 0);
    }

    void tilesAndDetailsShowTheSelection() {
        TabFixture f;
        auto page = f.open();
        ClassesSectionsTab* tab = TabFixture::tabOf(*page);
        const ClassListModel& model = tab->classModel();
        // The pending class is listed but is not registered until approved.
        QCOMPARE(tab->classCountLabel()->text(), QStringLiteral("1 registered"));
        const QModelIndex c1 = model.index(rowOf(model, ClassListModel::Kind::Class, "c1"));
        const QModelIndex c2 = model.index(rowOf(model, ClassListModel::Kind::Class, "c2"));
        // The badge of code G10 is 10, while X11 is shown in full.
        QCOMPARE(c1.data(ClassListModel::BadgeRole).toString(), QStringLiteral("10"));
        QCOMPARE(c2.data(ClassListModel::BadgeRole).toString(), QStringLiteral("X11"));
        QCOMPARE(c2.data(ClassListModel::ApprovalRole).toInt(), int(ClassListModel::Approval::Pending));
        // The first tile starts open, the others closed.
        QVERIFY(c1.data(ClassListModel::ExpandedRole).toBool());
        QVERIFY(!c2.data(ClassListModel::ExpandedRole).toBool());
        // Sections of a closed tile are not rows of the model at all, so a lookup gives -1 rather
        // than a hidden row.
        QCOMPARE(rowOf(model, ClassListModel::Kind::Section, "c2", "s3"), -1);
        // Nothing was clicked: after loading, the first section of the first class is selected on
        // its own.
        QCOMPARE(tab->summaryTitle()->text(), QStringLiteral("Grade 10 — Section A"));
        QVERIFY(tab->newSectionButton()->isEnabled());
    }

    // Long data in the details pane wraps or shortens with a tooltip: nothing is cut, and nothing
    // reaches past the page's right edge, at the page's room in the smallest window and at 1280x800.
    void longDetailsFitThePage_data() {
        QTest::addColumn<QSize>("page");
        // Both sizes are the window less the same frame around the page: 1024 - 772 = 252 and 680
        // - 570 = 110, and likewise 1280 - 1028 and 800 - 690.
        QTest::newRow("1024x680 window") << QSize(772, 570);
        QTest::newRow("1280x800 window") << QSize(1028, 690);
    }
    void longDetailsFitThePage() {
        QFETCH(QSize, page);
        TabFixture f(sessionFor(QStringLiteral("school_admin")), longClassList());
        f.window->resize(page);
        auto shown = f.open();
        // open() gives the page 1240x760, so the size under test has to be set again after it.
        shown->resize(page);
        ClassesSectionsTab* tab = TabFixture::tabOf(*shown);
        QTRY_VERIFY(tab->summaryTitle()->text().startsWith(QStringLiteral("Grade 10 Sciences")));
        QVERIFY(postedEventsDelivered()); // deferred layouts
        const QRect room = shown->rect();
        for (const QLabel* label : tab->findChildren<QLabel*>()) {
            // Hidden labels may hold a position from an earlier layout and empty ones show
            // nothing, so neither can be judged.
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // Labels sit at different depths, so each is mapped into the page before comparing.
            // QRect::right() is the last pixel inside, on both sides: on a page 772 wide it is
            // 771, and a label that ends exactly there still passes.
            const QRect placed(label->mapTo(shown.get(), QPoint()), label->size());
            QVERIFY2(placed.right() <= room.right(), qPrintable(label->text()));
        }
        const QStringList cut = cutTexts(*tab);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    // The compact column draws the class list whole: narrowed, its tiles wrap onto more lines and
    // the list grows to hold them all.
    void compactClassListHoldsItsWrappedTiles() {
        TabFixture f(sessionFor(QStringLiteral("school_admin")), longClassList());
        f.window->resize(880, 700);
        auto shown = f.open();
        shown->resize(880, 700);
        ClassesSectionsTab* tab = TabFixture::tabOf(*shown);
        const QListView* list = tab->classList();
        // Stays usable across the resizes below because they change the layout and not the rows.
        const QModelIndex last = tab->classModel().index(tab->classModel().rowCount() - 1);
        // The last tile ending inside the viewport means nothing has to be scrolled. bottom() is
        // the last pixel inside, so in a viewport 300 high the largest value allowed is 299. The
        // wait also makes sure the height taken next is a settled one.
        QTRY_VERIFY(list->visualRect(last).bottom() < list->viewport()->height());
        const int before = list->height();
        f.window->resize(560, 700);
        shown->resize(560, 700);
        // Growth is awaited first: right after the resize the list still has its old height and
        // the old tile positions, and the check below could pass on those.
        QTRY_VERIFY(list->height() > before);
        QTRY_VERIFY2(list->visualRect(last).bottom() < list->viewport()->height(),
                     qPrintable(QStringLiteral("%1 of %2")
                                    .arg(list->visualRect(last).bottom())
                                    .arg(list->viewport()->height())));
    }

    void newSectionWaitsForARealClass() {
        TabFixture f(sessionFor(QStringLiteral("school_admin")), "[]");
        auto page = f.open();
        ClassesSectionsTab* tab = TabFixture::tabOf(*page);
        QCOMPARE(tab->classCountLabel()->text(), QStringLiteral("0 registered"));
        // No class: no section is made up for it.
        QCOMPARE(tab->summaryTitle()->text(), QStringLiteral("No Class Selected"));
        // Shown because the role allows it, but disabled because there is no class to put a
        // section in.
        QVERIFY(!tab->newSectionButton()->isHidden());
        QVERIFY(!tab->newSectionButton()->isEnabled());
        // Calls the slot past the disabled button, which must not open a dialog either. The events
        // are delivered first so that one opened a moment later would be found.
        tab->openCreateSectionDialog();
        QVERIFY(postedEventsDelivered());
        QVERIFY(!f.dialog<SectionDialog>());
    }

    void dialogSendsWhatWasTyped_data() {
        QTest::addColumn<DialogKind>("kind");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("success");
        // The boxes are ticked in the order 2 and then 1, and the body keeps that order. "11a" is
        // not a number, so the sequence is sent as 1, the value the field started with.
        QTest::newRow("class, campuses 2 then 1, sequence 11a")
            << DialogKind::Class << "school_admin"
            << "Create Academic Class" << kClasses
            << QByteArray(R"({"name": "Grade 12", "code": "G12", "sequence": 1, "branches": [2, 1]})")
            << "Class created successfully.";
        // A branch admin is offered no campuses, so the body has no "branches" key, which differs
        // from sending an empty list. The same path is used, but title and message speak of a
        // request.
        QTest::newRow("class requested by a branch admin")
            << DialogKind::Class << "branch_admin"
            << "Request New Class" << kClasses
            << QByteArray(R"({"name": "Grade 12", "code": "G12", "sequence": 1})")
            << "Class submitted for School Admin approval.";
        // The unreadable capacity goes out as the default 35, and a room of blanks is left out of
        // the body.
        QTest::newRow("section, capacity x, room left empty")
            << DialogKind::Section << "school_admin"
            << "New Section for Grade 10" << kSections
            << QByteArray(R"({"academic_class": "c1", "name": "C", "code": "10-C", "capacity": 35})")
            << "Section created successfully.";
        // Name and code go out as they were prefilled from the class. The cleared sequence is left
        // out and not sent as zero.
        QTest::newRow("change request, sequence cleared")
            << DialogKind::ChangeRequest << "principal"
            << "Request Changes: Grade 10" << kClasses + "c1/request-change/"
            << QByteArray(R"({"message": "Rename it", "proposed_name": "Grade 10", "proposed_code": "G10"})")
            << "Change request submitted to School Admin.";
    }
    void dialogSendsWhatWasTyped() {
        QFETCH(DialogKind, kind);
        QFETCH(QString, role);
        QFETCH(QString, title);
        QFETCH(QString, path);
        QFETCH(QByteArray, expected);
        QFETCH(QString, success);
        TabFixture f(sessionFor(role));
        // The answer holds a record with an id. A success without one is treated as a failure,
        // which the failed write test covers.
        f.backend.on("POST", path, FakeResponse::json(201, R"({"id": "new", "name": "New"})"));
        auto page = f.open();
        ClassesSectionsTab* tab = TabFixture::tabOf(*page);
        FormDialog* dialog = nullptr;
        switch (kind) {
        case DialogKind::Class: {
            page->createClassButton()->click();
            // A QPointer, because confirm() may close and delete the dialog. It turns null then,
            // so the checks that the dialog stays can be made without touching freed memory.
            QPointer<ClassDialog> form = f.dialog<ClassDialog>();
            QVERIFY(form);
            QCOMPARE(form->sequenceField()->text(), QStringLiteral("1"));
            // Main Campus starts ticked. The three clicks untick it, tick campus 2 and tick Main
            // Campus again, which leaves the order 2, 1 that the expected body asks for.
            if (role == "school_admin") {
                QCOMPARE(form->campusBoxes().size(), 2);
                QCOMPARE(form->campusBoxes().at(0)->text(), QStringLiteral("Main Campus"));
                QVERIFY(form->campusBoxes().at(0)->isChecked());
                form->campusBoxes().at(0)->click();
                form->campusBoxes().at(1)->click();
                form->campusBoxes().at(0)->click();
            } else {
                QVERIFY(form->campusBoxes().isEmpty());
                QVERIFY(form->findChild<QLabel*>(QStringLiteral("pendingNotice")));
            }
            // Each confirm() with a required field empty must be refused by the dialog; that
            // nothing was sent is checked once, after the switch.
            form->confirm();
            QVERIFY(postedEventsDelivered());
            QVERIFY(form); // nothing typed: the dialog stays
            // The blanks around the name are typed in so that the body, which expects "Grade 12",
            // proves they are trimmed.
            QTest::keyClicks(form->nameField(), QStringLiteral(" Grade 12 "));
            form->confirm(); // the code is still missing
            QVERIFY(postedEventsDelivered());
            QVERIFY(form);
            form->codeField()->setText(QStringLiteral("G12"));
            form->sequenceField()->setText(QStringLiteral("11a"));
            dialog = form;
            break;
        }
        case DialogKind::Section: {
            tab->newSectionButton()->click();
            QPointer<SectionDialog> form = f.dialog<SectionDialog>();
            QVERIFY(form);
            QCOMPARE(form->capacityField()->text(), QStringLiteral("35"));
            QCOMPARE(form->roomField()->text(), QString());
            QCOMPARE(form->roomField()->placeholderText(), QStringLiteral("e.g. Room 204"));
            form->nameField()->setText(QStringLiteral("C"));
            // The name is filled but the code is not, so this is refused too.
            form->confirm();
            QVERIFY(postedEventsDelivered());
            QVERIFY(form);
            form->codeField()->setText(QStringLiteral("10-C"));
            form->capacityField()->setText(QStringLiteral("x"));
            form->roomField()->setText(QStringLiteral("   "));
            dialog = form;
            break;
        }
        case DialogKind::ChangeRequest: {
            // c1 starts open and offers a principal one action, Request changes, so the button is
            // number 0.
            clickAction(tab, QStringLiteral("c1"), 0);
            QPointer<ClassChangeRequestDialog> form = f.dialog<ClassChangeRequestDialog>();
            QVERIFY(form);
            QCOMPARE(form->proposedSequenceField()->text(), QStringLiteral("10"));
            // Blanks alone do not count as a message.
            form->messageField()->setPlainText(QStringLiteral("   "));
            form->confirm();
            QVERIFY(postedEventsDelivered());
            QVERIFY(form);
            form->messageField()->setPlainText(QStringLiteral(" Rename it "));
            form->proposedSequenceField()->clear();
            dialog = form;
            break;
        }
        }
        QCOMPARE(dialog->titleLabel()->text(), title);
        // Proves that the refused confirms above sent nothing. The count of reads is taken here as
        // well, so that the reload after the save shows up as exactly one more.
        QCOMPARE(f.backend.count("POST", path), 0);
        const int reads = f.backend.count("GET", kClasses);
        QPointer<FormDialog> handle(dialog);
        dialog->confirm();
        // Success closes and deletes the dialog, which clears the pointer. From here on messages
        // are looked for on the page.
        QTRY_VERIFY(!handle);
        QCOMPARE(f.backend.count("POST", path), 1);
        QCOMPARE(f.lastBody("POST", path), nlohmann::json::parse(expected.toStdString()));
        QCOMPARE(snackText(page.get()), success);
        QVERIFY(!snackIsError(page.get()));
        QTRY_COMPARE(f.backend.count("GET", kClasses), reads + 1);
        // The line above shows that the reload came; this one shows that there was not a second
        // one behind it.
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("GET", kClasses), reads + 1);
    }

    // A write that fails, times out or is not done says so in red and keeps the dialog and its input.
    void failedWriteKeepsTheDialog_data() {
        QTest::addColumn<DialogKind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("timeOut");
        QTest::addColumn<QString>("message");
        QTest::newRow("class refused")
            << DialogKind::Class << kClasses << 400 << false << "Failed to submit class for approval: ";
        // The body answered is {"detail": "Not allowed"}, which holds no class, so even status 200
        // is reported as a failure and the user is told to verify.
        QTest::newRow("class answered 200 without the record")
            << DialogKind::Class << kClasses << 200 << false
            << "Failed to submit class for approval: The server accepted the request, but its answer could "
               "not be "
               "read. It may have been recorded: verify before trying again.";
        // The server would say 201, but later than the client waits, so the outcome is unknown to
        // the page.
        QTest::newRow("section timed out")
            << DialogKind::Section << kSections << 201 << true << "Failed to create section: ";
        QTest::newRow("change request refused")
            << DialogKind::ChangeRequest << kClasses + "c1/request-change/" << 400 << false
            << "Failed to submit change request: ";
    }
    void failedWriteKeepsTheDialog() {
        QFETCH(DialogKind, kind);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(bool, timeOut);
        QFETCH(QString, message);
        // A branch admin with the superuser flag may open each of the three dialogs.
        TabFixture f(sessionFor(QStringLiteral("branch_admin"), true));
        FakeResponse answer = FakeResponse::json(status, R"({"detail": "Not allowed"})");
        if (timeOut)
            answer.delay = kPastTheQuickTimeout;
        f.backend.on("POST", path, answer);
        auto page = f.open();
        // Shortened after the page has opened, so that the quick limit applies to the write and
        // not to the first load.
        if (timeOut)
            f.client.setTimeouts(quickTimeouts());
        ClassesSectionsTab* tab = TabFixture::tabOf(*page);
        FormDialog* dialog = nullptr;
        QLineEdit* typed = nullptr;
        // Each case fills what its dialog requires, apart from the field kept in "typed". That one
        // is filled after the switch and read again at the end to prove that the input survived.
        switch (kind) {
        case DialogKind::Class: {
            page->openCreateClassDialog();
            auto* form = f.dialog<ClassDialog>();
            QVERIFY(form);
            form->codeField()->setText(QStringLiteral("G12"));
            typed = form->nameField();
            dialog = form;
            break;
        }
        case DialogKind::Section: {
            tab->openCreateSectionDialog();
            auto* form = f.dialog<SectionDialog>();
            QVERIFY(form);
            form->codeField()->setText(QStringLiteral("10-C"));
            typed = form->nameField();
            dialog = form;
            break;
        }
        case DialogKind::ChangeRequest: {
            tab->openChangeRequestDialog(QStringLiteral("c1"));
            auto* form = f.dialog<ClassChangeRequestDialog>();
            QVERIFY(form);
            form->messageField()->setPlainText(QStringLiteral("Rename it"));
            typed = form->proposedNameField();
            dialog = form;
            break;
        }
        }
        QVERIFY(dialog);
        typed->setText(QStringLiteral("Typed"));
        const int reads = f.backend.count("GET", kClasses);
        QPointer<FormDialog> handle(dialog);
        dialog->confirm();
        // Checked before the event loop runs again, so the answer cannot have arrived: the dialog
        // is still open and its button is disabled against a second press.
        QVERIFY(handle);
        QVERIFY(!handle->confirmButton()->isEnabled());
        // A dialog that closed fails the row here rather than being used after it is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!handle || snackIsError(handle), kLoadedMachineWaitMs);
        QVERIFY(handle);
        // Compares the beginning only, since some rows leave out the reason that follows the
        // colon.
        QVERIFY2(snackText(handle).startsWith(message), qPrintable(snackText(handle)));
        // The failed write must also end the submitting state, or the user could not try again
        // from the kept dialog.
        QTRY_VERIFY(!handle || !handle->isSubmitting());
        QVERIFY(handle);
        QCOMPARE(typed->text(), QStringLiteral("Typed"));
        // Refused, nothing changed; in doubt, the page reads what the server holds.
        QTRY_COMPARE(f.backend.count("GET", kClasses), reads + (status == 400 ? 0 : 1));
    }

    void approvingAClass_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("snack");
        QTest::newRow("approved") << 200 << "Class approved successfully.";
        QTest::newRow("refused") << 403 << "Failed to approve class: ";
        // 202 is a success to HTTP, but the approval counts as done with 200 alone, so this row
        // expects an error and no reload.
        QTest::newRow("other success") << 202 << "Failed to approve class: the server did not confirm it.";
    }
    void approvingAClass() {
        QFETCH(int, status);
        QFETCH(QString, snack);
        TabFixture f;
        const QString path = kClasses + "c2/approve/";
        FakeResponse answer = FakeResponse::json(status, R"({"detail": "ok"})");
        // Holds the answer back long enough to see the busy state and to press a second time while
        // the first request is still running.
        answer.delay = 300ms;
        f.backend.on("POST", path, answer);
        auto page = f.open();
        ClassesSectionsTab* tab = TabFixture::tabOf(*page);
        expand(tab, QStringLiteral("c2"));
        // Taken after the tile is open and before the press. Only a confirmed approval changes the
        // classes, so 200 adds one read and the other rows add none.
        const int reads = f.backend.count("GET", kClasses);
        clickAction(tab, QStringLiteral("c2"), 0);
        QTRY_VERIFY(tab->isDeciding(QStringLiteral("c2")));
        const int actionRow = rowOf(tab->classModel(), ClassListModel::Kind::Actions, "c2");
        QVERIFY(tab->classModel().index(actionRow).data(ClassListModel::BusyRole).toBool());
        clickAction(tab, QStringLiteral("c2"), 0); // a second press while it runs sends nothing
        QTRY_VERIFY(!tab->isDeciding(QStringLiteral("c2")));
        // Checked after the first decision has ended, when a request from the second press would
        // have been sent as well.
        QCOMPARE(f.backend.count("POST", path), 1);
        QTRY_VERIFY(snackText(page.get()).startsWith(snack));
        QCOMPARE(snackIsError(page.get()), status != 200);
        QTRY_COMPARE(f.backend.count("GET", kClasses), status == 200 ? reads + 1 : reads);
    }

    void rejectOpensTheSharedDialogForTheClass() {
        TabFixture f;
        const QString path = kClasses + "c2/reject/";
        f.backend.on("POST", path, FakeResponse::json(200, "{}"));
        auto page = f.open();
        ClassesSectionsTab* tab = TabFixture::tabOf(*page);
        expand(tab, QStringLiteral("c2"));
        // Button 1 of c2 is Reject. The dialog is told the kind and the id, which are checked here
        // because the path and the message are made from them.
        clickAction(tab, QStringLiteral("c2"), 1);
        auto* dialog = f.dialog<RejectReasonDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->kind(), QStringLiteral("class"));
        QCOMPARE(dialog->itemId(), QStringLiteral("c2"));
        const int reads = f.backend.count("GET", kClasses);
        dialog->confirm();
        QTRY_COMPARE(f.backend.count("POST", path), 1);
        // The reason is optional: with nothing typed the key is still sent, as an empty string.
        QCOMPARE(f.lastBody("POST", path), nlohmann::json::parse(R"({"reason": ""})"));
        QTRY_COMPARE(snackText(page.get()), QStringLiteral("class rejected."));
        QTRY_COMPARE(f.backend.count("GET", kClasses), reads + 1);
    }

    void rosterFollowsTheSelectedSection() {
        TabFixture f;
        auto page = f.open();
        ClassesSectionsTab* tab = TabFixture::tabOf(*page);
        // Returns an empty request when none was sent, so the comparisons fail cleanly and do not
        // read past an empty list.
        auto lastRosterRead = [&f] {
            const auto sent = f.backend.requestsTo("GET", kStudents);
            return sent.isEmpty() ? RecordedRequest() : sent.last();
        };
        QTRY_COMPARE(tab->rosterModel().studentCount(), 3);
        QCOMPARE(f.backend.count("GET", kStudents), 1);
        QCOMPARE(lastRosterRead().queryValue("academic_class"), QStringLiteral("c1"));
        QCOMPARE(lastRosterRead().queryValue("section"), QStringLiteral("s1"));

        expand(tab, QStringLiteral("c2"));
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("GET", kStudents),
                 1); // opening a tile selects nothing
        // Both sections are named A, so the ids in the next request are what shows that the class
        // and the section changed together.
        clickRow(tab, rowOf(tab->classModel(), ClassListModel::Kind::Section, "c2", "s3"));
        QTRY_COMPARE(f.backend.count("GET", kStudents), 2);
        QCOMPARE(lastRosterRead().queryValue("academic_class"), QStringLiteral("c2"));
        QCOMPARE(lastRosterRead().queryValue("section"), QStringLiteral("s3"));
        const ClassListModel& model = tab->classModel();
        // Selection is marked on the class and on the section; both new rows must have it and both
        // old ones must have lost it, or two sections would look chosen.
        QVERIFY(model.index(rowOf(model, ClassListModel::Kind::Class, "c2"))
                    .data(ClassListModel::SelectedRole)
                    .toBool());
        QVERIFY(!model.index(rowOf(model, ClassListModel::Kind::Class, "c1"))
                     .data(ClassListModel::SelectedRole)
                     .toBool());
        QVERIFY(model.index(rowOf(model, ClassListModel::Kind::Section, "c2", "s3"))
                    .data(ClassListModel::SelectedRole)
                    .toBool());
        QVERIFY(!model.index(rowOf(model, ClassListModel::Kind::Section, "c1", "s1"))
                     .data(ClassListModel::SelectedRole)
                     .toBool());
        // The default answer for a section other than s1 is an empty list, and the title names the
        // class and section it was read for.
        QTRY_COMPARE(tab->rosterView(), ClassesSectionsTab::RosterView::Empty);
        QCOMPARE(tab->rosterEmptyTitle()->text(),
                 QStringLiteral("No students currently enrolled in Grade 11 - Section A"));

        // A reload reads the roster again for the same selection.
        page->loadBackendData();
        QTRY_COMPARE(f.backend.count("GET", kStudents), 3);
        // The reload must keep s3. Falling back to the first section would show here as s1.
        QCOMPARE(lastRosterRead().queryValue("section"), QStringLiteral("s3"));
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("GET", kStudents), 3);
    }

    // The name and the number tell roster rows apart: both show whole, in sight, in the smallest
    // window and at 1280x800, whether the number is a roll or an admission number.
    void rosterRowsShowNameAndNumberWhole_data() {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QByteArray>("students");
        // Neither student has a roll number, so the number column shows the longer admission
        // numbers. The other list has a roll number and a long phone text that competes for the
        // same width.
        const QByteArray byAdmission = R"([
            {"id": 1003, "full_name": "Muhammad Abdullah Rehman-Siddiqui 3", "first_name": "Muhammad Abdullah Rehman-Siddiqui",
             "last_name": "3", "admission_number": "ADM-2026-10003", "status": "graduated"},
            {"id": 1004, "full_name": "Ayesha Siddiqa Farooqui", "admission_number": "ADM-2026-10004",
             "emergency_contact_number": "+92 300 1234567", "gender": "Female", "status": "transferred"}])";
        const QByteArray byRoll = R"([
            {"id": 1005, "full_name": "Muhammad Abdullah Rehman-Siddiqui", "admission_number": "ADM-2026-10005",
             "roll_number": "2026-117", "emergency_contact_number": "+92 300 1234567 / +92 321 7654321",
             "status": "active"}])";
        // Pairs each page size with both lists, which makes four rows with the size in their
        // label.
        for (const auto& [label, page] :
             {std::pair{"1024x680", QSize(772, 570)}, std::pair{"1280x800", QSize(1028, 690)}}) {
            QTest::addRow("admission number, %s", label) << page << byAdmission;
            QTest::addRow("roll number, long phone, %s", label) << page << byRoll;
        }
    }
    void rosterRowsShowNameAndNumberWhole() {
        QFETCH(QSize, page);
        QFETCH(QByteArray, students);
        TabFixture f;
        // Replaces the fixture's answer before the page opens, because the roster of the first
        // section is read on loading.
        f.backend.on("GET", kStudents, FakeResponse::json(200, students));
        f.window->resize(page);
        auto shown = f.open();
        shown->resize(page);
        ClassesSectionsTab* tab = TabFixture::tabOf(*shown);
        QTRY_COMPARE(tab->rosterView(), ClassesSectionsTab::RosterView::Table);
        const QTableView* table = tab->rosterTable();
        // Collects what is wrong with the two columns: texts drawn shortened, and cells not wholly
        // inside the viewport, so one that is half scrolled out counts too. An empty list means
        // the rows can be told apart, and otherwise the list is the failure message.
        const auto lost = [table] {
            const QList<int> telling{RosterTableModel::RollColumn, RosterTableModel::NameColumn};
            QStringList texts = shortenedRowTexts(*table, telling);
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                for (int column : telling) {
                    const QModelIndex index = table->model()->index(row, column);
                    if (!table->viewport()->rect().contains(table->visualRect(index)))
                        texts << index.data().toString() + QStringLiteral(" is out of sight");
                }
            }
            return texts;
        };
        // Waits out the layouts the resize deferred.
        QTRY_VERIFY2(lost().isEmpty(), qPrintable(lost().join(QStringLiteral("; "))));
    }

    // One colour per meaning, from the theme: a transferred or suspended student's chip is not the
    // green of an active one, and in the dark theme no chip keeps a light ground.
    void chipsTakeTheirMeaningsTone_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void chipsTakeTheirMeaningsTone() {
        QFETCH(bool, dark);
        // Applied before the fixture exists, so the widgets are built under the theme being
        // tested.
        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        // Runs even when a check returns early, so a failed dark row cannot leave later tests
        // dark. Declared before the fixture, it runs after the page and the window are gone.
        const auto restore = qScopeGuard([] { AppTheme::apply(AppTheme::lightTheme()); });
        TabFixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(200, R"([
            {"id": 1, "full_name": "Ali Khan", "roll_number": "1", "status": "ACTIVE"},
            {"id": 2, "full_name": "Sara Malik", "roll_number": "2", "status": "TRANSFERRED"},
            {"id": 3, "full_name": "Omar Abbasi", "roll_number": "3", "status": "SUSPENDED"}])"));
        auto page = f.open();
        ClassesSectionsTab* tab = TabFixture::tabOf(*page);
        QTRY_COMPARE(tab->rosterView(), ClassesSectionsTab::RosterView::Table);
        QVERIFY(postedEventsDelivered());
        const ThemeColors& theme = AppTheme::current();
        // Sums the differences of the three channels and allows 12, which leaves room for small
        // drawing differences: (200, 230, 210) and (204, 226, 214) differ by 12 and pass, and one
        // step more fails.
        const auto close = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                       std::abs(a.blue() - b.blue()) <=
                   12;
        };
        // Reads the painted pixels, because the chips are drawn inside cells and there is no
        // widget whose colour could be asked.
        const QImage shown = tab->rosterTable()->viewport()->grab().toImage();
        QList<QColor> grounds;
        for (int row = 0; row < 3; ++row) {
            const QModelIndex cell = tab->rosterModel().index(row, RosterTableModel::StatusColumn);
            const QRect rect = tab->rosterTable()->visualRect(cell);
            // Samples 12 pixels in from the cell's left edge at half its height. The picture is in
            // device pixels, so the point is scaled: at a ratio of 2, (112, 20) is read at (224,
            // 40).
            const QColor ground =
                shown.pixelColor(QPoint(rect.left() + 12, rect.center().y()) * shown.devicePixelRatio());
            // The expected ground comes from the same text the cell shows and from the theme in
            // force, so the check holds in both themes without fixed colours.
            const QColor expected = statusTone(cell.data().toString(), theme).ground;
            QVERIFY2(close(ground, expected),
                     qPrintable(cell.data().toString() + QStringLiteral(": ") + ground.name() +
                                QStringLiteral(" instead of ") + expected.name()));
            grounds << ground;
        }
        // Guards against tones that match the theme and still look alike: active must differ from
        // transferred and from suspended.
        QVERIFY(!close(grounds.at(0), grounds.at(1)));
        QVERIFY(!close(grounds.at(0), grounds.at(2)));

        // The chosen class's approval chip too.
        const QImage chip = tab->summaryApproval()->grab().toImage();
        // Halfway across and 2 pixels below the top edge, to hit the ground above the text. The
        // first class is approved, hence the success tone.
        const QColor approvalGround = chip.pixelColor(QPoint(chip.width() / 2, 2));
        QVERIFY2(close(approvalGround, statusTone(StatusMeaning::Success, theme).ground),
                 qPrintable(approvalGround.name()));
    }

    void rosterFilterIsLocal() {
        TabFixture f;
        auto page = f.open();
        ClassesSectionsTab* tab = TabFixture::tabOf(*page);
        QTRY_COMPARE(tab->rosterView(), ClassesSectionsTab::RosterView::Table);
        const RosterTableModel& roster = tab->rosterModel();
        // Ali has a roll number and shows it; Sara has none and shows her admission number in the
        // same column.
        QCOMPARE(roster.index(0, RosterTableModel::RollColumn).data().toString(), QStringLiteral("7"));
        QCOMPARE(roster.index(1, RosterTableModel::RollColumn).data().toString(), QStringLiteral("X-1"));
        // One roll number, one admission number: the column's title names both.
        QCOMPARE(roster.headerData(RosterTableModel::RollColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Roll / Admission No"));
        QCOMPARE(roster.index(0, RosterTableModel::PhoneColumn).data().toString(), QStringLiteral("0300-1"));
        // A missing phone shows a dash, and the status "active" is shown capitalised.
        QCOMPARE(roster.index(1, RosterTableModel::PhoneColumn).data().toString(), QStringLiteral("—"));
        QCOMPARE(roster.index(0, RosterTableModel::StatusColumn).data().toString(), QStringLiteral("Active"));
        // The total over all paths, taken before typing, so that a request of any kind caused by
        // the filter would be noticed at the end.
        const int requests = f.backend.requests().size();

        tab->rosterFilter()->setFocus();
        QTest::keyClicks(tab->rosterFilter(), QStringLiteral("ab"));
        QCOMPARE(rosterNames(tab),
                 (QStringList{"Ali Khan", "Omar Abbasi"})); // admission AB-12, last name Abbasi
        // Cleared first, or the next keys would be added behind "ab".
        tab->rosterFilter()->clear();
        // Trimmed to 9, which is Omar's roll number and occurs in no other student's searched
        // fields. The page state holds the trimmed text as well.
        QTest::keyClicks(tab->rosterFilter(), QStringLiteral(" 9 "));
        QCOMPARE(rosterNames(tab), QStringList{"Omar Abbasi"});
        QCOMPARE(page->state().rosterSearchQuery, QStringLiteral("9"));
        tab->rosterFilter()->setText(QStringLiteral("female"));
        QCOMPARE(tab->rosterView(), ClassesSectionsTab::RosterView::Empty); // gender is not searched
        // The same total as before the first key: filtering works on the rows already read.
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).requests().size(), requests);
    }

    void staleRosterAnswerIsDropped() {
        TabFixture f;
        // The first section answers after 600 ms and any other one at once, so the answers arrive
        // in the opposite order to the requests.
        f.backend.on("GET", kStudents, [](const RecordedRequest& request) {
            if (request.queryValue("section") == "s1") {
                FakeResponse slow = FakeResponse::json(200, R"([{"id": "old", "full_name": "Old Answer"}])");
                slow.delay = 600ms;
                return slow;
            }
            return FakeResponse::json(200, R"([{"id": "new", "full_name": "New Answer"}])");
        });
        // Counts the answers the client has taken. It is set up before the page opens so that the
        // slow first one is included.
        const AnswersTaken taken(f.client);
        auto page = f.open();
        ClassesSectionsTab* tab = TabFixture::tabOf(*page);
        // open() waits for the page's own reads and not for the roster, so the slow read is still
        // running when the other section is clicked.
        QCOMPARE(tab->rosterView(), ClassesSectionsTab::RosterView::Loading);
        clickRow(tab, rowOf(tab->classModel(), ClassListModel::Kind::Section, "c1", "s2"));
        QTRY_COMPARE(rosterNames(tab), QStringList{"New Answer"});
        // Without this wait the last check could pass simply because the old answer had not
        // arrived yet.
        QTRY_COMPARE_WITH_TIMEOUT(taken.to(kStudents), 2,
                                  kLoadedMachineWaitMs); // the old section's answer too
        QVERIFY(postedEventsDelivered());
        QCOMPARE(f.backend.count("GET", kStudents), 2);
        QCOMPARE(rosterNames(tab), QStringList{"New Answer"});
    }

    // A roster read that fails never reads as an empty section. With nothing read of the section it
    // shows why, with Retry; after a good read of the section its rows stay, marked as not current;
    // another section's rows are never shown for the one selected.
    void failedRosterReadIsNeverEmpty_data() {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<RosterFailure>("when");
        QTest::newRow("500, first read") << false << RosterFailure::FirstRead;
        // A stopped server fails the classes first, and with no section chosen nobody reads a roster
        // (the classes page test holds that): the stopped server meets the first read of a section
        // chosen afterwards.
        QTest::newRow("server stopped, another section") << true << RosterFailure::OtherSection;
        QTest::newRow("500, reload after a good read") << false << RosterFailure::Reload;
        QTest::newRow("server stopped, reload after a good read") << true << RosterFailure::Reload;
        QTest::newRow("500, another section") << false << RosterFailure::OtherSection;
    }
    void failedRosterReadIsNeverEmpty() {
        QFETCH(bool, stopped);
        QFETCH(RosterFailure, when);
        TabFixture f;
        // A stopped server gives no answer at all, and otherwise the roster answers 500. The two
        // reach the client in different ways but must look the same to the user.
        const auto fail = [&f, stopped] {
            if (stopped)
                f.makeServerUnreachable();
            f.backend.on("GET", kStudents,
                         FakeResponse::json(500, R"({"detail": "A server error occurred."})"));
        };
        // For a failing first read the bad answer has to be in place before the page loads; the
        // other cases first need a good read of s1.
        if (when == RosterFailure::FirstRead)
            fail();
        auto page = f.open();
        ClassesSectionsTab* tab = TabFixture::tabOf(*page);
        ListStateView* roster = tab->rosterState();
        if (when != RosterFailure::FirstRead) {
            QTRY_COMPARE(roster->state(), ListStateView::State::Loaded);
            QCOMPARE(tab->rosterModel().studentCount(), 3);
            // Called after the three students are shown, so the Reload rows have something to keep
            // and the OtherSection rows have something that must disappear.
            fail();
            if (when == RosterFailure::Reload)
                page->loadBackendData();
            else
                clickRow(tab, rowOf(tab->classModel(), ClassListModel::Kind::Section, "c1", "s2"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(roster->state(), ListStateView::State::Failed, kLoadedMachineWaitMs);
        // The failure must carry a reason, and the page on show must not be the empty one, which
        // would claim that the section has no students.
        QVERIFY(!roster->failureReason().isEmpty());
        QVERIFY(roster->shownPage() != roster->emptyPage());
        QPushButton* retry = nullptr;
        // The place of Retry depends on what was read before: with rows kept it sits in the notice
        // beside the table, and with nothing read it sits on the failed page, which also shows the
        // reason.
        if (when == RosterFailure::Reload) {
            QCOMPARE(tab->rosterView(), ClassesSectionsTab::RosterView::Table);
            QVERIFY(roster->staleNotice()->isVisibleTo(roster));
            QCOMPARE(rosterNames(tab), (QStringList{"Ali Khan", "Sara Malik", "Omar Abbasi"}));
            retry = roster->staleNotice()->findChild<QPushButton*>();
        } else {
            QCOMPARE(tab->rosterView(), ClassesSectionsTab::RosterView::Failed);
            QCOMPARE(roster->failedPage()->message(), roster->failureReason());
            retry = roster->failedPage()->retryButton();
        }

        // Retry reads the roster again, and what shows is the server's answer.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.backend.on("GET", kStudents, FakeResponse::json(200, R"([{"id": 9, "full_name": "Hina Rauf"}])"));
        QVERIFY(retry);
        retry->click();
        QTRY_COMPARE(roster->state(), ListStateView::State::Loaded);
        QCOMPARE(rosterNames(tab), QStringList{"Hina Rauf"});
        // isVisibleTo() asks whether the notice would show within the roster, whatever the state
        // of the window around it.
        QVERIFY(!roster->staleNotice()->isVisibleTo(roster));
    }
};

// Starts a QApplication, which the widgets need, and runs each slot with its data rows. The moc
// include below is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(ClassesSectionsTabTest)
#include "tst_ClassesSectionsTab.moc"
