/*
 * Tests the syllabus tab of the classes page against a fake backend that gives canned answers,
 * from the widget a user clicks down to the request body that is sent. Each test builds its own
 * fixture, which registers the answers, then opens the page and drives the tab or one of its
 * dialogs. A later registration for the same method and path takes the place of the earlier one,
 * so tests change an answer before opening the page, or midway to make a reload differ. Outcomes
 * are read from the request counts, the last body sent, the snack text and whether the dialog has
 * gone.
 */
#include "ClassesPageTabFixture.h"
#include "features/academics/presentation/classes/AssignFacultyDialog.h"
#include "features/academics/presentation/classes/ClassSubjectDelegate.h"
#include "features/academics/presentation/classes/ClassSubjectRowsModel.h"
#include "features/academics/presentation/classes/ClassSyllabusTab.h"
#include "features/academics/presentation/classes/MapSubjectDialog.h"
#include "support/EventTurns.h"
#include "support/JsonCompare.h"
#include "support/LaterRequest.h"
#include "ui/theme/AppIcons.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/ListStates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>

using namespace classestabs;

namespace {
const QByteArray kOneClass =
    "[{\"id\": \"c1\", \"name\": \"Grade 10\", \"code\": \"G10\", \"sequence\": 10}]";
// The second mapping leaves out the teacher, the marks and the school-wide flag on purpose, so
// that it shows what the rows fall back to when the server omits them. The order matters too: row
// 0 is cs1 with a teacher, row 1 is cs2 without one, and tests address them by row number.
const QByteArray kMapped =
    "[{\"id\": \"cs1\", \"academic_class\": \"c1\", \"subject\": \"s1\", \"subject_name\": \"Physics\", "
    "\"subject_code\": \"PHY\", \"teacher\": \"t1\", \"teacher_name\": \"Mira Rao\", \"max_marks\": 100.0, "
    "\"pass_marks\": 33.5, \"is_school_wide\": true},"
    " {\"id\": \"cs2\", \"academic_class\": \"c1\", \"subject\": \"s2\", \"subject_name\": \"Art\", "
    "\"subject_code\": \"ART\", \"is_compulsory\": false}]";
// Pickers are driven by index, so the order here is part of the tests: index 2 of the subject
// picker has to be Biology, the one subject that is not mapped yet.
const QByteArray kCatalogue = "[{\"id\": \"s1\", \"name\": \"Physics\", \"code\": \"PHY\"},"
                              " {\"id\": \"s2\", \"name\": \"Art\", \"code\": \"ART\"},"
                              " {\"id\": \"s3\", \"name\": \"Biology\", \"code\": \"BIO\"}]";
// Mira Rao is the teacher already on cs1, and Omar Haddad is there so that a changed choice can be
// told from an unchanged one.
const QByteArray kTeacherList = "[{\"id\": \"t1\", \"first_name\": \"Mira\", \"last_name\": \"Rao\"},"
                                " {\"id\": \"t2\", \"first_name\": \"Omar\", \"last_name\": \"Haddad\"}]";

// The class "Grade 10" with two mapped subjects, a catalogue of three and two teachers.
struct SyllabusFixture : ClassesPageTabFixture {
    // The answers are registered before any page exists, so the first reads already find them.
    // Passing std::nullopt as the session gives a page with nobody signed in.
    explicit SyllabusFixture(std::optional<AuthSession> session = sessionFor(QStringLiteral("school_admin")),
                             const QByteArray& teachers = kTeacherList,
                             const QByteArray& catalogue = kCatalogue)
        : ClassesPageTabFixture(std::move(session)) {
        backend.on("GET", kClasses, FakeResponse::json(200, kOneClass));
        backend.on("GET", kClassSubjects, FakeResponse::json(200, kMapped));
        backend.on("GET", kSubjects, FakeResponse::json(200, catalogue));
        backend.on("GET", kTeachers, FakeResponse::json(200, teachers));
    }

    // Opens the page on the syllabus tab and waits until both canned mappings have been read. The
    // caller owns the page and should declare it after the fixture, as the tests do, so that it is
    // destroyed before the backend that answers it.
    std::unique_ptr<ClassesPage> openSyllabus() {
        auto page = open(ClassesPage::SyllabusTab);
        // The wait is skipped when nobody is signed in. Its result is not checked, so a timeout
        // shows up only in the caller's own checks. It wants exactly two mappings, so a test that
        // needs a different list has to swap it in after this returns.
        if (page->currentUser()) [[maybe_unused]]
            const bool listed = QTest::qWaitFor(
                [&page] { return page->reads().classSubjects()->valueOrEmpty().size() == 2; }, kLoadedMachineWaitMs);
        return page;
    }

    static ClassSyllabusTab* tabOf(ClassesPage& page) {
        return qobject_cast<ClassSyllabusTab*>(page.tabContent(ClassesPage::SyllabusTab));
    }

    // Searches all descendants of the window, so the result is null when no such dialog is open.
    // Tests use that both to fetch a dialog and to prove that none was opened.
    template <typename Dialog> Dialog* dialogOf() const { return window->findChild<Dialog*>(); }

    // Clicks a row's button as a user would.
    static void clickRowButton(ClassSyllabusTab* tab, int row, ClassSubjectDelegate::Action action) {
        // The row's buttons are areas computed by the delegate and not widgets of their own, so
        // the click goes to the list's viewport at the centre of the area the delegate reports.
        // The row has to be laid out and inside the viewport, or the point falls outside the
        // button.
        QListView* list = tab->listView();
        const QModelIndex index = tab->rows().index(row);
        const auto* delegate = qobject_cast<ClassSubjectDelegate*>(list->itemDelegate());
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {},
            delegate->actionRect(list->visualRect(index), list->font(), index, action).center());
    }
};
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot it is named after, which then runs once per row.
class ClassesSyllabusTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only school and branch administrators map, assign and remove; the rest read the list.
    void writeControlsFollowTheRole_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superuser");
        QTest::addColumn<bool>("writes");
        QTest::newRow("no user") << false << "" << false << false;
        QTest::newRow("teacher") << true << "teacher" << false << false;
        QTest::newRow("principal") << true << "principal" << false << true;
        QTest::newRow("school_admin") << true << "school_admin" << false << true;
        // The role on its own would not be enough here, so this row proves that the superuser flag
        // alone grants writing.
        QTest::newRow("superuser") << true << "student" << true << true;
    }
    void writeControlsFollowTheRole() {
        QFETCH(bool, signedIn);
        QFETCH(QString, role);
        QFETCH(bool, superuser);
        QFETCH(bool, writes);
        // Without a user the role and superuser columns are ignored, since no session is made from
        // them.
        SyllabusFixture f(signedIn ? std::optional<AuthSession>(sessionFor(role, superuser)) : std::nullopt);
        auto page = f.openSyllabus();
        ClassSyllabusTab* tab = SyllabusFixture::tabOf(*page);
        QVERIFY(tab);
        // isHidden() tells whether the button itself was hidden, whatever the state of its
        // parents, while isVisible() would also be false if the window were not shown.
        QCOMPARE(!tab->mapButton()->isHidden(), writes);
        QCOMPARE(tab->rowsWritable(), writes);
        if (writes)
            return;
        // Asked anyway, the read-only tab opens nothing and sends nothing.
        tab->mapButton()->click();
        tab->openAssignDialog(0);
        tab->removeRow(0);
        // Lets posted events run first, so that a dialog opened in a later turn of the event loop
        // would be caught by the checks below.
        QVERIFY(postedEventsDelivered());
        QVERIFY(!f.dialogOf<MapSubjectDialog>());
        QVERIFY(!f.dialogOf<AssignFacultyDialog>());
        QVERIFY(!ConfirmationDialog::current(page.get()));
    }

    void rowsShowFacultyMarksAndScope() {
        SyllabusFixture f;
        auto page = f.openSyllabus();
        ClassSyllabusTab* tab = SyllabusFixture::tabOf(*page);
        QCOMPARE(tab->titleLabel()->text(), QStringLiteral("Syllabus & Course Subjects: Grade 10"));
        const ClassSubjectRowsModel& rows = tab->rows();
        QCOMPARE(rows.rowCount(), 2);
        const QModelIndex assigned = rows.index(0);
        const QModelIndex unassigned = rows.index(1);
        QCOMPARE(assigned.data(ClassSubjectRowsModel::FacultyRole).toString(),
                 QStringLiteral("Faculty: Mira Rao"));
        QCOMPARE(assigned.data(ClassSubjectRowsModel::AssignedRole).toBool(), true);
        // The server sent 33.5 as the pass mark and the row shows 33: the fraction is dropped,
        // where rounding half up would give 34.
        QCOMPARE(assigned.data(ClassSubjectRowsModel::MarksRole).toString(),
                 QStringLiteral("Max: 100 / Pass: 33"));
        // The scope's symbol is an icon-font glyph: no emoji font is needed to show it.
        QCOMPARE(assigned.data(ClassSubjectRowsModel::ScopeRole).toString(), QStringLiteral("School-Wide"));
        QCOMPARE(assigned.data(ClassSubjectRowsModel::ScopeGlyphRole).toString(), QStringLiteral("public"));
        QVERIFY(AppIcons::hasGlyph(QStringLiteral("public")));
        QCOMPARE(unassigned.data(ClassSubjectRowsModel::FacultyRole).toString(),
                 QStringLiteral("Faculty: Unassigned"));
        QCOMPARE(unassigned.data(ClassSubjectRowsModel::AssignedRole).toBool(), false);
        // This mapping carries no marks at all, so 100 and 40 are the fallback values.
        QCOMPARE(unassigned.data(ClassSubjectRowsModel::MarksRole).toString(),
                 QStringLiteral("Max: 100 / Pass: 40"));
        // A missing school-wide flag counts as false.
        QCOMPARE(unassigned.data(ClassSubjectRowsModel::ScopeRole).toString(),
                 QStringLiteral("Campus Specific"));
        QVERIFY(AppIcons::hasGlyph(unassigned.data(ClassSubjectRowsModel::ScopeGlyphRole).toString()));
        QCOMPARE(unassigned.data(ClassSubjectRowsModel::CompulsoryRole).toBool(), false);
    }

    // With no class loaded the placeholder is selected: nothing to map to.
    void mappingNeedsAClass() {
        SyllabusFixture f;
        f.backend.on("GET", kClasses, FakeResponse::json(200, "[]"));
        // Uses open() directly, because openSyllabus() would wait for two mappings and this test
        // is about a page without any class.
        auto page = f.open(ClassesPage::SyllabusTab);
        ClassSyllabusTab* tab = SyllabusFixture::tabOf(*page);
        QCOMPARE(tab->titleLabel()->text(), QStringLiteral("Syllabus & Course Subjects: No Class Selected"));
        QCOMPARE(tab->emptyState()->title(), QStringLiteral("No subjects mapped to No Class Selected yet"));
        // The button is shown because the role may write, but disabled because there is no class
        // to map to. A reader's button is hidden instead, so the two cases are checked apart.
        QVERIFY(!tab->mapButton()->isHidden());
        QVERIFY(!tab->mapButton()->isEnabled());
        tab->mapButton()->click();
        QVERIFY(postedEventsDelivered());
        QVERIFY(!f.dialogOf<MapSubjectDialog>());
    }

    void mapSubjectReportsWhatTheServerAnswered_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("snack");
        QTest::newRow("created") << 201 << "Subject mapped successfully.";
        // Only 201 counts as a created mapping. Any other success code is reported as a failure,
        // so the user is not told of a mapping the server never confirmed.
        QTest::newRow("200, not confirmed") << 200 << "Failed to map subject: the server did not confirm it.";
        // Just the fixed beginning of the message is compared; what follows it is left open.
        QTest::newRow("refused") << 400 << "Failed to map subject: ";
    }
    void mapSubjectReportsWhatTheServerAnswered() {
        QFETCH(int, status);
        QFETCH(QString, snack);
        SyllabusFixture f;
        f.backend.on("POST", kClassSubjects, FakeResponse::json(status, "{\"detail\": \"Already mapped\"}"));
        auto page = f.openSyllabus();
        ClassSyllabusTab* tab = SyllabusFixture::tabOf(*page);
        QTest::mouseClick(tab->mapButton(), Qt::LeftButton);
        // A QPointer turns null when the dialog is destroyed, which is how the checks further down
        // see that it has closed. A plain pointer would dangle there.
        QPointer<MapSubjectDialog> dialog = f.dialogOf<MapSubjectDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Map Subject to Grade 10"));
        QCOMPARE(dialog->teacherBox()->currentText(), QStringLiteral("-- Unassigned --"));
        QVERIFY(dialog->schoolWideSwitch()->isChecked());
        QVERIFY(!dialog->bulkSwitch()->isChecked());
        // The subject picker has no placeholder entry, so index 2 is the third catalogue subject,
        // s3.
        dialog->subjectBox()->setCurrentIndex(2);
        QCOMPARE(dialog->subjectBox()->currentText(), QStringLiteral("Biology (BIO)"));
        // Counted just before confirming, so that the checks below measure only the reads that the
        // mapping itself causes.
        const int reads = f.backend.count("GET", kClassSubjects);
        dialog->confirm();
        QTRY_COMPARE(f.backend.count("POST", kClassSubjects), 1);
        // With no lead teacher chosen the body has no teacher field at all, not an empty one.
        QCOMPARE(f.lastBody("POST", kClassSubjects),
                 nlohmann::ordered_json::parse("{\"academic_class\": \"c1\", \"subject\": \"s3\", "
                                               "\"is_school_wide\": true, \"apply_to_all_classes\": false}"));
        if (status == 201) {
            QTRY_VERIFY(!dialog);
            QCOMPARE(snackText(page.get()), snack);
            QTRY_COMPARE(f.backend.count("GET", kClassSubjects), reads + 1);
            // The wait above ends as soon as the count is reached, so a second reload could still
            // follow unseen. Counting again up to a later request shows that there was exactly
            // one.
            QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("GET", kClassSubjects), reads + 1);
            QCOMPARE(f.backend.count("PATCH", kClassSubjects + "cs1/"), 0);
            return;
        }
        // A failure is told on the dialog and not on the page, since the dialog stays open for
        // another try.
        QTRY_VERIFY(snackIsError(dialog));
        QVERIFY(snackText(dialog).startsWith(snack));
        QTRY_VERIFY(!dialog->isSubmitting());
        // The chosen subject survives the failure, so the user can confirm again without picking
        // it anew.
        QCOMPARE(dialog->subjectBox()->currentData().toString(), QStringLiteral("s3"));
        QCOMPARE(f.backend.count("GET", kClassSubjects), reads);
    }

    // The lead teacher goes to the class subject the mapping created, found in the reload.
    void mapSubjectWithALeadAssignsTheNewClassSubject() {
        SyllabusFixture f;
        // The answer to the mapping has no id in it, so the new class subject can be found only by
        // looking for subject s3 in the reloaded list.
        f.backend.on("POST", kClassSubjects, FakeResponse::json(201, "{}"));
        f.backend.on("PATCH", kClassSubjects + "cs9/", FakeResponse::json(200, "{}"));
        auto page = f.openSyllabus();
        QTest::mouseClick(SyllabusFixture::tabOf(*page)->mapButton(), Qt::LeftButton);
        QPointer<MapSubjectDialog> dialog = f.dialogOf<MapSubjectDialog>();
        QVERIFY(dialog);
        dialog->subjectBox()->setCurrentIndex(2);
        // Entry 0 of this picker is the unassigned choice, so index 2 is the second teacher, t2.
        dialog->teacherBox()->setCurrentIndex(2);
        dialog->bulkSwitch()->setChecked(true);
        QByteArray withNew = kMapped;
        // Cuts off the closing bracket of the JSON array so that a third mapping, cs9, can be
        // appended before the array is closed again.
        withNew.chop(1);
        withNew += ", {\"id\": \"cs9\", \"academic_class\": \"c1\", \"subject\": \"s3\", \"subject_name\": "
                   "\"Biology\"}]";
        // Swapped in after the page has loaded and before confirming, so cs9 appears only in the
        // reload. Any earlier and openSyllabus() would wait in vain for a list of two.
        f.backend.on("GET", kClassSubjects, FakeResponse::json(200, withNew));
        dialog->confirm();
        QTRY_VERIFY(!dialog);
        QCOMPARE(f.lastBody("POST", kClassSubjects).value("apply_to_all_classes", false), true);
        QTRY_COMPARE(f.backend.count("PATCH", kClassSubjects + "cs9/"), 1);
        QCOMPARE(f.lastBody("PATCH", kClassSubjects + "cs9/"),
                 nlohmann::ordered_json::parse("{\"teacher\": \"t2\"}"));
        QTRY_VERIFY(!snackText(page.get()).isEmpty());
        QVERIFY(!snackIsError(page.get()));
    }

    void emptyCatalogueMapsNothing() {
        SyllabusFixture f(sessionFor(QStringLiteral("school_admin")), kTeacherList, "[]");
        auto page = f.openSyllabus();
        SyllabusFixture::tabOf(*page)->mapButton()->click();
        MapSubjectDialog* dialog = f.dialogOf<MapSubjectDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->subjectBox()->count(), 0);
        QVERIFY(dialog->noSubjectsNote()->isVisibleTo(dialog));
        QCOMPARE(dialog->noSubjectsNote()->text(),
                 QStringLiteral("No curriculum subjects created yet. Please create a subject first."));
        // Called directly and not through the button, so it is the dialog's own check that has to
        // stop the request.
        dialog->confirm();
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kClassSubjects), 0);
    }

    // The pickers follow the page's reads: teachers that could not be read are told by their picker
    // (never silently dropped), and both pickers fill when a later read lands.
    void mapSubjectPickersFollowAFailedAndALateRead() {
        SyllabusFixture f;
        f.backend.on("GET", kTeachers, FakeResponse::json(500, R"({"detail": "Teachers are unavailable"})"));
        f.backend.on("GET", kApi + "/staff/", FakeResponse::json(500, "{}"));
        f.backend.on("GET", kSubjects, FakeResponse::json(500, R"({"detail": "Catalogue is unavailable"})"));
        auto page = f.openSyllabus();
        // openSyllabus() waits only for the mappings, so the two failed reads need waits of their
        // own before the dialog is opened on them.
        QTRY_COMPARE(page->reads().teachers()->phase(), ReadStatus::Phase::Failed);
        QTRY_COMPARE(page->reads().subjects()->phase(), ReadStatus::Phase::Failed);
        SyllabusFixture::tabOf(*page)->mapButton()->click();
        QPointer<MapSubjectDialog> dialog = f.dialogOf<MapSubjectDialog>();
        QVERIFY(dialog);
        auto* teachers = qobject_cast<ChoiceBox*>(dialog->teacherBox());
        auto* subjects = qobject_cast<ChoiceBox*>(dialog->subjectBox());
        QVERIFY(teachers && subjects);
        QVERIFY(teachers->isVisibleTo(dialog));
        QCOMPARE(teachers->shownText(), QStringLiteral("Could not load teachers"));
        QVERIFY(!teachers->readNotice().isEmpty());
        QCOMPARE(subjects->shownText(), QStringLiteral("Could not load subjects"));
        // The note about creating a subject first belongs to a catalogue that was read and found
        // empty. After a failed read it would mislead, so it stays hidden.
        QVERIFY(!dialog->noSubjectsNote()->isVisibleTo(dialog));
        QVERIFY(!dialog->confirmButton()->isEnabled());

        f.backend.on("GET", kTeachers, FakeResponse::json(200, kTeacherList));
        f.backend.on("GET", kSubjects, FakeResponse::json(200, kCatalogue));
        // The dialog stays open during this reload, and the same two pickers are checked
        // afterwards, so they have to be refilled in place.
        page->loadBackendData();
        // Three entries are the unassigned choice and the two teachers. The subject picker below
        // also reaches three, but with three real subjects and no placeholder.
        QTRY_COMPARE(teachers->count(), 3);
        QCOMPARE(teachers->currentText(), QStringLiteral("-- Unassigned --"));
        QVERIFY(teachers->readNotice().isEmpty());
        QTRY_COMPARE(subjects->count(), 3);
        QVERIFY(dialog->confirmButton()->isEnabled());
    }

    void assignFacultyStartsOnTheCurrentTeacher_data() {
        QTest::addColumn<QByteArray>("teachers");
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("sent");
        QTest::newRow("another teacher chosen") << kTeacherList << 1 << "t2";
        // A pick of -1 leaves the picker alone. With no teachers to choose from, the dialog keeps
        // the current teacher t1 and sends that id again.
        QTest::newRow("no teachers: the same again") << QByteArray("[]") << -1 << "t1";
    }
    void assignFacultyStartsOnTheCurrentTeacher() {
        QFETCH(QByteArray, teachers);
        QFETCH(int, pick);
        QFETCH(QString, sent);
        SyllabusFixture f(sessionFor(QStringLiteral("branch_admin")), teachers);
        f.backend.on("PATCH", kClassSubjects + "cs1/", FakeResponse::json(200, "{}"));
        auto page = f.openSyllabus();
        ClassSyllabusTab* tab = SyllabusFixture::tabOf(*page);
        SyllabusFixture::clickRowButton(tab, 0, ClassSubjectDelegate::AssignAction);
        QPointer<AssignFacultyDialog> dialog = f.dialogOf<AssignFacultyDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Assign Faculty: Physics"));
        // The current teacher comes from the mapping, so it is known even in the row where the
        // teacher list is empty.
        QCOMPARE(dialog->chosenTeacherId(), QStringLiteral("t1"));
        // Unlike the mapping dialog, this picker has no unassigned entry, so index 1 is already
        // the second teacher, t2.
        if (pick >= 0)
            dialog->teacherBox()->setCurrentIndex(pick);
        else
            QVERIFY(dialog->noTeachersNote()->isVisibleTo(dialog));
        const int reads = f.backend.count("GET", kClassSubjects);
        dialog->confirm();
        QTRY_VERIFY(!dialog);
        QCOMPARE(f.lastBody("PATCH", kClassSubjects + "cs1/"),
                 nlohmann::ordered_json::parse("{\"teacher\": \"" + sent.toStdString() + "\"}"));
        QCOMPARE(snackText(page.get()), QStringLiteral("Faculty assigned successfully."));
        QTRY_COMPARE(f.backend.count("GET", kClassSubjects), reads + 1);
    }

    // The faculty picker follows the page's teachers read: a failed read is told by the picker (not as
    // a directory without teachers, and nothing can be saved), and a later read that lands fills it,
    // starting on the first teacher for a subject without one.
    void assignFacultyFollowsAFailedAndALateRead() {
        SyllabusFixture f;
        f.backend.on("GET", kTeachers, FakeResponse::json(500, R"({"detail": "Teachers are unavailable"})"));
        f.backend.on("GET", kApi + "/staff/", FakeResponse::json(500, "{}"));
        f.backend.on("PATCH", kClassSubjects + "cs2/", FakeResponse::json(200, "{}"));
        auto page = f.openSyllabus();
        QTRY_COMPARE(page->reads().teachers()->phase(), ReadStatus::Phase::Failed);
        // Row 1 is Art, the mapping without a teacher, so there is no current choice that the
        // dialog could fall back on while the read has failed.
        SyllabusFixture::clickRowButton(SyllabusFixture::tabOf(*page), 1, ClassSubjectDelegate::AssignAction);
        QPointer<AssignFacultyDialog> dialog = f.dialogOf<AssignFacultyDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Assign Faculty: Art"));
        auto* teachers = qobject_cast<ChoiceBox*>(dialog->teacherBox());
        QVERIFY(teachers);
        QVERIFY(teachers->isVisibleTo(dialog));
        QCOMPARE(teachers->shownText(), QStringLiteral("Could not load teachers"));
        QVERIFY(!teachers->readNotice().isEmpty());
        QVERIFY(!dialog->noTeachersNote()->isVisibleTo(dialog));
        dialog->confirm();
        // A request could leave after confirm() returns, so the count is taken up to a later
        // request before zero is believed.
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("PATCH", kClassSubjects + "cs2/"), 0);

        f.backend.on("GET", kTeachers, FakeResponse::json(200, kTeacherList));
        page->loadBackendData();
        // Two entries, one for each teacher, with no unassigned choice among them; the first one
        // becomes the selection.
        QTRY_COMPARE(teachers->count(), 2);
        QCOMPARE(teachers->currentText(), QStringLiteral("Mira Rao"));
        QVERIFY(teachers->readNotice().isEmpty());
        // The same dialog is confirmed a second time, which shows that the earlier blocked attempt
        // did not leave it stuck.
        dialog->confirm();
        QTRY_COMPARE(f.backend.count("PATCH", kClassSubjects + "cs2/"), 1);
        QCOMPARE(f.lastBody("PATCH", kClassSubjects + "cs2/"),
                 nlohmann::ordered_json::parse("{\"teacher\": \"t1\"}"));
    }

    // Removing a mapping asks first; only a confirmed removal reloads, a refused one keeps the row.
    void removeAsksFirst_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("snack");
        // The status is never used in this row, because no DELETE is sent. The empty text means
        // that no snack is checked.
        QTest::newRow("cancelled") << false << 204 << "";
        QTest::newRow("removed") << true << 204 << "Class subject allocation removed.";
        QTest::newRow("refused") << true << 500 << "Failed to remove class subject: ";
    }
    void removeAsksFirst() {
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(QString, snack);
        SyllabusFixture f;
        const QString path = kClassSubjects + "cs2/";
        // 204 means no content, so the body is left empty for it and only the refusal carries a
        // detail.
        f.backend.on("DELETE", path, FakeResponse::json(status, status == 204 ? "" : "{\"detail\": \"No\"}"));
        auto page = f.openSyllabus();
        ClassSyllabusTab* tab = SyllabusFixture::tabOf(*page);
        const int reads = f.backend.count("GET", kClassSubjects);
        SyllabusFixture::clickRowButton(tab, 1, ClassSubjectDelegate::RemoveAction);
        // The question may appear in a later turn of the event loop, so it is waited for before it
        // is fetched.
        QTRY_VERIFY(ConfirmationDialog::current(page.get()));
        ConfirmationDialog* question = ConfirmationDialog::current(page.get());
        (confirm ? question->yesButton() : question->noButton())->click();
        QTRY_VERIFY(!ConfirmationDialog::current(page.get()));
        if (confirm)
            QTRY_COMPARE(f.backend.count("DELETE", path), 1);
        // Proves both sides: nothing is sent after a cancel, and no more than one DELETE after a
        // confirmation.
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("DELETE", path), confirm ? 1 : 0);
        if (!snack.isEmpty()) {
            QTRY_VERIFY(snackText(page.get()).startsWith(snack));
            QCOMPARE(snackIsError(page.get()), status >= 400);
        }
        // Only the removed row expects one more read. If one read came before, it expects 2, while
        // the cancelled and refused rows stay at 1.
        QTRY_COMPARE(f.backend.count("GET", kClassSubjects), status == 204 && confirm ? reads + 1 : reads);
        // The backend keeps serving the same canned list, so the reload after a successful removal
        // brings both rows back and 2 is right in all three cases.
        QCOMPARE(tab->rows().rowCount(), 2);
        // Whatever the outcome, the row may not be left marked as busy.
        QVERIFY(!tab->rows().isBusy(tab->rows().classSubjects().at(1)));
    }
};

// Supplies main() with an application object. The test class is declared in this source file and
// not in a header, so its generated meta-object code has to be included after it.
QTEST_MAIN(ClassesSyllabusTabTest)
#include "tst_ClassesSyllabusTab.moc"
