/*
 * Drives the marks entry page as a teacher would, by keys, clicks and choices, against a fake
 * server and a real local database. A fixture registers the services the page looks up and serves
 * classes, subjects and students; a test changes those answers, opens the page, waits for its load
 * and then reads the sheet, the figures, the messages and the queued rows. Server answers have to
 * be set before the step that reads them, and a page has to go before the fixture whose window and
 * database it uses. Covered are grading, loading, failures, saving, unsaved marks and printing.
 */
#include "app/FeatureOutboxTargets.h"
#include "core/network/NetworkInfo.h"
#include "core/security/DeviceSecurityService.h"
#include "core/sync/ConflictResolver.h"
#include "core/sync/PullWorker.h"
#include "core/sync/PushWorker.h"
#include "core/sync/SyncEngine.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/examination/domain/services/ExaminationService.h"
#include "features/examination/presentation/MarksEntryPage.h"
#include "features/examination/presentation/MarksSheetDelegate.h"
#include "features/examination/presentation/MarksSheetKeptEdits.h"
#include "features/examination/presentation/MarksSheetModel.h"
#include "features/platform/presentation/PlatformSwitchDialogs.h"
#include "features/productivity/presentation/printing/PrintPreviewDialog.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AnswersTaken.h"
#include "support/BackendPaths.h"
#include "support/EventTurns.h"
#include "support/RowTexts.h"
#include "support/SignedInFixture.h"
#include "support/StoreRows.h"
#include "support/TestStore.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <optional>

// Lets the data table of typing() carry a mark that may be absent. An absent mark and a mark of 0
// are different things here, so a plain double would not do.
Q_DECLARE_METATYPE(std::optional<double>)

using namespace std::chrono_literals;

namespace {
const QString& kClasses = backend_path::kAcademicsClasses;
const QString& kClassSubjects = backend_path::kAcademicsClassSubjects;
using backend_path::kStudents;
// Shown for a figure that is not known because a read failed. It is the long dash, not the plain
// "-" that the class average shows when the sheet was read but holds no mark yet.
const QString kUnknown = QStringLiteral("—");

// The usual five subjects, mapped to whichever class is asked for.
const QByteArray kMappedSubjects = R"([
    {"id": "cs1", "subject_name": "Mathematics"}, {"id": "cs2", "subject_name": "Physics"},
    {"id": "cs3", "subject_name": "Chemistry"}, {"id": "cs4", "subject_name": "English"},
    {"id": "cs5", "subject_name": "Computer Science"}])";
// The order matters: a page opens on the first class and its first section, so Grade 10 Section A
// is the sheet the tests start from, and index 1 of the class picker is Grade 9. Its one section,
// "Blue", shows that the sections follow the class.
const QByteArray kClassRows = R"([
    {"id":"c10","name":"Grade 10","sections":[{"id":"sa","name":"A"},{"id":"sb","name":"B"}]},
    {"id":"c9","name":"Grade 9","sections":[{"id":"s9","name":"Blue"}]}])";

// The names come in two shapes, first and last name or one full name. The third pupil has an empty
// admission number, so the sheet falls back to the student number "SN-3", which tests then use to
// find that line's field.
const QByteArray kGrade10A = R"([
    {"id":"st1","first_name":"Amna","last_name":"Khan","admission_number":"R-01"},
    {"id":"st2","first_name":"Bilal","last_name":"Aziz","admission_number":"R-02"},
    {"id":"st3","full_name":"Chand Bibi","admission_number":"","student_number":"SN-3"}])";

// The one pupil here with a roll number. It goes before the admission number "R-09" in the sheet
// and turns the column's heading from "Admission No" into "Roll No".
const QByteArray kGrade9 =
    R"([{"id":"st9","full_name":"Dua Noor","admission_number":"R-09","roll_number":"9"}])";

// A network that always says the server can be reached.
class ReachableNetwork final : public NetworkInfo {
public:
    NetworkStatus status() const override { return NetworkStatus::online; }
    QCoro::Task<bool> isConnected() override { co_return true; }
    QCoro::Task<bool> checkServerReachability() override { co_return true; }
};

// A signed-in session with the store and services the page needs. Members are built in the order
// written, so the keys exist before the database that is made with them, and go after it. Tests
// declare the page after the fixture, so that the page is destroyed first.
struct PageFixture : SignedInFixture {
    TestKeyStore keys;
    std::unique_ptr<AppDatabase> database = makeTestDatabase(keys, dir.path());

    PageFixture() {
        provide<StudentRemoteRepository>();
        provide<AcademicsRepository>();
        // The service is built only when first asked for and works on this bare pointer. The
        // fixture stays the owner, so the database has to live for as long as the service is used.
        AppDatabase* store = database.get();
        ServiceLocator& locator = ServiceLocator::instance();
        locator.registerLazySingleton<ExaminationService>(
            [store] { return std::make_unique<ExaminationService>(*store); });
        locator.registerLazySingleton<DocumentPrintingService>(
            [] { return std::make_unique<DocumentPrintingService>(); });
        serveSheets();
    }

    // The classes, five subjects mapped to each, and each class's students.
    void serveSheets() {
        // Called by the constructor and again by tests that made a read fail: a later answer for
        // the same method and path takes the place of the earlier one, so this call brings the
        // server back to good answers.
        backend.on("GET", kClasses, FakeResponse::json(200, kClassRows));
        backend.on("GET", kClassSubjects, FakeResponse::json(200, kMappedSubjects));
        // Only class "c9" has its own pupils. Other requests, Section B of Grade 10 among them,
        // get the same three, so a change of section alone does not change who is listed.
        backend.on("GET", kStudents, [](const RecordedRequest& request) {
            if (request.queryValue("academic_class") == QLatin1String("c9"))
                return FakeResponse::json(200, kGrade9);
            return FakeResponse::json(200, kGrade10A);
        });
    }

    // Returns a page that is shown, active and done with its first load. The window is its parent,
    // but the caller owns it through the pointer; destroying it takes it off the window, so it is
    // not deleted twice.
    std::unique_ptr<MarksEntryPage> open() {
        auto page = std::make_unique<MarksEntryPage>(window.get());
        page->resize(1240, 780);
        page->show();
        // Typing and focus checks need an active window: without one, QApplication::focusWidget()
        // would not name the field that a test expects.
        QApplication::setActiveWindow(window.get());
        // QVERIFY leaves its function with a bare return, which a function returning a page cannot
        // have. Inside the lambda it compiles; a window that never becomes active is recorded as a
        // failure, but open() still goes on.
        [&] { QVERIFY(QTest::qWaitForWindowActive(window.get())); }();
        settle(*page);
        return page;
    }

    // Waits until the page has no load running. A page that has not yet begun one passes at once,
    // so where a load starts only after a question is answered, tests first wait for a sign that
    // the answer was taken. On a timeout only this helper returns; the test goes on, marked as
    // failed.
    static void settle(MarksEntryPage& page) {
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), kLoadedMachineWaitMs);
    }

    // Reads the queue afresh at each call, so it can stand inside a QTRY check that waits for a
    // save to arrive.
    QList<SyncOutboxTableData> outbox() {
        return awaitTask(database->select<SyncOutboxTableData>(AppDatabase::allOutboxRowsQuery()));
    }

    void addLocalStudent(const QString& id, const QString& tenant, const QString& className,
                         const QString& section) {
        // The sample fills the other columns from the id: "l1" gets the admission number "A-l1".
        // It is given no server id here, so the sheet knows this pupil by the local id.
        StudentsTableCompanion row = sampleStudent(id);
        row.tenantId = tenant;
        row.className = className;
        row.sectionName = section;
        awaitTask(database->insert(row));
    }
};

// The application's sync engine over the page's store and server: a pass's pull finds nothing
// new, and the sheet's class is what the students read answers.
struct SyncEngineFixture {
    // The order of these members is the order they are built in: the resolver and the targets come
    // before the two workers that are constructed with them. The constructor's list has to keep to
    // it.
    ReachableNetwork network;
    ConflictResolver resolver;
    const OutboxTargets targets = featureOutboxTargets();
    PushWorker push;
    PullWorker pull;
    QTemporaryDir wipe;
    DeviceSecurityService device;

    explicit SyncEngineFixture(PageFixture& f)
        : push(*f.database, f.client, targets)
        , pull(*f.database, f.client, resolver)
        , device(
              f.client, f.storage, [](int) {}, wipe.path()) {
        // The pull also asks for attendance and fee receipts. Empty lists let it finish without
        // changing the store under the page.
        for (const char* path : {"/api/v1/attendance/", "/api/v1/fees/receipts/"})
            f.backend.on("GET", path, FakeResponse::json(200, "[]"));
        // Takes the place of the page fixture's answer for students. The pull is told apart by its
        // "updated_since" value and gets an empty list; the sheet sends none and gets the three
        // pupils of Grade 10.
        f.backend.on("GET", kStudents, [](const RecordedRequest& request) {
            return FakeResponse::json(200, request.queryValue("updated_since").isEmpty() ? kGrade10A : "[]");
        });
        // The engine is made at the first get(), when the members it refers to are complete. The
        // lambda holds this fixture and the page fixture by address, so both have to outlive the
        // engine.
        ServiceLocator::instance().registerLazySingleton<SyncEngine>(
            [this, &f] { return std::make_unique<SyncEngine>(network, push, pull, *f.database, device); });
    }
    // Clears the locator while the workers and the network still exist, since the registered
    // engine refers to them. It clears the page fixture's services too, so the page should be gone
    // by now; the test declares its page after this fixture for that reason.
    ~SyncEngineFixture() { ServiceLocator::instance().reset(); }
};

QLineEdit* openField(MarksEntryPage& page, int line) {
    page.focusLine(line);
    const QString key = QStringLiteral("marks_input_") + page.sheet()->lines()[line].row.rollNumber;
    // The delegate's open field: fields of closed lines linger until their deferred deletion.
    QLineEdit* field = page.delegate()->openEditor();
    return field && field->objectName() == key ? field : nullptr;
}

// Replaces a line's mark as a user would, key by key, so the page also meets the texts on the way:
// "101" comes by as "1" and "10". An empty text leaves just the Backspace and so removes the mark.
// A failed QVERIFY ends this helper, not the test that called it.
void typeMark(MarksEntryPage& page, int line, const QString& text) {
    QLineEdit* field = openField(page, line);
    QVERIFY(field);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Reads the grade by the row shown in the grid. Without a search this is the same number as the
// line in the sheet; with one, rows are counted among the listed lines only.
QString gradeShown(MarksEntryPage& page, int row) {
    return page.sheet()->index(row, MarksSheetModel::GradeColumn).data().toString();
}

// Gives an empty text when no message is showing, so that a missing message fails the comparison
// and does not crash the test.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}

// The keys go to the widget given, as they would from the field being edited. This also works
// while the Save button is disabled, which tests use to see what the shortcut does then.
void pressSave(QWidget* target) {
    QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
}
} // namespace

class MarksEntryPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each row of its data. What that run left posted is delivered now,
    // before the next one builds its own window and database.
    void cleanup() { QVERIFY(postedEventsDelivered()); }

    // What each typed text does to the first line: its mark, grade, colour and range message, and
    // the banner and Save that follow the whole sheet.
    void typing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<double>>("mark");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("error");
        // The sheet starts with a maximum of 100, so each number typed is also its percentage: 45
        // is "F", 59.9 is "D" and 90 is "A+". Text that is no number counts as no mark: it raises
        // no message, and Save stays available.
        QTest::newRow("abc") << "abc" << std::optional<double>() << "-" << 0xFF757575u << "";
        QTest::newRow("blanks around 45") << " 45 " << std::optional(45.0) << "F" << 0xFFD32F2Fu << "";
        QTest::newRow("90") << "90" << std::optional(90.0) << "A+" << 0xFF388E3Cu << "";
        QTest::newRow("59.9") << "59.9" << std::optional(59.9) << "D" << 0xFFEF6C00u << "";
        // A mark out of range has no grade until corrected.
        QTest::newRow("101 of 100") << "101" << std::optional(101.0) << "-" << 0xFF757575u
                                    << "Marks must be between 0 and 100";
        // This text does read as a number, so it is held as a mark and then turned down by the
        // range check. The mark column stays empty for it because the test looks at the value in
        // another way.
        QTest::newRow("nan") << "nan" << std::optional<double>() << "-" << 0xFF757575u
                             << "Marks must be between 0 and 100";
    }
    void typing() {
        QFETCH(QString, typed);
        QFETCH(std::optional<double>, mark);
        QFETCH(QString, grade);
        QFETCH(QRgb, colour);
        QFETCH(QString, error);
        PageFixture f;
        auto page = f.open();
        QCOMPARE(page->sheet()->lines().size(), 3);
        typeMark(*page, 0, typed);

        const MarksSheetModel::Line& line = page->sheet()->lines()[0];
        QCOMPARE(line.text, typed);
        // NaN is not equal to itself, so comparing it with an expected value would fail even when
        // the sheet holds just that. It is tested for being present and being NaN.
        if (typed != QLatin1String("nan"))
            QCOMPARE(line.row.marksObtained, mark);
        else
            QVERIFY(line.row.marksObtained && std::isnan(*line.row.marksObtained));
        QCOMPARE(gradeShown(*page, 0), grade);
        QCOMPARE(MarksSheetDelegate::gradeColor(grade).rgba(), colour);
        const QModelIndex field = page->sheet()->index(0, MarksSheetModel::MarksColumn);
        QCOMPARE(field.data(MarksSheetModel::ValidationErrorRole).toString(), error);
        QCOMPARE(field.data(Qt::ToolTipRole).toString(),
                 error.isEmpty() ? QStringLiteral("Press Enter to navigate to next student") : error);
        // One invalid line is enough to raise the banner and take Save away for the sheet.
        // isVisibleTo asks whether the banner would show with the page, whatever the state of the
        // window around it.
        QCOMPARE(page->banner()->isVisibleTo(page.get()), !error.isEmpty());
        QCOMPARE(page->saveButton()->isEnabled(), error.isEmpty());

        // Emptying the field is a correction too: no mark is a valid state, so the banner goes,
        // Save comes back and the grade falls to "-".
        typeMark(*page, 0, QString());
        QVERIFY(!page->banner()->isVisibleTo(page.get()));
        QVERIFY(page->saveButton()->isEnabled());
        QCOMPARE(gradeShown(*page, 0), QStringLiteral("-"));
    }

    // Grades and the average are percentages of the maximum, so changing it regrades marks that
    // are already typed: 45 of 100 is 45 % and "F", 45 of 50 is 90 % and "A+". A maximum that is
    // not a number above zero is ignored and the last good one stays, which also keeps a division
    // by zero out.
    void maxMarksRegradesOnlyForANumberAboveZero() {
        PageFixture f;
        auto page = f.open();
        typeMark(*page, 0, QStringLiteral("45"));
        QCOMPARE(page->figure("Class Average"), QStringLiteral("45.0%"));
        QLineEdit* max = page->maxMarksField();
        // Select, clear and type, so that the page sees edits made by a user. The field is empty
        // for a moment on the way to each new text, and that must not change the maximum either.
        const auto setMax = [max](const QString& text) {
            max->selectAll();
            QTest::keyClick(max, Qt::Key_Backspace);
            QTest::keyClicks(max, text);
        };
        setMax(QStringLiteral("50"));
        QCOMPARE(gradeShown(*page, 0), QStringLiteral("A+"));
        QCOMPARE(page->figure("Class Average"), QStringLiteral("90.0%"));
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(page->sheet()->lines()[row].row.maxMarks, 50.0);
            QCOMPARE(page->sheet()->index(row, MarksSheetModel::MaxColumn).data().toString(),
                     QStringLiteral("50"));
        }
        // A line without a mark shows the allowed range as its hint, and this has to follow the
        // new maximum as well.
        QCOMPARE(
            page->sheet()->index(1, MarksSheetModel::MarksColumn).data(MarksSheetModel::HintRole).toString(),
            QStringLiteral("0 - 50"));
        // After each of these texts the sheet still counts out of 50, even though the field shows
        // something else.
        for (const QString& ignored : {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("x")}) {
            setMax(ignored);
            QCOMPARE(page->sheet()->maxMarks(), 50.0);
            QCOMPARE(gradeShown(*page, 0), QStringLiteral("A+"));
        }
    }

    // Enter goes to the next line of the list as filtered; on the last listed line it stays.
    void enterMovesToTheNextListedLine() {
        PageFixture f;
        auto page = f.open();
        QLineEdit* first = openField(*page, 0);
        QVERIFY(first);
        QTest::keyClicks(first, QStringLiteral("70"));
        QTest::keyClick(first, Qt::Key_Return);
        // The field of the next line is opened by Enter, so it is found by its name through the
        // focus, not through a pointer taken earlier.
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("marks_input_R-02"));
        QCOMPARE(page->sheet()->lines()[0].row.marksObtained, std::optional(70.0));

        QTest::keyClicks(page->searchField(), QStringLiteral("r-0")); // Amna and Bilal only
        QCOMPARE(page->sheet()->rowCount(), 2);
        QLineEdit* last = openField(*page, 1);
        QVERIFY(last);
        QTest::keyClick(last, Qt::Key_Return);
        // The focus is expected not to move, and that would hold trivially if it were checked too
        // soon. Delivering the posted events first gives a move that was only queued the chance to
        // show.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(QApplication::focusWidget(), last);
    }

    // The figures count the whole sheet, whatever the search lists. The average takes only the
    // lines with a valid mark: 50 and 100 give 75.0 %, where counting the unmarked third pupil as
    // 0 would give 50.0 %.
    void figuresAndSearchCoverTheWholeSheet() {
        PageFixture f;
        auto page = f.open();
        QCOMPARE(page->figure("Total Students"), QStringLiteral("3"));
        QCOMPARE(page->figure("Marks Recorded"), QStringLiteral("0 / 3"));
        QCOMPARE(page->figure("Class Average"), QStringLiteral("-"));
        QCOMPARE(page->sheet()->lines()[2].row.rollNumber, QStringLiteral("SN-3"));
        // None of these pupils has a roll number, so the column is headed by what it really shows.
        QCOMPARE(page->sheet()
                     ->headerData(MarksSheetModel::RollColumn, Qt::Horizontal, Qt::DisplayRole)
                     .toString(),
                 QStringLiteral("Admission No"));
        typeMark(*page, 0, QStringLiteral("50"));
        typeMark(*page, 1, QStringLiteral("100"));
        QCOMPARE(page->figure("Marks Recorded"), QStringLiteral("2 / 3"));
        QCOMPARE(page->figure("Class Average"), QStringLiteral("75.0%"));
        // A mark out of range is neither recorded nor averaged until corrected.
        typeMark(*page, 2, QStringLiteral("150"));
        QCOMPARE(page->figure("Marks Recorded"), QStringLiteral("2 / 3"));
        QCOMPARE(page->figure("Class Average"), QStringLiteral("75.0%"));
        typeMark(*page, 2, QString());

        QTest::keyClicks(page->searchField(), QStringLiteral("nobody"));
        // The search leaves no line, and the page says so in the body, but the figures still speak
        // of three pupils and two marks.
        QCOMPARE(page->bodyMessage(), QStringLiteral("No students found for this class & section."));
        QCOMPARE(page->figure("Total Students"), QStringLiteral("3"));
        QCOMPARE(page->figure("Marks Recorded"), QStringLiteral("2 / 3"));
    }

    // The sheet counts a class as the attendance register does: a transferred pupil is listed with
    // the label, and counted only once given a mark.
    void aTransferredPupilCountsOnlyOnceGivenAMark() {
        PageFixture f;
        // Set before the page opens, because opening it already reads the students.
        f.backend.on("GET", kStudents, FakeResponse::json(200, R"([
            {"id":"st1","full_name":"Amna Khan","admission_number":"R-01"},
            {"id":"st2","full_name":"Bilal Aziz","admission_number":"R-02","status":"TRANSFERRED"}])"));
        auto page = f.open();
        QCOMPARE(page->figure("Total Students"), QStringLiteral("1"));
        QCOMPARE(page->figure("Marks Recorded"), QStringLiteral("0 / 1"));
        QCOMPARE(page->sheet()->index(1, MarksSheetModel::NameColumn).data().toString(),
                 QStringLiteral("Bilal Aziz · Transferred"));
        // The mark brings the pupil into both numbers at once: "0 / 1" becomes "1 / 2". Counting
        // only the mark would give the senseless "1 / 1" while the first pupil still has none.
        typeMark(*page, 1, QStringLiteral("40"));
        QCOMPARE(page->figure("Total Students"), QStringLiteral("2"));
        QCOMPARE(page->figure("Marks Recorded"), QStringLiteral("1 / 2"));
    }

    // A save sends nothing for a transferred or inactive pupil left unmarked (no null mark that
    // would clear what the server holds), and sends the pupil once a mark is entered.
    void aSaveSendsAnOffRollPupilOnlyOnceMarked() {
        PageFixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(200, R"([
            {"id":"st1","full_name":"Amna Khan","admission_number":"R-01"},
            {"id":"st2","full_name":"Bilal Aziz","admission_number":"R-02","status":"TRANSFERRED"},
            {"id":"st3","full_name":"Chand Bibi","admission_number":"R-03","status":"INACTIVE"}])"));
        auto page = f.open();
        // Lists the students in the sheet saved last. The newest row is picked by the highest id,
        // so the answer is right whether the second save replaced the first row or was added after
        // it. An empty queue gives an empty list.
        const auto studentsSent = [&f] {
            QStringList students;
            const QList<SyncOutboxTableData> outbox = f.outbox();
            const auto newest = std::max_element(
                outbox.cbegin(), outbox.cend(),
                [](const SyncOutboxTableData& a, const SyncOutboxTableData& b) { return a.id < b.id; });
            if (newest == outbox.cend())
                return students;
            const auto payload = nlohmann::json::parse(newest->payloadJson.toStdString());
            for (const auto& mark : payload["marks"])
                students << QString::fromStdString(mark["student_local_id"].get<std::string>());
            return students;
        };
        typeMark(*page, 0, QStringLiteral("55"));
        page->saveButton()->click();
        QTRY_VERIFY(!page->isSaving());
        QCOMPARE(studentsSent(), QStringList{QStringLiteral("st1")});

        // Only the pupil who now has a mark joins the sheet. The transferred one is still unmarked
        // and stays out, so the check would catch a save that sends everyone off the roll as soon
        // as one is marked.
        typeMark(*page, 2, QStringLiteral("40"));
        page->saveButton()->click();
        QTRY_VERIFY(!page->isSaving());
        QCOMPARE(studentsSent(), (QStringList{QStringLiteral("st1"), QStringLiteral("st3")}));
    }

    // Marks typed when the server ended the session, kept and taken back by the page of the next
    // session of the same user and school: their sheet (exam, class, section, subject, maximum)
    // opens and shows them as typed, unsaved; nothing is written or queued.
    void marksKeptPastAnEndedSessionComeBack() {
        PageFixture f;
        std::optional<KeptEdits> kept;
        {
            // This scope destroys the first page before the second opens, as the end of a session
            // does. Only the kept edits live past it, so the marks shown later cannot come from
            // the old page.
            auto page = f.open();
            page->examSelector()->setCurrentIndex(1);
            PageFixture::settle(*page);
            page->sectionSelector()->setCurrentIndex(1);
            PageFixture::settle(*page);
            // setText does not count as an edit by the user: QLineEdit sends textEdited only for
            // typing. The two keys that follow make "500" and then "50" again, so the text ends
            // unchanged but the page has been told of the new maximum.
            page->maxMarksField()->setText(QStringLiteral("50"));
            QTest::keyClick(page->maxMarksField(), Qt::Key_0);
            QTest::keyClick(page->maxMarksField(), Qt::Key_Backspace);
            typeMark(*page, 0, QStringLiteral("41"));
            typeMark(*page, 2, QStringLiteral("38.5"));
            QVERIFY(page->isModified());
            kept = page->keptEdits();
        }
        QVERIFY(kept);
        QCOMPARE(kept->kind, MarksSheetKeptEdits::kind);

        auto page = f.open();
        // The new page opens on its usual first choices, so taking the edits back really has to
        // move the exam and the section.
        QCOMPARE(page->sectionSelector()->currentText(), QStringLiteral("Section A"));
        QVERIFY(page->takeBack(*kept));
        // takeBack returns before the sheet has been read, so the marks are waited for. While the
        // list is still short, value(2) gives an empty line where indexing it would be out of
        // range.
        QTRY_COMPARE(page->sheet()->lines().value(2).text, QStringLiteral("38.5"));
        PageFixture::settle(*page);
        QCOMPARE(page->examSelector()->currentText(), QStringLiteral("Final Examination 2026"));
        QCOMPARE(page->classSelector()->currentText(), QStringLiteral("Grade 10"));
        QCOMPARE(page->sectionSelector()->currentText(), QStringLiteral("Section B"));
        QCOMPARE(page->sheet()->lines()[0].text, QStringLiteral("41"));
        QCOMPARE(page->sheet()->lines()[1].text, QString());
        QCOMPARE(page->maxMarksField()->text(), QStringLiteral("50"));
        // The grade shows that the maximum came back with the marks: 41 of 50 is 82 % and "A". Out
        // of the default 100 it would be 41 %, a fail.
        QCOMPARE(gradeShown(*page, 0), QStringLiteral("A"));
        QVERIFY(page->isModified());
        QVERIFY(snackText(page.get()).contains(QLatin1String("are back")));
        QVERIFY(f.outbox().isEmpty());
        // Edits of another kind are not the sheet's.
        QVERIFY(!page->takeBack(KeptEdits{
            QStringLiteral("attendance.register"), QStringLiteral("/attendance"), {}, kept->edits}));
    }

    // Classes and sections come from the server; the chosen ones filter the students read.
    void theChosenClassFiltersTheStudentsRead() {
        PageFixture f;
        auto page = f.open();
        QCOMPARE(page->classSelector()->count(), 2);
        QCOMPARE(page->sectionSelector()->itemText(0), QStringLiteral("Section A"));
        QCOMPARE(page->sectionSelector()->itemText(1), QStringLiteral("Section B"));
        // Opening the page costs exactly one read of students. More would mean that filling the
        // pickers one after another starts a load for each.
        QList<RecordedRequest> reads = f.backend.requestsTo("GET", kStudents);
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads[0].queryValue("academic_class"), QStringLiteral("c10"));
        QCOMPARE(reads[0].queryValue("section"), QStringLiteral("sa"));
        // The schedule's id is made from the four choices as shown: upper case, blanks turned to
        // "_", joined by "-". Stored marks are found by it, so changing how it is built would cut
        // sheets off from the marks saved before.
        QCOMPARE(page->scheduleId(),
                 QStringLiteral("MIDTERM_EXAMINATION_2026-GRADE_10-SECTION_A-MATHEMATICS"));

        // Changing the class also replaces the section. The read has to carry "s9", not the "sa"
        // left from Grade 10, which Grade 9 does not have.
        page->classSelector()->setCurrentIndex(1);
        PageFixture::settle(*page);
        reads = f.backend.requestsTo("GET", kStudents);
        QCOMPARE(reads.last().queryValue("academic_class"), QStringLiteral("c9"));
        QCOMPARE(reads.last().queryValue("section"), QStringLiteral("s9"));
        QCOMPARE(page->sectionSelector()->currentText(), QStringLiteral("Section Blue"));
        QCOMPARE(page->sheet()->lines().size(), 1);
        QCOMPARE(page->sheet()->lines()[0].row.studentName, QStringLiteral("Dua Noor"));
        QCOMPARE(page->sheet()->lines()[0].row.rollNumber, QStringLiteral("9"));
        QCOMPARE(page->sheet()
                     ->headerData(MarksSheetModel::RollColumn, Qt::Horizontal, Qt::DisplayRole)
                     .toString(),
                 QStringLiteral("Roll No"));
    }

    // Without the server the school's own local students fill the choices and the sheet.
    void offlineTheSchoolsLocalStudentsStandIn() {
        PageFixture f;
        f.addLocalStudent(QStringLiteral("l1"), QStringLiteral("s1"), QStringLiteral("Grade 7"),
                          QStringLiteral("A"));
        f.addLocalStudent(QStringLiteral("l2"), QStringLiteral("s1"), QStringLiteral("Grade 7"),
                          QStringLiteral("B"));
        // Same class and section but another school. If this pupil were listed, the sheet would
        // have two lines and not one.
        f.addLocalStudent(QStringLiteral("l3"), QStringLiteral("other-school"), QStringLiteral("Grade 7"),
                          QStringLiteral("A"));
        f.makeServerUnreachable();
        auto page = f.open();
        QCOMPARE(page->classSelector()->currentText(), QStringLiteral("Grade 7"));
        QCOMPARE(page->sectionSelector()->count(), 2);
        QCOMPARE(page->sectionSelector()->currentText(), QStringLiteral("Section A"));
        QCOMPARE(page->sheet()->lines().size(), 1);
        // A pupil without a server id is known by the local one. The section picker adds the word
        // "Section" to the stored "A", and the filter still has to match the stored form.
        QCOMPARE(page->sheet()->lines()[0].row.studentLocalId, QStringLiteral("l1"));
        QCOMPARE(page->sheet()->lines()[0].row.rollNumber, QStringLiteral("A-l1"));
        QVERIFY(page->offlineNotice()->isVisibleTo(page.get()));
        QCOMPARE(page->figure("Total Students"), QStringLiteral("1"));
    }

    // A read that fails, with the server answering an error or stopped, shows why with Retry: no
    // figure, no empty text, nothing to save or print, and the picker whose choices could not be read
    // says so. Retry reads again.
    // A class the server maps no subject to offers none and takes no sheet: no made-up subject.
    void aClassWithoutSubjectsOffersNone() {
        PageFixture f;
        f.backend.on("GET", kClassSubjects, FakeResponse::json(200, "[]"));
        auto page = f.open();
        QCOMPARE(page->subjectSelector()->count(), 0);
        QCOMPARE(page->subjectSelector()->placeholderText(), QStringLiteral("No subjects"));
        QCOMPARE(page->bodyMessage(), QStringLiteral("No subjects are mapped to Grade 10 yet."));
        // The sheet is not even asked for: without a subject there is no schedule its marks could
        // belong to.
        QCOMPARE(f.backend.count("GET", kStudents), 0);
        QVERIFY(!page->saveButton()->isEnabled());
    }

    void aFailedReadShowsItsReasonAndRetry_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("classes answer 500") << kClasses << "The classes could not be loaded. "
                                            << "class_selector"
                                            << "Could not load classes";
        QTest::newRow("subjects answer 500")
            << kClassSubjects << "The subjects of Grade 10 could not be loaded. "
            << "subject_selector"
            << "Could not load subjects";
        QTest::newRow("students answer 500")
            << kStudents << "The students of Grade 10 Section A could not be loaded. "
            << ""
            << "";
        // An empty path stands for a stopped server. The store holds no students here; if it did,
        // the page would fall back on them and show its offline notice in place of a failure.
        QTest::newRow("server stopped, nothing on this computer")
            << ""
            << "The classes could not be loaded. The server could not be reached"
            << "class_selector"
            << "Could not load classes";
    }
    void aFailedReadShowsItsReasonAndRetry() {
        QFETCH(QString, failing);
        QFETCH(QString, reason);
        QFETCH(QString, picker);
        QFETCH(QString, placeholder);
        PageFixture f;
        if (failing.isEmpty())
            f.makeServerUnreachable();
        else
            f.backend.on("GET", failing, FakeResponse::json(500, R"({"detail":"A server error occurred."})"));
        auto page = f.open();
        ListStateView* states = page->listState();
        QCOMPARE(states->state(), ListStateView::State::Failed);
        // With no earlier good read there are no lines to keep, so the failure fills the page.
        QCOMPARE(states->shownPage(), states->failedPage());
        // Only the start is compared, because the cause of the failure follows it.
        QVERIFY2(page->bodyMessage().startsWith(reason), qPrintable(page->bodyMessage()));
        QVERIFY(page->sheet()->lines().isEmpty());
        for (const char* title : {"Total Students", "Marks Recorded", "Class Average"})
            QCOMPARE(page->figure(title), kUnknown);
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(!page->printButton()->isEnabled());
        QVERIFY(!page->offlineNotice()->isVisibleTo(page.get()));
        // The shortcut works although the button is off, so it has to refuse on its own, and it
        // tells the user why nothing was saved.
        pressSave(page->searchField());
        QCOMPARE(snackText(page.get()), QStringLiteral("The sheet cannot be saved. ") + page->bodyMessage());
        if (!picker.isEmpty()) {
            auto* box = page->findChild<QComboBox*>(picker);
            // A combo box shows its placeholder only while no entry is chosen, so index -1 is
            // needed for the message to be seen.
            QCOMPARE(box->currentIndex(), -1);
            QCOMPARE(box->placeholderText(), placeholder);
        }
        // Without classes the subject picker says its subjects are not known, never standing empty.
        if (picker == QLatin1String("class_selector"))
            QCOMPARE(page->subjectSelector()->placeholderText(), QStringLiteral("Could not load subjects"));

        // Undoes the stopped server by pointing the client back at the fake one; in the other rows
        // the address is simply set again. Both this and the good answers have to be in place
        // before Retry is clicked.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.serveSheets();
        QTest::mouseClick(states->failedPage()->retryButton(), Qt::LeftButton);
        PageFixture::settle(*page);
        QCOMPARE(states->state(), ListStateView::State::Loaded);
        QCOMPARE(page->sheet()->lines().size(), 3);
        QCOMPARE(page->figure("Total Students"), QStringLiteral("3"));
        QCOMPARE(page->classSelector()->currentText(), QStringLiteral("Grade 10"));
        QCOMPARE(page->subjectSelector()->currentText(), QStringLiteral("Mathematics"));
        QVERIFY(page->saveButton()->isEnabled());
    }

    // The sheet read again after a good read (Retry, or its reload), failing with the server answering
    // an error or stopped: the last good lines stay, marked as not current, with no figure and nothing
    // to save; Retry from the notice reads them again. Another sheet's failed read shows no lines of
    // this one.
    void aFailedReloadKeepsTheLastGoodLines_data() {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("students answer 500") << false;
        QTest::newRow("server stopped, nothing on this computer") << true;
    }
    void aFailedReloadKeepsTheLastGoodLines() {
        QFETCH(bool, stopped);
        PageFixture f;
        auto page = f.open();
        ListStateView* states = page->listState();
        typeMark(*page, 0, QStringLiteral("64"));
        if (stopped)
            f.makeServerUnreachable();
        else
            f.backend.on("GET", kStudents,
                         FakeResponse::json(500, R"({"detail":"A server error occurred."})"));
        // The mark typed above is not saved. A failed reload leaves the lines alone, so it is
        // still there afterwards.
        page->reload();
        PageFixture::settle(*page);
        QCOMPARE(states->state(), ListStateView::State::Failed);
        // The state says failed, yet the page shown is the one with the rows. Both have to be
        // checked, as the lines alone look the same as after a good read.
        QCOMPARE(states->shownPage(), states->rowsPage());
        QVERIFY(states->staleNotice()->isVisibleTo(page.get()));
        QVERIFY(page->bodyMessage().startsWith(
            QStringLiteral("The students of Grade 10 Section A could not be loaded. ")));
        QCOMPARE(page->sheet()->lines().size(), 3);
        QCOMPARE(page->figure("Total Students"), kUnknown);
        QCOMPARE(page->figure("Marks Recorded"), kUnknown);
        // The three lines are in the sheet, but their number is not offered as a count, because it
        // may no longer be right.
        QVERIFY(!states->knownCount());
        QVERIFY(!page->saveButton()->isEnabled());

        QCOMPARE(page->sheet()->lines()[0].text, QStringLiteral("64"));

        // Read again, the kept lines go with the mark typed on them: Retry asks first.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.serveSheets();
        const auto retry = states->staleNotice()->findChild<QPushButton*>();
        // First the answer is no, then yes. The second click can bring up the question again only
        // if the first answer left the mark in place, so the loop also shows that declining
        // discards nothing.
        for (const bool discard : {false, true}) {
            QTest::mouseClick(retry, Qt::LeftButton);
            QTRY_VERIFY(ConfirmationDialog::current(page.get()));
            ConfirmationDialog* question = ConfirmationDialog::current(page.get());
            QVERIFY(question->text().endsWith(QStringLiteral("Reading the sheet again discards them.")));
            QTest::mouseClick(discard ? question->yesButton() : question->noButton(), Qt::LeftButton);
            QTRY_VERIFY(!ConfirmationDialog::current(page.get()));
        }
        // Waits until the mark is gone, which shows that the answer was taken. Going straight to
        // settle() could pass before the new read has begun.
        QTRY_VERIFY(!page->isModified());
        PageFixture::settle(*page);
        QCOMPARE(states->state(), ListStateView::State::Loaded);
        QVERIFY(!states->staleNotice()->isVisibleTo(page.get()));
        QCOMPARE(page->figure("Total Students"), QStringLiteral("3"));

        if (stopped)
            f.makeServerUnreachable();
        else
            f.backend.on("GET", kStudents,
                         FakeResponse::json(500, R"({"detail":"A server error occurred."})"));
        // No question comes up, since the reload left nothing unsaved. The old lines belong to
        // Mathematics, so under Physics they must not stay on as if they were its last good read.
        page->subjectSelector()->setCurrentText(QStringLiteral("Physics"));
        PageFixture::settle(*page);
        QCOMPARE(states->shownPage(), states->failedPage());
        QVERIFY(page->sheet()->lines().isEmpty());
    }

    // A mark out of range has no grade and stays out of the class average until corrected; its
    // line says why.
    void aMarkOutOfRangeStaysOutOfTheAverage() {
        PageFixture f;
        auto page = f.open();
        typeMark(*page, 0, QStringLiteral("80"));
        typeMark(*page, 1, QStringLiteral("105"));
        QCOMPARE(gradeShown(*page, 1), QStringLiteral("-"));
        QCOMPARE(page->figure("Class Average"), QStringLiteral("80.0%"));
        QCOMPARE(
            page->sheet()->index(1, MarksSheetModel::MarksColumn).data(MarksSheetModel::ValidationErrorRole),
            QVariant(QStringLiteral("Marks must be between 0 and 100")));
        // Corrected to 100, the mark counts again: 80 and 100 average 90.0 %.
        typeMark(*page, 1, QStringLiteral("100"));
        QCOMPARE(gradeShown(*page, 1), QStringLiteral("A+"));
        QCOMPARE(page->figure("Class Average"), QStringLiteral("90.0%"));
    }

    // Marks not saved are asked about before another exam, class, section or subject, or a school
    // switch, drops them: "Keep editing" keeps the sheet, its marks and the choices; "Discard changes"
    // goes ahead. A saved sheet goes at once.
    void aChangeThatWouldDropMarksAsksFirst_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("discard");
        // Each change is paired with the words the question uses for it. With two answers to each,
        // this makes ten rows.
        const QList<std::pair<const char*, const char*>> changes{{"exam", "Changing the exam session"},
                                                                 {"class", "Changing the class"},
                                                                 {"section", "Changing the section"},
                                                                 {"subject", "Changing the subject"},
                                                                 {"school", "Switching to School s2"}};
        for (const auto& [change, action] : changes) {
            QTest::addRow("%s, keep editing", change)
                << QString::fromLatin1(change) << QString::fromLatin1(action) << false;
            QTest::addRow("%s, discard changes", change)
                << QString::fromLatin1(change) << QString::fromLatin1(action) << true;
        }
    }
    void aChangeThatWouldDropMarksAsksFirst() {
        QFETCH(QString, change);
        QFETCH(QString, action);
        QFETCH(bool, discard);
        PageFixture f;
        auto page = f.open();
        typeMark(*page, 1, QStringLiteral("64"));
        QVERIFY(page->isModified());
        const QString schedule = page->scheduleId();
        // The school switch is a task that ends only once the question is answered. It is started
        // and held here, so that the test can click the button first; waiting for it at once would
        // wait for a click that never comes.
        std::optional<QCoro::Task<bool>> switching;
        if (change == QLatin1String("exam"))
            page->examSelector()->setCurrentIndex(1);
        else if (change == QLatin1String("class"))
            page->classSelector()->setCurrentIndex(1);
        else if (change == QLatin1String("section"))
            page->sectionSelector()->setCurrentIndex(1);
        else if (change == QLatin1String("subject"))
            page->subjectSelector()->setCurrentText(QStringLiteral("Physics"));
        else
            switching.emplace(PlatformSwitchDialogs::switchSchool(
                page.get(), QStringLiteral("s2"), QStringLiteral("s2"), QStringLiteral("School s2")));
        QTRY_VERIFY(ConfirmationDialog::current(page.get()));
        ConfirmationDialog* question = ConfirmationDialog::current(page.get());
        // The question names the sheet that would be lost, not the choice just made, although the
        // picker has already moved when it appears.
        QCOMPARE(question->text(),
                 QStringLiteral("Not saved yet: the Mathematics marks of Grade 10 Section A for "
                                "Midterm Examination 2026. %1 discards them.")
                     .arg(action));
        QTest::mouseClick(discard ? question->yesButton() : question->noButton(), Qt::LeftButton);
        // The task's result says whether the switch went ahead, so it matches the answer given.
        if (change == QLatin1String("school"))
            QCOMPARE(awaitTask(std::move(*switching)), discard);
        if (!discard) {
            // Keeping the sheet means putting the picker back, which happens after the click. Once
            // the id is the old one again, no second question may follow: setting a picker back is
            // itself a change that could ask.
            QTRY_COMPARE(page->scheduleId(), schedule);
            QVERIFY(!ConfirmationDialog::current(page.get()));
            QCOMPARE(page->sheet()->lines()[1].text, QStringLiteral("64"));
            QVERIFY(page->isModified());
            QVERIFY(page->saveButton()->isEnabled());
            QCOMPARE(f.bloc().session()->tenant.id, QStringLiteral("s1"));
            return;
        }
        QTRY_VERIFY(!page->isModified());
        PageFixture::settle(*page);
        // The other school is served the same classes and subjects, so its sheet has the same
        // schedule id. The other four changes each alter a part of the id.
        QCOMPARE(page->scheduleId() == schedule, change == QLatin1String("school"));
        QCOMPARE(page->sheet()->recordedCount(), 0);
    }

    void aSavedSheetHoldsNothingUnsaved() {
        PageFixture f;
        auto page = f.open();
        typeMark(*page, 0, QStringLiteral("64"));
        page->saveButton()->click();
        QTRY_VERIFY(!page->isSaving());
        QVERIFY(!page->isModified());
        page->subjectSelector()->setCurrentText(QStringLiteral("Physics"));
        // Checked straight after the choice, since the question would come before the sheet is
        // replaced.
        QVERIFY(!ConfirmationDialog::current(page.get()));
        PageFixture::settle(*page);
        QCOMPARE(page->scheduleId(), QStringLiteral("MIDTERM_EXAMINATION_2026-GRADE_10-SECTION_A-PHYSICS"));
    }

    // A save, another subject, and back: the saved marks show again, under this school only.
    void savedMarksComeBackAfterSwitchingSubjects() {
        PageFixture f;
        auto page = f.open();
        typeMark(*page, 0, QStringLiteral("72.5"));
        typeMark(*page, 1, QStringLiteral("88"));
        page->saveButton()->click();
        QTRY_VERIFY(!page->isSaving());
        const QList<SyncOutboxTableData> outbox = f.outbox();
        // A sheet is queued as one row with its marks inside, not as one row for each student.
        QCOMPARE(outbox.size(), 1);
        QCOMPARE(snackText(page.get()), QStringLiteral("Exam marks of 2 students are saved on this computer "
                                                       "and will be sent when the server is reachable."));

        page->subjectSelector()->setCurrentText(QStringLiteral("Physics"));
        PageFixture::settle(*page);
        QCOMPARE(page->sheet()->recordedCount(), 0);
        page->subjectSelector()->setCurrentText(QStringLiteral("Mathematics"));
        PageFixture::settle(*page);
        QCOMPARE(page->sheet()->lines()[0].text, QStringLiteral("72.5"));
        QCOMPARE(page->sheet()->lines()[1].text, QStringLiteral("88"));
        QCOMPARE(gradeShown(*page, 1), QStringLiteral("A"));

        // The second school gets the same pupils and the same schedule id from the server, so only
        // the school itself separates its marks from the ones stored above. Three lines with none
        // recorded show that the lookup goes by school too.
        f.switchSchool(QStringLiteral("s2"));
        PageFixture::settle(*page);
        QCOMPARE(page->sheet()->lines().size(), 3);
        QCOMPARE(page->sheet()->recordedCount(), 0);
    }

    // A switch to a school whose classes cannot be read leaves no sheet to save: Save is not given
    // back by the switch.
    void aSwitchToAnUnreadSchoolLeavesNothingToSave() {
        PageFixture f;
        auto page = f.open();
        QVERIFY(page->saveButton()->isEnabled());
        // Set after the page has loaded, so that only the read made by the switch fails. The lines
        // of the first school have to go as well: they must not be saved under the second.
        f.backend.on("GET", kClasses, FakeResponse::json(500, R"({"detail":"A server error occurred."})"));
        f.switchSchool(QStringLiteral("s2"));
        PageFixture::settle(*page);
        QCOMPARE(page->listState()->state(), ListStateView::State::Failed);
        QVERIFY(page->sheet()->lines().isEmpty());
        QVERIFY(!page->saveButton()->isEnabled());
    }

    // A pupil the server numbers 101 is one student offline and online: the mark saved offline
    // shows online, and the online save updates that same row.
    void offlineThenOnlineIsOneStudent() {
        PageFixture f;
        // The row has two ids, "l1" on this computer and 101 on the server. Class and section are
        // set to match the online sheet, because the schedule id is built from them and the mark
        // has to be found again under it.
        StudentsTableCompanion pupil = sampleStudent(QStringLiteral("l1"), 101);
        pupil.tenantId = QStringLiteral("s1");
        pupil.className = QStringLiteral("Grade 10");
        pupil.sectionName = QStringLiteral("A");
        awaitTask(f.database->insert(pupil));
        f.makeServerUnreachable();
        {
            auto page = f.open();
            QCOMPARE(page->sheet()->lines().size(), 1);
            // Where a pupil has a server id, the sheet uses it even offline. That makes the
            // offline and the online mark belong to one student.
            QCOMPARE(page->sheet()->lines()[0].row.studentLocalId, QStringLiteral("101"));
            typeMark(*page, 0, QStringLiteral("72"));
            page->saveButton()->click();
            QTRY_VERIFY(!page->isSaving());
        }
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        // The server sends the id as a number, while the store holds the text "101"; the two have
        // to be treated as equal.
        f.backend.on(
            "GET", kStudents,
            FakeResponse::json(200, R"([{"id":101,"full_name":"Asha Rao","admission_number":"A-l1"}])"));
        auto page = f.open();
        QCOMPARE(page->sheet()->lines()[0].text, QStringLiteral("72"));
        typeMark(*page, 0, QStringLiteral("80"));
        page->saveButton()->click();
        QTRY_VERIFY(!page->isSaving());
        const auto stored = awaitTask(f.database->select<ExamMarksTableData>());
        // One row is left, so the second save changed the first one's row. A second row would mean
        // that the pupil was taken for two students.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].studentLocalId, QStringLiteral("101"));
        QCOMPARE(stored[0].marksObtained, std::optional(80.0));
        for (const SyncOutboxTableData& sheet : f.outbox()) {
            const auto payload = nlohmann::json::parse(sheet.payloadJson.toStdString());
            QCOMPARE(payload["marks"][0]["student_local_id"].get<std::string>(), std::string("101"));
        }
    }

    // A mark stored under the pupil's local id, before the pupil had a server id, is the pupil's.
    void aMarkStoredUnderTheLocalIdFindsThePupil() {
        PageFixture f;
        StudentsTableCompanion pupil = sampleStudent(QStringLiteral("l1"), 101);
        pupil.tenantId = QStringLiteral("s1");
        awaitTask(f.database->insert(pupil));
        f.backend.on(
            "GET", kStudents,
            FakeResponse::json(200, R"([{"id":101,"full_name":"Asha Rao","admission_number":"A-l1"}])"));
        // Opened just to learn the schedule id under which the older mark has to be stored.
        auto page = f.open();
        ExamMarksTableCompanion old = ExamMarksTableCompanion::insert(
            QStringLiteral("m1"), QStringLiteral("s1"), page->scheduleId(), QString(), QString(), QString(),
            QString(), QStringLiteral("l1"), QStringLiteral("Asha Rao"), QStringLiteral("A-l1"));
        old.marksObtained = std::optional(72.0);
        awaitTask(f.database->insert(old));
        // The first page read its marks before the row was added, so a new page is needed to find
        // it.
        auto reopened = f.open();
        QCOMPARE(reopened->sheet()->lines()[0].text, QStringLiteral("72"));
        typeMark(*reopened, 0, QStringLiteral("80"));
        reopened->saveButton()->click();
        QTRY_VERIFY(!reopened->isSaving());
        const auto stored = awaitTask(f.database->select<ExamMarksTableData>());
        QCOMPARE(stored.size(), 1);
        // The row keeps its own id "m1" while its student changes from "l1" to "101". The save
        // thus moves the old mark over to the server's id and leaves no copy behind.
        QCOMPARE(stored[0].localId, QStringLiteral("m1"));
        QCOMPARE(stored[0].studentLocalId, QStringLiteral("101"));
    }

    // A sheet saved at 45 of 50 reopens out of 50, graded "A+", and saves "A+" again.
    void aReopenedSheetKeepsItsMaximum() {
        PageFixture f;
        {
            auto page = f.open();
            QLineEdit* max = page->maxMarksField();
            max->selectAll();
            QTest::keyClicks(max, QStringLiteral("50"));
            // 45 of 50 is 90 %, an "A+". If the maximum were lost on reopening, the same mark out
            // of 100 would be 45 % and an "F", which makes the grade a good witness.
            typeMark(*page, 0, QStringLiteral("45"));
            page->saveButton()->click();
            QTRY_VERIFY(!page->isSaving());
        }
        auto page = f.open();
        QCOMPARE(page->maxMarksField()->text(), QStringLiteral("50"));
        QCOMPARE(page->sheet()->maxMarks(), 50.0);
        QCOMPARE(gradeShown(*page, 0), QStringLiteral("A+"));
        // Saved again without an edit, so the grade and the maximum sent now come from what was
        // read back.
        page->saveButton()->click();
        QTRY_VERIFY(!page->isSaving());
        // The second save replaces the first, which never left.
        const auto outbox = f.outbox();
        QCOMPARE(outbox.size(), 1);
        const auto sheet = nlohmann::json::parse(outbox.constLast().payloadJson.toStdString());
        QCOMPARE(sheet["marks"][0]["grade"].get<std::string>(), std::string("A+"));
        QCOMPARE(sheet["marks"][0]["max_marks"].get<double>(), 50.0);
    }

    // Saved and queued, but the queue cannot be read back: the page says it cannot tell whether the
    // marks left, never that they wait for the server.
    void aQueueUnreadableAfterTheSaveIsNotToldAsWaiting() {
        PageFixture f;
        awaitTask(
            f.storage.saveAuthTokens(QStringLiteral("acc"), QStringLiteral("ref"), QStringLiteral("s1")));
        f.backend.on("GET", "/api/v1/desktop/device-status/",
                     FakeResponse::json(200, R"({"status":"active"})"));
        SyncEngineFixture engine(f);
        // This get() builds the engine. Its first pass has to be over before the gate is set, or
        // the gate could hold that pass and not the one started by the save.
        QTRY_VERIFY(!ServiceLocator::instance().get<SyncEngine>().isSyncing());
        auto page = f.open();
        typeMark(*page, 0, QStringLiteral("64"));
        const int gate = f.backend.hold([](const RecordedRequest& r) {
            return r.path.endsWith(QLatin1String("/desktop/device-status/"));
        });
        page->saveButton()->click();
        // One request is now waiting at the gate: the marks are stored and queued, and the pass
        // that would send them stands still. This is the moment at which the queue can be made
        // unreadable.
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        // A view of the same name in the connection's temporary schema stands before the queue, and
        // every read of a queued row through it fails (an integer overflow).
        awaitTask(f.database->transaction([](DatabaseSession& session) {
            // The sum is the smallest 64-bit integer; its positive value does not fit, so abs()
            // raises an error. The view names main.sync_outbox_table in full, as the bare name
            // would now mean the view itself.
            session.connection().execute(QStringLiteral(
                "CREATE TEMP VIEW sync_outbox_table AS SELECT id, idempotency_key, endpoint, http_method, "
                "entity_name, entity_local_id, payload_json, abs(-9223372036854775807 - 1) AS status, "
                "retry_count, last_error, created_at FROM main.sync_outbox_table"));
        }));
        // Let go only once the view is in place, or the pass could read the queue and send the
        // marks first.
        f.backend.release(gate);

        QTRY_VERIFY_WITH_TIMEOUT(!page->isSaving(), kLoadedMachineWaitMs);
        QCOMPARE(
            snackText(page.get()),
            QStringLiteral("Exam marks of 1 student are saved on this computer, but whether they were sent "
                           "could not be read here. The Sync & Offline Center shows what became of them."));
        // Nothing reached the server, so a message that they were sent would be as wrong as one
        // that they are waiting.
        QCOMPARE(f.backend.count("POST", ExaminationService::bulkEndpoint), 0);
    }

    // A line's marks field stands on the line of its roll number and name, open or painted.
    void theMarksFieldSitsOnItsLine() {
        PageFixture f;
        auto page = f.open();
        QLineEdit* field = openField(*page, 1);
        QVERIFY(field);
        const QRect name = page->grid()->visualRect(page->sheet()->index(1, MarksSheetModel::NameColumn));
        // Both rectangles are in the coordinates of the grid's viewport, so their centres compare
        // directly. One pixel is allowed, since the centre of an even height is rounded.
        const int offset = field->geometry().center().y() - name.center().y();
        QVERIFY2(qAbs(offset) <= 1,
                 qPrintable(QStringLiteral("the field sits %1 px off its line").arg(offset)));
    }

    // A mark out of range says which range, whole, under its field: in the narrowest page and with
    // a maximum of four digits, the sheet keeps room for the message.
    void aMarkOutOfRangeSaysItsRangeWhole_data() {
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("message");
        QTest::newRow("smallest window")
            << 780 << QStringLiteral("100") << QStringLiteral("Marks must be between 0 and 100");
        QTest::newRow("smallest window, out of 1000")
            << 780 << QStringLiteral("1000") << QStringLiteral("Marks must be between 0 and 1000");
        QTest::newRow("wide window") << 1240 << QStringLiteral("100")
                                     << QStringLiteral("Marks must be between 0 and 100");
    }
    void aMarkOutOfRangeSaysItsRangeWhole() {
        QFETCH(int, pageWidth);
        QFETCH(QString, maximum);
        QFETCH(QString, message);
        PageFixture f;
        auto page = f.open();
        page->resize(pageWidth, 570);
        QLineEdit* max = page->maxMarksField();
        max->selectAll();
        QTest::keyClicks(max, maximum);
        // One more digit puts the mark out of range whatever the maximum: 1005 of 100, 10005 of
        // 1000.
        typeMark(*page, 0, maximum + QStringLiteral("5"));
        QCOMPARE(
            page->sheet()->index(0, MarksSheetModel::MarksColumn).data(MarksSheetModel::ValidationErrorRole),
            QVariant(message));
        QCoreApplication::processEvents();
        const QStringList cut = cutRowTexts(*page->grid());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        // On one line under the field: the row has no room for a second.
        QFont small = page->grid()->font();
        small.setPixelSize(11);
        // The text is measured in the grid's own font at 11 px against the column less 16 px, so a
        // narrower column or a longer message fails here before users see it cut.
        const int room = page->grid()->columnWidth(MarksSheetModel::MarksColumn) - 16;
        QVERIFY2(QFontMetricsF(small).horizontalAdvance(message) <= room,
                 qPrintable(QStringLiteral("%1 px for the message").arg(room)));
        // The room may not be won by letting the grid grow wider than the page, which would only
        // move other columns out of sight.
        QVERIFY(!page->grid()->horizontalScrollBar()->isVisible());
    }

    // Ctrl+S inside the shell saves this sheet and never reaches the shell's own shortcut.
    void ctrlSSavesTheSheet() {
        PageFixture f;
        int shellSaves = 0;
        QShortcut shellSave(QKeySequence(Qt::CTRL | Qt::Key_S), f.window.get());
        // This context makes the shell's shortcut answer for the widgets inside the window, the
        // page among them. Both then want the same keys, and the counter shows if the shell ever
        // gets them.
        shellSave.setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(&shellSave, &QShortcut::activated, [&shellSaves] { ++shellSaves; });
        auto page = f.open();
        QLineEdit* field = openField(*page, 0);
        QTest::keyClicks(field, QStringLiteral("64"));
        pressSave(field);
        QTRY_COMPARE(f.outbox().size(), 1);
        QCOMPARE(shellSaves, 0);

        // An invalid mark stops the save and brings its line forward.
        typeMark(*page, 2, QStringLiteral("120"));
        // The search hides the line with the invalid mark. The save still has to find it, since it
        // checks the whole sheet, and then has to clear the search so that the line can be shown
        // and focused.
        QTest::keyClicks(page->searchField(), QStringLiteral("Amna"));
        page->searchField()->setFocus();
        pressSave(page->searchField());
        QCOMPARE(snackText(page.get()),
                 QStringLiteral("Cannot save marks: Chand Bibi (SN-3) has invalid score. "
                                "Marks must be between 0 and 100"));
        QCOMPARE(page->searchField()->text(), QString());
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("marks_input_SN-3"));
        // Still the one row from the first save: an invalid line stops the whole sheet, including
        // its valid marks.
        QCOMPARE(f.outbox().size(), 1);
        QCOMPARE(shellSaves, 0);
    }

    // While a load runs the held lines belong to the previous choices: nothing saves or prints them.
    void nothingIsSavedDuringALoad() {
        PageFixture f;
        auto page = f.open();
        typeMark(*page, 0, QStringLiteral("64"));
        FakeResponse slow = FakeResponse::json(200, kGrade10A);
        // The delay keeps the load running long enough for the checks below to fall inside it.
        slow.delay = 400ms;
        f.backend.on("GET", kStudents, slow);
        page->subjectSelector()->setCurrentText(QStringLiteral("Physics"));
        QTRY_VERIFY(ConfirmationDialog::current(page.get()));
        QTest::mouseClick(ConfirmationDialog::current(page.get())->yesButton(), Qt::LeftButton);
        QTRY_VERIFY(page->isLoading());
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(!page->printButton()->isEnabled());
        // Disabled buttons do not stop the shortcut or a direct call, so both are tried: saveMarks
        // itself has to refuse while a load runs. Otherwise the old lines could be stored under
        // the Physics schedule.
        pressSave(page->searchField());
        page->saveMarks();
        PageFixture::settle(*page);
        QVERIFY(f.outbox().isEmpty());
        QVERIFY(page->saveButton()->isEnabled());
    }

    // Of two quick choices only the last one's sheet is shown.
    void aSupersededLoadIsDropped() {
        PageFixture f;
        auto page = f.open();
        FakeResponse slow = FakeResponse::json(200, kGrade10A);
        slow.delay = 500ms;
        // The read started first is the slow one, so its answer arrives after that of the second
        // choice. A page that simply showed the latest answer would end up with Grade 10 under the
        // heading of Grade 9.
        f.backend.on("GET", kStudents, [slow](const RecordedRequest& request) {
            if (request.queryValue("academic_class") == QLatin1String("c9"))
                return FakeResponse::json(200, kGrade9);
            return slow;
        });
        // Set up before the choices are made, together with the number of reads so far, so that
        // only the reads they cause are counted.
        const AnswersTaken taken(f.client);
        const int asked = f.backend.count("GET", kStudents);
        page->subjectSelector()->setCurrentText(QStringLiteral("Physics"));
        page->classSelector()->setCurrentIndex(1);
        PageFixture::settle(*page);
        // The superseded answer is in too.
        QTRY_VERIFY_WITH_TIMEOUT(taken.to(kStudents) >= f.backend.count("GET", kStudents) - asked,
                                 kLoadedMachineWaitMs);
        // The late answer has been received; delivering what it posted gives the page every chance
        // to show it wrongly before the lines are checked.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(page->sheet()->lines().size(), 1);
        QCOMPARE(page->sheet()->lines()[0].row.studentLocalId, QStringLiteral("st9"));
    }

    void aFailedMarksReadKeepsSaveOff() {
        PageFixture f;
        // Renaming the table makes the read of stored marks fail while the server's answers stay
        // good. The page must not show such a sheet as empty: saving it could overwrite marks that
        // are there but were not read.
        awaitTask(f.database->transaction([](DatabaseSession& session) {
            session.connection().execute(
                QStringLiteral("ALTER TABLE exam_marks_table RENAME TO moved_marks;"));
        }));
        auto page = f.open();
        QVERIFY(page->bodyMessage().startsWith(QStringLiteral("Could not read the stored marks: ")));
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(!page->printButton()->isEnabled());
        page->saveMarks();
        QVERIFY(f.outbox().isEmpty());
    }

    void aFailedSaveKeepsTheSheet() {
        PageFixture f;
        auto page = f.open();
        // The trigger lets the page open and read as usual and refuses only the insert into the
        // queue, so the failure falls within the save.
        awaitTask(f.database->transaction([](DatabaseSession& session) {
            session.connection().execute(
                QStringLiteral("CREATE TEMP TRIGGER refuse_outbox BEFORE INSERT ON sync_outbox_table "
                               "BEGIN SELECT RAISE(ABORT, 'outbox refused'); END;"));
        }));
        typeMark(*page, 0, QStringLiteral("64"));
        page->saveButton()->click();
        QTRY_VERIFY(!page->isSaving());
        QVERIFY2(snackText(page.get()).startsWith(QStringLiteral("Failed to save exam marks: ")),
                 qPrintable(snackText(page.get())));
        // The database's own words, "outbox refused", do not reach the user; a general message
        // stands in for them.
        QCOMPARE(
            snackText(page.get()),
            QStringLiteral(
                "Failed to save exam marks: An unexpected application error occurred. Please try again."));
        QCOMPARE(page->sheet()->lines()[0].text, QStringLiteral("64"));
        QVERIFY(page->saveButton()->isEnabled());
    }

    // The award list names the signed-in school, prints no session line, and every student with
    // a pass mark of 40 % of the maximum.
    void theAwardList() {
        PageFixture f;
        auto page = f.open();
        // The two marks lie on either side of the pass mark, which is 40 of 100: 40 passes and
        // 39.5 fails. The third pupil has no mark and is printed as not entered, not as failed.
        typeMark(*page, 0, QStringLiteral("40"));
        typeMark(*page, 1, QStringLiteral("39.5"));
        page->printButton()->click();
        PrintPreviewDialog* dialog = nullptr;
        // The preview is built after the click, so it is looked for again until the window has it;
        // the assignment inside the check keeps the one found.
        QTRY_VERIFY((dialog = f.window->findChild<PrintPreviewDialog*>()) != nullptr);
        QCOMPARE(dialog->fileName(), QStringLiteral("AwardList_Mathematics_Grade 10_Section A.pdf"));
        bool titled = false;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            titled =
                titled || label->text() == QStringLiteral("Award List — Mathematics — Grade 10 (Section A)");
        QVERIFY(titled);
        // The pages can be read only once the document has been made and loaded, which takes a
        // while on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->state(), PrintPreviewDialog::State::Ready, kLoadedMachineWaitMs);
        QString text;
        for (int p = 0; p < dialog->document()->pageCount(); ++p)
            text += dialog->document()->getAllText(p).text() + QLatin1Char('\n');
        // Table cells may wrap: compare with every run of white space as one blank.
        text = text.simplified();
        QVERIFY2(text.contains(QStringLiteral("North School")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Session")));
        QVERIFY(!text.contains(QStringLiteral("Vantora")));
        QVERIFY(text.contains(QStringLiteral("Class Award List (3 Students)")));
        QVERIFY(text.contains(QStringLiteral("Amna Khan (R-01)")));
        // Exactly one pupil passes. The word boundaries keep longer words that begin with "Pass"
        // out of the count.
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("\\bPass\\b"))), 1);
        QVERIFY(text.contains(QStringLiteral("Fail")));
        QVERIFY(text.contains(QStringLiteral("Not Entered")));
        dialog->close();
    }
};

QTEST_MAIN(MarksEntryPageTest)
#include "tst_MarksEntryPage.moc"
