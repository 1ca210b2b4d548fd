/*
 * Tests the approvals tab of the classes page from the stubbed queue to the request each decision
 * sends. HubFixture supplies four items and separate counts, opens the page through its base, and
 * clicks row actions at the place the delegate paints them. The cases cover who may decide,
 * filtering, row texts, approving and resolving, and the reject dialog. After each decision they
 * compare the number of queue reads with one taken beforehand, because only a confirmed decision
 * may reload the queue.
 */
#include "ClassesPageTabFixture.h"
#include "features/academics/presentation/classes/ApprovalFilterChip.h"
#include "features/academics/presentation/classes/ApprovalRowDelegate.h"
#include "features/academics/presentation/classes/ApprovalRowsModel.h"
#include "features/academics/presentation/classes/ApprovalsHubTab.h"
#include "features/academics/presentation/classes/RejectReasonDialog.h"
#include "support/JsonCompare.h"
#include "support/LaterRequest.h"

#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

using namespace classestabs;
using namespace std::chrono_literals;

namespace {
// The section has an empty requester and no room, and the department has no branch.
// rowsNameTheRequesterAndCampus() expects fallback texts in exactly these places.
const QByteArray kQueue =
    "{\"classes\": [{\"id\": \"c9\", \"name\": \"Grade 12\", \"code\": \"G12\", \"sequence\": 12, "
    "\"requested_by_name\": \"Lee Chan\", \"branch_name\": \"Harbor Campus\"}],"
    " \"sections\": [{\"id\": \"s9\", \"name\": \"B\", \"code\": \"10-B\", \"academic_class_name\": "
    "\"Grade 10\", \"requested_by_name\": \"\", \"branch_name\": \"Main Campus\"}],"
    " \"departments\": [{\"id\": \"d1\", \"name\": \"Science\", \"code\": \"SCI\", "
    "\"requested_by_name\": \"Ana Ruiz\"}],"
    " \"change_requests\": [{\"id\": \"r1\", \"academic_class_name\": \"Grade 9\", \"message\": \"Rename\", "
    "\"requested_by_name\": \"Lee Chan\", \"branch_name\": \"Main Campus\"}]}";
// The six kinds add up to 8 while total_pending says 9, and the queue holds 4 rows. The three
// numbers differ, so a chip that counted rows or summed the kinds would be noticed.
const QByteArray kCounts = "{\"pending_classes\": 1, \"pending_sections\": 1, \"pending_buildings\": 4, "
                           "\"pending_rooms\": 0, \"pending_departments\": 1, "
                           "\"pending_class_change_requests\": 1, \"total_pending\": 9}";

// A queue of a class, a section without its requester's name, a department and a change request,
// with the backend's own counts (which do not match the rows).
struct HubFixture : ClassesPageTabFixture {
    explicit HubFixture(std::optional<AuthSession> session = sessionFor(QStringLiteral("school_admin")))
        : ClassesPageTabFixture(std::move(session)) {
        // Runs after the base constructor and so replaces its empty answers; both must be set
        // before open() starts the first load.
        backend.on("GET", kPending, FakeResponse::json(200, kQueue));
        backend.on("GET", kSummary, FakeResponse::json(200, kCounts));
    }

    // Gives null when the tab's content is missing or of another type, so callers should check it
    // before relying on it.
    static ApprovalsHubTab* hubOf(ClassesPage& page) {
        return qobject_cast<ApprovalsHubTab*>(page.tabContent(ClassesPage::ApprovalsTab));
    }

    static QStringList kinds(const ApprovalsHubTab* hub) {
        QStringList out;
        for (const auto& item : hub->rows().items())
            out << item.kind;
        return out;
    }

    // Clicks a row's action as a user would.
    static void clickAction(ApprovalsHubTab* hub, int row, ApprovalRowDelegate::Action action) {
        QListView* list = hub->listView();
        const QModelIndex index = hub->rows().index(row);
        // Asks the delegate for the button's place instead of fixing coordinates. visualRect() is
        // in viewport coordinates, which is why the click goes to the viewport; the row must be
        // within the visible part of the list.
        const QRect rect = hub->delegate()->actionRect(list->visualRect(index), list->font(), index, action);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
};
} // namespace

class ApprovalsHubTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only school administrators filter and decide; everyone else follows the queue read-only.
    void roleDecidesWhatTheHubOffers_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superuser");
        QTest::addColumn<bool>("decides");
        QTest::newRow("no user") << false << "" << false << false;
        QTest::newRow("teacher") << true << "teacher" << false << false;
        // A principal passes the branch-admin check of AcademicRoles, yet that is not enough to
        // decide here.
        QTest::newRow("principal") << true << "principal" << false << false;
        QTest::newRow("school_admin") << true << "school_admin" << false << true;
        // The role alone would give no rights; the superuser flag is what lets this user decide.
        QTest::newRow("superuser") << true << "student" << true << true;
    }
    void roleDecidesWhatTheHubOffers() {
        QFETCH(bool, signedIn);
        QFETCH(QString, role);
        QFETCH(bool, superuser);
        QFETCH(bool, decides);
        HubFixture f(signedIn ? std::optional<AuthSession>(sessionFor(role, superuser)) : std::nullopt);
        auto page = f.open(ClassesPage::ApprovalsTab);
        ApprovalsHubTab* hub = HubFixture::hubOf(*page);
        QVERIFY(hub);
        QCOMPARE(hub->titleLabel()->text(), decides ? QStringLiteral("Central Approvals Hub")
                                                    : QStringLiteral("My Campus Change Requests"));
        // isHidden() tells whether the row itself was hidden, whereas isVisible() would also
        // depend on its parents being shown.
        QCOMPARE(!hub->chipRow()->isHidden(), decides);
        QCOMPARE(hub->delegate()->offersActions(), decides);
        // Every role sees the whole queue; only the title, the chips and the row actions differ.
        QCOMPARE(hub->rows().rowCount(), 4);
        QVERIFY(!hub->showsResolved());
        if (decides)
            return;
        // Asked anyway, a reader's hub decides nothing.
        hub->decide(0);
        // Row 0 is class c9, so a decision that slipped through would show up as a POST to its
        // approve path, and the dialog as a child of the window.
        hub->openRejectDialog(0);
        const SentBeforeALaterRequest sentSoFar(f.backend, f.client);
        QVERIFY(!f.window->findChild<RejectReasonDialog*>());
        QCOMPARE(sentSoFar.count("POST", kClasses + "c9/approve/"), 0);
    }

    void chipsShowTheSummaryAndKeepTheFilterAcrossReloads() {
        HubFixture f;
        auto page = f.open(ClassesPage::ApprovalsTab);
        ApprovalsHubTab* hub = HubFixture::hubOf(*page);
        QStringList labels;
        QList<int> counts;
        for (const ApprovalFilterChip* chip : hub->chips()) {
            labels << chip->text();
            // A chip without a count becomes -1, which keeps it apart from a real 0 such as the
            // one for rooms.
            counts << chip->count().value_or(-1);
        }
        QCOMPARE(labels, (QStringList{"All Items", "Classes", "Sections", "Buildings", "Rooms & Labs",
                                      "Departments", "Change Requests"}));
        // The first chip shows the backend's total of 9, not the sum of the others, and buildings
        // show 4 although the queue holds none.
        QCOMPARE(counts, (QList<int>{9, 1, 1, 4, 0, 1, 1}));
        QVERIFY(hub->chips().at(0)->isChecked());
        QCOMPARE(HubFixture::kinds(hub), (QStringList{"class", "section", "department", "change_request"}));

        // Index 5 is Departments in the label order checked above. The click must reach the page
        // state, the rows and the checked chip alike.
        QTest::mouseClick(hub->chips().at(5), Qt::LeftButton);
        QCOMPARE(page->state().approvalTypeFilter, QStringLiteral("department"));
        QCOMPARE(HubFixture::kinds(hub), QStringList{"department"});
        QVERIFY(hub->chips().at(5)->isChecked());
        QVERIFY(!hub->chips().at(0)->isChecked());

        const int reads = f.backend.count("GET", kPending);
        QTest::mouseClick(hub->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(f.backend.count("GET", kPending), reads + 1);
        // The request being sent is not enough: until the read has ended the old rows may still be
        // shown, and the filter check below would prove nothing about the reload.
        QTRY_VERIFY(!page->reads().isLoading());
        QCOMPARE(HubFixture::kinds(hub), QStringList{"department"});

        // Four buildings reported, none in the queue: the resolved message shows.
        QTest::mouseClick(hub->chips().at(3), Qt::LeftButton);
        QVERIFY(hub->showsResolved());
    }

    void rowsNameTheRequesterAndCampus() {
        // A teacher's hub is used because the row texts do not depend on the right to decide.
        HubFixture f(sessionFor(QStringLiteral("teacher")));
        auto page = f.open(ClassesPage::ApprovalsTab);
        const ApprovalRowsModel& rows = HubFixture::hubOf(*page)->rows();
        QStringList details;
        for (int row = 0; row < rows.rowCount(); ++row)
            details << rows.index(row).data(ApprovalRowsModel::DetailRole).toString();
        // Row two shows three fallbacks at work: the section has no room, giving TBD, and its
        // empty requester becomes Branch Admin. Row three has no branch and is shown under All
        // Campuses.
        QCOMPARE(details,
                 (QStringList{"Sequence: 12 · Requested by: Lee Chan (Harbor Campus)",
                              "Class: Grade 10 · Room: TBD · Requested by: Branch Admin (Main Campus)",
                              "School wide department · Requested by: Ana Ruiz (All Campuses)",
                              "Message: \"Rename\" · Requested by: Lee Chan (Main Campus)"}));
    }

    void decisionsReportWhatTheServerAnswered_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("snack");
        QTest::newRow("approve class")
            << 0 << kClasses + "c9/approve/" << 200 << "class approved successfully.";
        QTest::newRow("approve section")
            << 1 << kApi + "/academics/sections/s9/approve/" << 200 << "section approved successfully.";
        // Only the start of the message is given, since the test compares with startsWith() and
        // the server's reason may follow.
        QTest::newRow("approval refused")
            << 0 << kClasses + "c9/approve/" << 400 << "Failed to approve class: ";
        QTest::newRow("resolve change request") << 3 << kApi + "/academics/change-requests/r1/resolve/" << 200
                                                << "Change request resolved and applied.";
        // A 204 is a success code in HTTP, but the hub takes only a confirmed answer as done and
        // must report this one as a failure.
        QTest::newRow("resolve not confirmed")
            << 3 << kApi + "/academics/change-requests/r1/resolve/" << 204
            << "Failed to resolve change request: the server did not confirm it.";
    }
    void decisionsReportWhatTheServerAnswered() {
        QFETCH(int, row);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, snack);
        HubFixture f;
        f.backend.on("POST", path,
                     FakeResponse::json(status, status == 400 ? "{\"detail\": \"Not pending\"}" : "{}"));
        auto page = f.open(ClassesPage::ApprovalsTab);
        ApprovalsHubTab* hub = HubFixture::hubOf(*page);
        // Taken after the first load, so that any later difference comes from the decision.
        const int reads = f.backend.count("GET", kPending);
        HubFixture::clickAction(hub, row, ApprovalRowDelegate::DecideAction);
        QTRY_COMPARE(f.backend.count("POST", path), 1);
        QTRY_VERIFY(snackText(page.get()).startsWith(snack));
        const bool done = status == 200;
        QCOMPARE(snackIsError(page.get()), !done);
        // For a failed decision this holds at once, because the count has not changed yet. The
        // next check counts again around a later request, which would reveal a reload that came
        // late.
        QTRY_COMPARE(f.backend.count("GET", kPending), done ? reads + 1 : reads);
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("GET", kPending),
                 done ? reads + 1 : reads);
        // Not done: the row stays, ready for another try.
        QCOMPARE(hub->rows().rowCount(), 4);
        // The queue stub always returns the same four items, so after a success the reloaded item
        // must be free again as well.
        QVERIFY(!hub->rows().isBusy(hub->rows().items().at(row)));
    }

    // Ids are unique per kind only: a class decision under way does not hold up the section that
    // shares its id.
    void aRowIsBusyByKindAndId() {
        HubFixture f;
        // Both items have the id x1, so a busy mark kept by id alone would also block the section.
        f.backend.on("GET", kPending,
                     FakeResponse::json(200, R"({"classes": [{"id": "x1", "name": "Grade 12"}],
                                                 "sections": [{"id": "x1", "name": "B"}]})"));
        FakeResponse slow = FakeResponse::json(200, "{}");
        // Keeps the class decision unanswered long enough for the busy checks and the second click
        // to happen while it is under way.
        slow.delay = 400ms;
        f.backend.on("POST", kClasses + "x1/approve/", slow);
        const QString sectionPath = kApi + "/academics/sections/x1/approve/";
        f.backend.on("POST", sectionPath, FakeResponse::json(200, "{}"));
        auto page = f.open(ClassesPage::ApprovalsTab);
        ApprovalsHubTab* hub = HubFixture::hubOf(*page);
        QCOMPARE(HubFixture::kinds(hub), (QStringList{"class", "section"}));
        HubFixture::clickAction(hub, 0, ApprovalRowDelegate::DecideAction);
        // Checked without waiting: the row has to be marked busy by the click itself, before any
        // answer arrives.
        QVERIFY(hub->rows().index(0).data(ApprovalRowsModel::BusyRole).toBool());
        QVERIFY(!hub->rows().index(1).data(ApprovalRowsModel::BusyRole).toBool());
        HubFixture::clickAction(hub, 1, ApprovalRowDelegate::DecideAction);
        QTRY_COMPARE(f.backend.count("POST", sectionPath), 1);
        // The class decision left first, yet on a loaded machine it may reach the server second.
        QTRY_COMPARE(f.backend.count("POST", kClasses + "x1/approve/"), 1);
    }

    void rejectOnARowOpensItsDialog() {
        HubFixture f;
        auto page = f.open(ClassesPage::ApprovalsTab);
        // Row 2 is the department d1. The page is a child of the fixture's window, so a search
        // from the window finds the dialog at any depth below it.
        HubFixture::clickAction(HubFixture::hubOf(*page), 2, ApprovalRowDelegate::RejectAction);
        auto* dialog = f.window->findChild<RejectReasonDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Reject department"));
        QCOMPARE(dialog->itemId(), QStringLiteral("d1"));
    }

    void rejectSendsTheReasonAsTypedAndReloads_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("body");
        // An empty reason is allowed and is still sent as an empty string, not left out.
        QTest::newRow("building, empty reason") << "building" << kApi + "/buildings/b1/reject/"
                                                << ""
                                                << "{\"reason\": \"\"}";
        QTest::newRow("class, blanks kept") << "class" << kClasses + "b1/reject/"
                                            << " too early "
                                            << "{\"reason\": \" too early \"}";
        // Change requests carry the note under review_notes, where the other kinds use reason.
        QTest::newRow("change request") << "change_request" << kApi + "/academics/change-requests/b1/reject/"
                                        << "No"
                                        << "{\"review_notes\": \"No\"}";
    }
    void rejectSendsTheReasonAsTypedAndReloads() {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QFETCH(QString, body);
        // The base fixture's empty queue is enough, as the dialog is given its kind and id
        // directly. This also lets kinds be tested that the queue in this file does not contain,
        // such as buildings.
        ClassesPageTabFixture f;
        f.backend.on("POST", path, FakeResponse::json(200, "{}"));
        auto page = f.open(ClassesPage::ApprovalsTab);
        const int reads = f.backend.count("GET", kPending);
        // The dialog deletes itself once it is finished, and the QPointer then turns null; a raw
        // pointer would dangle in the checks below.
        QPointer<RejectReasonDialog> dialog = new RejectReasonDialog(page.get(), kind, QStringLiteral("b1"));
        dialog->open();
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Reject ") + kind);
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Reject Request"));
        dialog->reasonField()->setFocus();
        QTest::keyClicks(dialog->reasonField(), reason);
        dialog->confirm();
        // The dialog goes away only after a confirmed answer, so the request can be counted right
        // after this without retrying.
        QTRY_VERIFY(!dialog);
        QCOMPARE(f.backend.count("POST", path), 1);
        QCOMPARE(f.lastBody("POST", path), nlohmann::ordered_json::parse(body.toStdString()));
        // The raw kind is used in the text, so a change request reads "change_request rejected."
        // with the underscore.
        QCOMPARE(snackText(page.get()), kind + QStringLiteral(" rejected."));
        QTRY_COMPARE(f.backend.count("GET", kPending), reads + 1);
    }

    void rejectCancelledSendsNothing() {
        ClassesPageTabFixture f;
        auto page = f.open(ClassesPage::ApprovalsTab);
        QPointer<RejectReasonDialog> dialog =
            new RejectReasonDialog(page.get(), QStringLiteral("room"), QStringLiteral("r1"));
        dialog->open();
        QTest::keyClicks(dialog->reasonField(), QStringLiteral("x"));
        dialog->cancelButton()->click();
        QTRY_VERIFY(!dialog);
        // Looking at the count straight after the dialog closes could miss a request still on its
        // way, so it is compared around a later one.
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kApi + "/rooms/r1/reject/"), 0);
    }

    // A refused or unconfirmed rejection says so in red and keeps the dialog with its note.
    void failedRejectKeepsTheDialogAndItsNote_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << 400 << "Failed to reject section: ";
        // A 202 only says the request was accepted, so the dialog treats it as not confirmed, just
        // as the hub treats a 204.
        QTest::newRow("not confirmed") << 202 << "Failed to reject section: the server did not confirm it.";
    }
    void failedRejectKeepsTheDialogAndItsNote() {
        QFETCH(int, status);
        QFETCH(QString, message);
        ClassesPageTabFixture f;
        const QString path = kApi + "/academics/sections/s1/reject/";
        f.backend.on("POST", path, FakeResponse::json(status, "{\"detail\": \"Already decided\"}"));
        auto page = f.open(ClassesPage::ApprovalsTab);
        const int reads = f.backend.count("GET", kPending);
        QPointer<RejectReasonDialog> dialog =
            new RejectReasonDialog(page.get(), QStringLiteral("section"), QStringLiteral("s1"));
        dialog->open();
        QTest::keyClicks(dialog->reasonField(), QStringLiteral("Wrong room"));
        dialog->confirm();
        // The message is anchored to the dialog, which stays open, whereas a successful rejection
        // reports on the page because its dialog is gone.
        QTRY_VERIFY(snackIsError(dialog));
        QVERIFY(snackText(dialog).startsWith(message));
        // The submitting state must end after a failure too, or the user could not try again with
        // the note that was kept.
        QTRY_VERIFY(!dialog->isSubmitting());
        QVERIFY(dialog);
        QCOMPARE(dialog->reasonField()->toPlainText(), QStringLiteral("Wrong room"));
        // Nothing was decided, so the queue must not have been read again.
        QCOMPARE(f.backend.count("GET", kPending), reads);
    }
};

// These tests show and click real widgets and therefore need a full QApplication.
QTEST_MAIN(ApprovalsHubTabTest)
#include "tst_ApprovalsHubTab.moc"
