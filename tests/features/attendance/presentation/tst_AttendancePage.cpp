/*
 * Drives the attendance page through its pickers, keys and buttons and checks what it shows, sends
 * and stores. RegisterFixture supplies the session, the fake backend, the host window and, on
 * request, a local database; a test adds repositories and answers first and then calls open(), as
 * the page starts reading when it is shown. The answers flow from the backend or the store into
 * registerModel(), which statuses() condenses to a letter per line, while figures() gives the
 * totals. A save leaves as a POST or ends as rows and an outbox write, and saveFinished tells when
 * it is over, so tests set their spy on it before they save. Waiting is done on request counts,
 * gates and signals more than on time, to hold on a slow machine.
 */
#include "app/FeatureOutboxTargets.h"
#include "core/network/WriteInFlight.h"
#include "core/storage/database/PullWatermarks.h"
#include "core/sync/PushWorker.h"
#include "core/utils/UnsavedWork.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/attendance/data/models/QueuedRegister.h"
#include "features/attendance/data/repositories/AttendanceLocalRepository.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/presentation/AttendanceFigureStrip.h"
#include "features/attendance/presentation/AttendancePage.h"
#include "features/attendance/presentation/AttendanceRegisterModel.h"
#include "features/attendance/presentation/AttendanceRegisterView.h"
#include "features/attendance/presentation/RegisterKeptEdits.h"
#include "features/platform/presentation/PlatformSwitchDialogs.h"
#include "features/students/data/repositories/StudentLocalRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AnswersTaken.h"
#include "support/BackendPaths.h"
#include "support/EventTurns.h"
#include "support/JsonCompare.h"
#include "support/LateAnswer.h"
#include "support/LaterRequest.h"
#include "support/RepaintRecorder.h"
#include "support/SessionFixture.h"
#include "support/StoreRows.h"
#include "support/TestStore.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/DateRangePicker.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Lets a FakeResponse be a column of test data, as anInDoubtSaveIsQueuedAsTheAttemptItself uses
// it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(FakeResponse)

namespace {
using backend_path::kStudents;
const QString& kMarks = backend_path::kAttendanceStudents;
const QString& kSave = backend_path::kAttendanceStudentsBulk;
const QString& kClasses = backend_path::kAcademicsClasses;

// `count` students of one class and section, ids "s1".., admission numbers "ADM-1"...
QByteArray studentsOf(int count, const QString& className = QStringLiteral("Grade 10"),
                      const QString& section = QStringLiteral("A")) {
    // The default class and section are the ones the page opens on, so a test that takes them sees
    // its students without touching the pickers.
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back({{"id", "s" + std::to_string(i)},
                        {"admission_number", "ADM-" + std::to_string(i)},
                        {"full_name", "Student " + std::to_string(i)},
                        {"current_class", className.toStdString()},
                        {"section_name", section.toStdString()}});
    return QByteArray::fromStdString(list.dump());
}

// studentsOf(count) with the student at `index` (from 0) under `status`.
QByteArray studentsWithStatus(int count, int index, const std::string& status) {
    // The index counts from 0 and the ids from 1: index 6 of seven students is s7.
    Json list = Json::parse(studentsOf(count).toStdString());
    list[index]["status"] = status;
    return QByteArray::fromStdString(list.dump());
}

// Marks of s1.. in order, upper-cased as the server sends them: "P" present, "A" absent.
QByteArray marksOf(const QString& letters) {
    // A letter other than P gives ABSENT. Fewer letters than students leave the last ones without
    // a record: eight letters for a class of nine give s9 none.
    Json list = Json::array();
    for (int i = 0; i < letters.size(); ++i)
        list.push_back({{"student", "s" + std::to_string(i + 1)},
                        {"status", letters[i] == QLatin1Char('P') ? "PRESENT" : "ABSENT"}});
    return QByteArray::fromStdString(list.dump());
}

// `count` students of Grade 10 - A as a server sends them: numeric ids 101.., admission numbers.
QByteArray numberedStudents(int count) {
    // Ids are numbers here, where studentsOf gives text, so a test that uses them also covers the
    // step from a numeric id to the text sent back in a save.
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back({{"id", 100 + i},
                        {"admission_number", "ADM-" + std::to_string(i)},
                        {"full_name", "Student " + std::to_string(i)},
                        {"current_class", "Grade 10"},
                        {"section_name", "A"}});
    return QByteArray::fromStdString(list.dump());
}

// The figures of a register that is not known: loading, not read, or of another school.
const QStringList kUnknownFigures{"Total Students: —", "Present: —", "Absent: —", "Late: —", "Leave: —"};

QList<SyncOutboxTableData> outboxOf(AppDatabase& store) {
    return awaitTask(store.select<SyncOutboxTableData>(AppDatabase::allOutboxRowsQuery()));
}

// A letter per line; "-" for a line without a mark.
QString statuses(const AttendancePage& page) {
    // The first letter of the status stands for it, so late and leave both read as "l"; where that
    // difference matters the tests look at the figures or at the request body.
    QString letters;
    for (const AttendanceRowModel& row : page.registerModel()->rows())
        letters += row.status.isEmpty() ? QLatin1Char('-') : row.status.at(0);
    return letters;
}

// Gives an empty text when no bar is showing, so a comparison fails with a readable message
// instead of following a null pointer.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}

// A signed-in teacher at "Aspen School System" (t-42). The page sits in a host window that binds
// Ctrl+S and Ctrl+P as the shell does, so a test sees whether a key reached them.
struct RegisterFixture : SessionFixture {
    // Declared in the fixture so that it outlives the page a test opens in it: the page is a child
    // of this window.
    QWidget host;
    int shellShortcuts = 0;
    TestKeyStore keys;
    // Null until withStore() is called. The factories registered there keep a plain pointer to it,
    // so the repositories they make may not be used after the fixture is gone.
    std::unique_ptr<AppDatabase> database;

    explicit RegisterFixture(std::optional<AuthSession> session = sessionFor(QStringLiteral("teacher")))
        : SessionFixture(std::move(session)) {
        host.resize(1280, 800);
        // With this context a shortcut fires while the focus is in the host or in one of its
        // children. A key the page takes for itself does not get that far, so a count of 0 shows
        // that the page handled it.
        for (const QKeySequence& keys :
             {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_P)}) {
            auto* shortcut = new QShortcut(keys, &host);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(shortcut, &QShortcut::activated, [this] { ++shellShortcuts; });
        }
    }

    template <typename Repository> void provide() {
        // The factory runs when the page first asks for the repository and keeps a pointer to the
        // fixture's client, so the registration is good for as long as the fixture lives.
        DioClient* shared = &client;
        ServiceLocator::instance().registerLazySingleton<Repository>(
            [shared] { return std::make_unique<Repository>(*shared); });
    }

    // The backend's repositories, answering `students` and `marks`.
    void online(const QByteArray& students, const QByteArray& marks = "[]") {
        // No AcademicsRepository is registered here; tests about the school's classes provide it
        // themselves. A test may set another answer for one of these paths afterwards, and that
        // later one counts.
        provide<StudentRemoteRepository>();
        provide<AttendanceRemoteRepository>();
        backend.on("GET", kStudents, FakeResponse::json(200, students));
        backend.on("GET", kMarks, FakeResponse::json(200, marks));
        backend.on("POST", kSave, FakeResponse::json(201, "{}"));
    }

    // The local store and its two repositories, beside any server repositories of the test; unless
    // told otherwise, a pull of all the school's students has read to its end here.
    AppDatabase& withStore(bool studentsPulledWhole = true) {
        // Fills in nothing but the record of a finished pull: the students and marks a test wants
        // are inserted by the test.
        database = makeTestDatabase(keys, dir.path());
        if (studentsPulledWhole)
            awaitTask(database->transaction([](DatabaseSession& session) {
                // Marks the students of t-42 as read to the end. Without this the page treats the
                // stored students as possibly incomplete and refuses to save an offline register,
                // which offlineAClassNotWhollyStoredIsSaidToBeSo checks by passing false.
                PullWatermarks::advance(session.connection(), QStringLiteral("t-42"),
                                        QStringLiteral("students_table"), std::nullopt);
            }));
        AppDatabase* shared = database.get();
        ServiceLocator& locator = ServiceLocator::instance();
        locator.registerLazySingleton<StudentLocalRepository>(
            [shared] { return std::make_unique<StudentLocalRepository>(*shared); });
        locator.registerLazySingleton<AttendanceLocalRepository>(
            [shared] { return std::make_unique<AttendanceLocalRepository>(*shared); });
        return *database;
    }

    // Services and answers must be in place before this call, since the page begins its reads
    // here. Tests that need to look at a page while a read is held build it by hand, because this
    // method waits for loading to end.
    std::unique_ptr<AttendancePage> open() {
        auto page = std::make_unique<AttendancePage>(&host);
        page->resize(1200, 760);
        host.show();
        page->show();
        // Key presses, focus and shortcuts need an active window. One that does not become active
        // gives a warning only, so a test that needs no focus can still pass.
        QApplication::setActiveWindow(&host);
        if (!QTest::qWaitForWindowActive(&host))
            qWarning("register window not active");
        settle(*page);
        return page;
    }

    // Waits for a load that is already under way; when none has begun it returns at once. Tests
    // that expect a read to start later therefore wait for its request count first. A failed check
    // in here ends this helper, not the calling test, though the test is still recorded as failed.
    static void settle(AttendancePage& page) {
        QVERIFY(QTest::qWaitFor([&page] { return !page.isLoading(); }, kLoadedMachineWaitMs));
        QVERIFY(postedEventsDelivered()); // the first line takes the focus after the next frame
    }
};

} // namespace

// A test makes its RegisterFixture first and the page second, so the page is destroyed before the
// window and the client it uses. The other way round the host would delete its child page and the
// unique_ptr would delete it again.
class AttendancePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void marksOfTwoOfFiveStudents() {
        RegisterFixture f;
        // One record makes the day a taken day, so the students without one stay unmarked. A day
        // with no record at all starts with everyone present instead, as aDayNeverTakenSaysSo
        // shows. The two statuses also differ in case, and both are understood.
        f.online(studentsOf(5), R"({"results":[{"student":"s2","status":"ABSENT","remarks":"ill"},
                                              {"student":"s4","status":"late"}]})");
        auto page = f.open();
        // The three students the day holds no record of are counted, not marked.
        QCOMPARE(statuses(*page), QStringLiteral("-a-l-"));
        QCOMPARE(page->registerModel()->rows()[1].remarks, QStringLiteral("ill"));
        QCOMPARE(page->currentArea(), page->registerView()->parentWidget());
        QTRY_COMPARE(page->registerView()->focusedRow(), 0);
        // The share is taken over all five students, so nobody present gives 0%, though three of
        // them have no mark.
        QCOMPARE(page->figures(),
                 (QStringList{"Total Students: 5", "Present (0%): 0", "Absent: 1", "Late: 1", "Leave: 0"}));
        QVERIFY(!page->untakenNotice()->isVisibleTo(page.get()));
        const auto read = f.backend.requestsTo("GET", kMarks);
        QCOMPARE(read.size(), 1);
        // The day asked for is the one the page shows, in the form the server expects.
        QCOMPARE(read[0].queryValue("date"), page->selectedDate().toString("yyyy-MM-dd"));
        QVERIFY(page->saveButton()->isEnabled());
        QVERIFY(page->printButton()->isEnabled());
    }

    // Which students a class and section keep; no match shows the empty state, never the school.
    // A line shows its roll number when the record has one; the column says what it lists.
    void theNumberColumn_data() {
        QTest::addColumn<QByteArray>("students");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("admission numbers only")
            << studentsOf(2) << "Admission No" << QStringList{"ADM-1", "ADM-2"};
        QTest::newRow("roll numbers")
            << QByteArray(
                   R"([{"id":"s1","admission_number":"ADM-1","roll_number":"07","current_class":"Grade 10"},
                             {"id":"s2","admission_number":"ADM-2","roll_number":"12","current_class":"Grade 10"}])")
            << "Roll No" << QStringList{"07", "12"};
        // A roll number of blanks counts as none: that line falls back to the admission number,
        // and the title names both kinds because the column now mixes them.
        QTest::newRow("some without")
            << QByteArray(
                   R"([{"id":"s1","admission_number":"ADM-1","roll_number":"07","current_class":"Grade 10"},
                             {"id":"s2","admission_number":"ADM-2","roll_number":" ","current_class":"Grade 10"}])")
            << "Roll / Admission No" << QStringList{"07", "ADM-2"};
    }
    void theNumberColumn() {
        QFETCH(QByteArray, students);
        QFETCH(QString, title);
        QFETCH(QStringList, numbers);
        RegisterFixture f;
        f.online(students);
        auto page = f.open();
        QCOMPARE(page->numberColumnTitle(), title);
        QStringList shown;
        // Read through the role the view draws from, so the check covers what a line lists and not
        // just the fields behind it.
        const QAbstractItemModel* model = page->registerModel();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, 0).data(AttendanceRegisterModel::ListedNumberRole).toString();
        QCOMPARE(shown, numbers);
    }

    void classFilter_data() {
        QTest::addColumn<QByteArray>("students");
        QTest::addColumn<QStringList>("listed");
        // The register opened is Grade 10, Section A. "Grade 10 - Blue" counts as that class and a
        // student without a class label is kept, while Grade 9 and Section B are left out.
        QTest::newRow("Grade 10 - Blue, not Grade 9")
            << QByteArray(
                   R"([{"id":"a","full_name":"Blue Kid","current_class":"Grade 10 - Blue","section_name":"A"},
                              {"id":"b","full_name":"Nine Kid","current_class":"Grade 9"},
                              {"id":"c","full_name":"No Class"},
                              {"id":"d","full_name":"Other Section","current_class":"Grade 10","section_name":"B"}])")
            << QStringList{"Blue Kid", "No Class"};
        QTest::newRow("no match") << QByteArray(
                                         R"([{"id":"b","full_name":"Nine Kid","current_class":"Grade 9"}])")
                                  << QStringList{};
    }
    void classFilter() {
        QFETCH(QByteArray, students);
        QFETCH(QStringList, listed);
        RegisterFixture f;
        // A school without classes on the server: the usual names pick the students by their labels.
        f.provide<AcademicsRepository>();
        f.backend.on("GET", kClasses, FakeResponse::json(200, "[]"));
        f.online(students);
        auto page = f.open();
        QStringList names;
        for (const AttendanceRowModel& row : page->registerModel()->rows())
            names << row.studentName;
        QCOMPARE(names, listed);
        if (!listed.isEmpty())
            return;
        // Reached by the row without a match: a register without students shows its empty text and
        // offers nothing to print.
        QCOMPARE(page->currentArea(), page->emptyArea());
        QCOMPARE(page->emptyText(), QStringLiteral("No students registered in Grade 10 - Section A"));
        QVERIFY(!page->printButton()->isEnabled());
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // A POST set off by the click could still be on its way, so the count is not taken at once
        // but against a later request.
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kSave), 0);
    }

    // The classes come from the school: "Grade 10" and "A" first, and the read asks for them by id
    // on every page.
    void classesFromTheSchoolAreAskedForById() {
        RegisterFixture f;
        f.provide<AcademicsRepository>();
        // Grade 10 stands second in the list and its section A second in the class, so a page that
        // simply took the first entries would fail here.
        f.backend.on(
            "GET", kClasses,
            FakeResponse::json(200, R"([{"id":"c9","name":"Grade 9","sections":[{"id":"x1","name":"A"}]},
                                                {"id":"c10","name":"Grade 10","sections":[{"id":"y1","name":"B"},
                                                                                        {"id":"y2","name":"A"}]}])"));
        f.online(studentsOf(3));
        auto page = f.open();
        QCOMPARE(page->selectedClass(), QStringLiteral("Grade 10"));
        QCOMPARE(page->selectedSection(), QStringLiteral("A"));
        // The picker keeps the server's order, so Section B stays first even though A is selected.
        QCOMPARE(page->sectionBox()->itemText(0), QStringLiteral("Section B"));
        const RecordedRequest read = f.backend.requestsTo("GET", kStudents).constLast();
        QCOMPARE(read.queryValue("academic_class"), QStringLiteral("c10"));
        QCOMPARE(read.queryValue("section"), QStringLiteral("y2"));
        QVERIFY(!read.queryValue("page_size").isEmpty());

        page->classBox()->setCurrentIndex(page->classBox()->findText("Grade 9"));
        RegisterFixture::settle(*page);
        QCOMPARE(f.backend.requestsTo("GET", kStudents).constLast().queryValue("academic_class"),
                 QStringLiteral("c9"));
        // Grade 9 has a section A of its own with another id: the choice carries over by name when
        // the class changes.
        QCOMPARE(page->selectedSection(), QStringLiteral("A"));
    }

    // A classes read that fails says so in the class picker: the usual class names stand in, drawn as
    // not current, and the register still opens. The next school's good read makes them current.
    void aFailedClassesReadIsSaid() {
        RegisterFixture f;
        f.provide<AcademicsRepository>();
        f.backend.on("GET", kClasses, FakeResponse::json(500, R"({"detail":"down"})"));
        f.online(studentsOf(3));
        auto page = f.open();
        ChoiceBox* classes = page->classBox();
        QVERIFY(classes->isNotCurrent());
        // The reason is taken from the read itself, so the notice is checked to end in the same
        // words whatever they are.
        const QString reason = page->reads()->classes()->failureReason();
        QVERIFY(!reason.isEmpty());
        QVERIFY2(classes->readNotice().endsWith(reason), qPrintable(classes->readNotice()));
        QCOMPARE(page->selectedClass(), QStringLiteral("Grade 10"));
        QCOMPARE(page->registerModel()->rowCount(), 3);

        // The new answer is in place before the switch, as the switch is what makes the page read
        // the classes again.
        f.backend.on("GET", kClasses, FakeResponse::json(200, R"([{"id":"c10","name":"Grade 10"}])"));
        const SwitchTenantRequested change{
            TenantModel(QStringLiteral("t-77"), QStringLiteral("South School"), QStringLiteral("SS"))};
        awaitTask(f.bloc().handle(change));
        // One read failed on opening and one follows the switch. Waiting for the second keeps
        // settle from returning before that load has begun.
        QTRY_COMPARE(f.backend.count("GET", kClasses), 2);
        RegisterFixture::settle(*page);
        QVERIFY(!classes->isNotCurrent());
        QCOMPARE(classes->readNotice(), QString());
    }

    // A failed marks read never shows everyone present: the area shows the error with Retry and
    // nothing can be saved until a read succeeds.
    void aFailedMarksReadBlocksTheSave() {
        RegisterFixture f;
        f.online(studentsOf(3));
        // Set after online(), which had given the marks a good answer, and before the page opens.
        f.backend.on("GET", kMarks, FakeResponse::json(500, R"({"detail":"down"})"));
        auto page = f.open();
        QCOMPARE(page->currentArea(), page->errorArea());
        QCOMPARE(
            page->errorArea()->message(),
            QStringLiteral("A server error occurred while processing the request. Our technical staff has "
                           "been notified."));
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(!page->markAllButton()->isEnabled());
        QVERIFY(!page->printButton()->isEnabled());
        QCOMPARE(page->figures(), kUnknownFigures);
        QVERIFY(!page->untakenNotice()->isVisibleTo(page.get()));
        // The disabled button is not the only way to save, so both the direct call and the
        // shortcut are tried.
        page->save();
        QTest::keyClick(page.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kSave), 0);

        // The good read holds a record for s1 alone, so after Retry the other two are unmarked,
        // not present.
        f.backend.on("GET", kMarks, FakeResponse::json(200, R"([{"student":"s1","status":"ABSENT"}])"));
        QTest::mouseClick(page->errorArea()->retryButton(), Qt::LeftButton);
        RegisterFixture::settle(*page);
        QCOMPARE(statuses(*page), QStringLiteral("a--"));
        QVERIFY(page->saveButton()->isEnabled());
    }

    // A failed reload keeps the marks keyed on the last good lines under a "Not current" notice; Retry
    // would replace them, so it asks first, and "Keep editing" reads nothing.
    void aRetryOverKeptMarksAsksFirst() {
        RegisterFixture f;
        f.online(studentsOf(3));
        auto page = f.open();
        page->registerView()->focusRow(0);
        // The day has no records, so all three start as present and the key turns the first line
        // to absent: "app".
        QTest::keyClick(page->registerView(), Qt::Key_A);
        f.backend.on("GET", kMarks, FakeResponse::json(500, R"({"detail":"down"})"));
        page->reload();
        QTRY_COMPARE(page->listState()->state(), ListStateView::State::Failed);
        QVERIFY(page->listState()->staleNotice()->isVisibleTo(page.get()));
        QCOMPARE(statuses(*page), QStringLiteral("app"));
        QVERIFY(page->isModified());

        // The server is well again before Retry is clicked, so an unchanged number of reads shows
        // that "Keep editing" held the read back, not that it failed.
        f.backend.on("GET", kMarks, FakeResponse::json(200, "[]"));
        const int reads = f.backend.count("GET", kMarks);
        const auto retry = page->listState()->staleNotice()->findChild<QPushButton*>();
        // The refusal comes first: it must leave the notice and the marks as they were, so the
        // same button can ask a second time and the read can then go ahead.
        for (const bool discard : {false, true}) {
            QTest::mouseClick(retry, Qt::LeftButton);
            QTRY_VERIFY(ConfirmationDialog::current(page.get()));
            ConfirmationDialog* question = ConfirmationDialog::current(page.get());
            QVERIFY(question->text().endsWith(QStringLiteral("Reading the register again discards them.")));
            QTest::mouseClick(discard ? question->yesButton() : question->noButton(), Qt::LeftButton);
            QTRY_VERIFY(!ConfirmationDialog::current(page.get()));
            if (!discard) {
                QCOMPARE(f.backend.count("GET", kMarks), reads);
                QVERIFY(page->isModified());
            }
        }
        QTRY_COMPARE(page->listState()->state(), ListStateView::State::Loaded);
        // The mark is gone and the read brought no records, so the lines are back to the default
        // of an untaken day.
        QCOMPARE(statuses(*page), QStringLiteral("ppp"));
        QVERIFY(!page->isModified());
    }

    // A class of two pages: the first page's lines show while the second is held, the day's marks
    // were asked for beside the students, and nothing can be saved until the whole class is in.
    void theRegisterShowsPagesAsTheyComeAndSavesOnlyWhenWhole() {
        RegisterFixture f;
        f.online("[]", R"([{"student":"s3","status":"ABSENT"}])");
        // The first page names this address as its next one; the last page gives null, which ends
        // the reading.
        const QString second = f.backend.url(kStudents) + "?page=2";
        // Replaces the plain answer that online() set for the students: s1 and s2 come on the
        // first page, s3 on the second.
        f.backend.on("GET", kStudents, [second](const RecordedRequest& request) {
            Json first = Json::parse(studentsOf(3).toStdString());
            if (request.queryValue("page") == "2")
                return FakeResponse::json(
                    200, QByteArray::fromStdString(
                             Json{{"results", Json::array({first[2]})}, {"next", nullptr}}.dump()));
            return FakeResponse::json(200, QByteArray::fromStdString(Json{
                                               {"results", Json::array({first[0], first[1]})},
                                               {"next",
                                                second.toStdString()}}.dump()));
        });
        // Requests for the second page wait in the backend until release() is called with this
        // number, which keeps the page half loaded for as long as the checks need.
        const int held =
            f.backend.hold([](const RecordedRequest& request) { return request.queryValue("page") == "2"; });
        // Built by hand, because open() waits for loading to end and the held page prevents that.
        auto page = std::make_unique<AttendancePage>(&f.host);
        f.host.show();
        page->show();

        // With the second page's request known to be waiting, the two lines checked next can only
        // come from the first page.
        QTRY_COMPARE_WITH_TIMEOUT(f.backend.waitingAt(held), 1, kLoadedMachineWaitMs);
        QTRY_COMPARE(page->registerModel()->rowCount(), 2);
        QCOMPARE(page->currentArea(), page->registerView()->parentWidget());
        QCOMPARE(f.backend.count("GET", kMarks), 1);
        QVERIFY(page->isLoading());
        // Two lines are on show, but figures over part of a class would be wrong ones, so they
        // stay unknown until the rest is in.
        QCOMPARE(page->figures(), kUnknownFigures);
        for (QPushButton* write : {page->saveButton(), page->markAllButton(), page->printButton()})
            QVERIFY(!write->isEnabled());
        page->save();
        QTest::keyClick(page.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kSave), 0);

        f.backend.release(held);
        RegisterFixture::settle(*page);
        // The mark of s3 was read before s3 itself had arrived and is still applied to the line.
        QCOMPARE(statuses(*page), QStringLiteral("--a"));
        QCOMPARE(page->figures().constFirst(), QStringLiteral("Total Students: 3"));
        QVERIFY(page->saveButton()->isEnabled());
        // The marks read made beside the first page served the whole class; no second one was
        // sent.
        QCOMPARE(f.backend.count("GET", kMarks), 1);
    }

    // Keys on a register of five, all present, starting on `row`.
    void keys_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("repeats"); // auto-repeated presses after the first
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("saves");
        QTest::newRow("A on row 3 of 5") << 2 << int(Qt::Key_A) << 0 << 0 << "ppapp" << 3 << 0;
        // A marking key moves the focus down a line, but from the last line there is nowhere to
        // go, so it stays on 4.
        QTest::newRow("L on the last row") << 4 << int(Qt::Key_L) << 0 << 0 << "ppppl" << 4 << 0;
        QTest::newRow("E marks leave") << 0 << int(Qt::Key_E) << 0 << 0 << "lpppp" << 1 << 0;
        QTest::newRow("Up on the first row") << 0 << int(Qt::Key_Up) << 0 << 0 << "ppppp" << 0 << 0;
        QTest::newRow("Down on the last row") << 4 << int(Qt::Key_Down) << 0 << 0 << "ppppp" << 4 << 0;
        QTest::newRow("Down moves") << 1 << int(Qt::Key_Down) << 0 << 0 << "ppppp" << 2 << 0;
        // Three auto-repeated presses follow the first one and are ignored; otherwise a key held a
        // moment too long would mark the next students too.
        QTest::newRow("held A marks one row") << 0 << int(Qt::Key_A) << 0 << 3 << "apppp" << 1 << 0;
        QTest::newRow("Tab stays on the row") << 1 << int(Qt::Key_Tab) << 0 << 0 << "ppppp" << 1 << 0;
        // The line is present already, so the letters stay the same, but the focus moves on. The
        // key must not reach the host's Ctrl+P either, which the count of shell shortcuts
        // confirms.
        QTest::newRow("Ctrl+P counts as P")
            << 1 << int(Qt::Key_P) << int(Qt::ControlModifier) << 0 << "ppppp" << 2 << 0;
        QTest::newRow("Ctrl+S saves")
            << 1 << int(Qt::Key_S) << int(Qt::ControlModifier) << 0 << "ppppp" << 1 << 1;
        QTest::newRow("other keys do nothing") << 1 << int(Qt::Key_X) << 0 << 0 << "ppppp" << 1 << 0;
    }
    void keys() {
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, repeats);
        QFETCH(QString, after);
        QFETCH(int, focus);
        QFETCH(int, saves);
        RegisterFixture f;
        f.online(studentsOf(5));
        auto page = f.open();
        AttendanceRegisterView* view = page->registerView();
        // The spies are made after this, so they record what the key does and not the preparation.
        view->focusRow(row);
        QSignalSpy redraws(page->registerModel(), &QAbstractItemModel::dataChanged);
        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);

        QTest::keyPress(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        for (int i = 0; i < repeats; ++i) {
            // The event is built by hand to set its last argument, which marks it as an
            // auto-repeat; a plain QTest key press would count as a new one.
            QKeyEvent held(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), true);
            QApplication::sendEvent(view, &held);
        }
        QTest::keyRelease(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(statuses(*page), after);
        QCOMPARE(view->focusedRow(), focus);
        QVERIFY(view->hasFocus());
        QCOMPARE(f.shellShortcuts, 0);
        QTRY_COMPARE(f.backend.count("POST", kSave), saves);
        // A save still waiting for its answer would hold its register's turn past the test.
        QTRY_COMPARE(saved.size(), saves);
        // Only the line that changed is redrawn.
        QCOMPARE(redraws.size(), after == QStringLiteral("ppppp") ? 0 : 1);
        // A changed range that begins and ends on the same row is a single line.
        if (!redraws.isEmpty())
            QCOMPARE(redraws[0][0].value<QModelIndex>().row(), redraws[0][1].value<QModelIndex>().row());
        // Checked for this row alone: one absent of five leaves four present, which is 80%.
        if (key == Qt::Key_A && row == 2)
            QCOMPARE(page->figures().mid(1, 2), (QStringList{"Present (80%): 4", "Absent: 1"}));
    }

    // The shell's own keys pass a focused line: F5 refreshes from the register as from any page.
    void shellKeysPassAFocusedLine() {
        RegisterFixture f;
        f.online(studentsOf(3));
        int refreshes = 0;
        // Both keys are bound on the host, as the shell binds them. The register must let them
        // through, R with Ctrl included, and neither mark a line nor move the focus.
        for (const QKeySequence& keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
            auto* shortcut = new QShortcut(keys, &f.host);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(shortcut, &QShortcut::activated, [&refreshes] { ++refreshes; });
        }
        auto page = f.open();
        AttendanceRegisterView* view = page->registerView();
        view->focusRow(1);

        QTest::keyClick(view, Qt::Key_F5);
        QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);

        QCOMPARE(refreshes, 2);
        QCOMPARE(statuses(*page), QStringLiteral("ppp"));
        QCOMPARE(view->focusedRow(), 1);
    }

    // A key repaints the line it marked, the line it moved to and the figures whose text changed;
    // nothing else, not the rest of the list and not the other figure cards.
    void aKeyRepaintsOnlyWhatItChanges() {
        RegisterFixture f;
        // Every student has a record, so the figures show numbers from the start. On an untaken
        // day the first key would also turn the dashes into numbers and change more labels than
        // the mark itself does.
        f.online(studentsOf(5), R"([{"student":"s1","status":"PRESENT"},{"student":"s2","status":"PRESENT"},
                                    {"student":"s3","status":"PRESENT"},{"student":"s4","status":"PRESENT"},
                                    {"student":"s5","status":"PRESENT"}])");
        auto page = f.open();
        AttendanceRegisterView* view = page->registerView();
        view->focusRow(2);
        // Lets the repaint caused by moving the focus finish before the recorder starts.
        QVERIFY(postedEventsDelivered());
        // Remembers the labels' texts, so the ones the key changes can be found afterwards without
        // naming them here.
        QHash<QLabel*, QString> textsBefore;
        for (QLabel* label : page->findChildren<QLabel*>())
            textsBefore.insert(label, label->text());
        RepaintRecorder recorder(page.get());

        QTest::keyClick(view, Qt::Key_A);
        QTRY_VERIFY(!recorder.painted().isEmpty());
        QVERIFY(postedEventsDelivered()); // anything the key set off later, such as a layout pass

        QRegion changed;
        for (int row : {2, 3})
            changed += view->visualRect(page->registerModel()->index(row))
                           .translated(view->viewport()->mapTo(page.get(), QPoint()));
        int changedLabels = 0;
        for (auto it = textsBefore.cbegin(); it != textsBefore.cend(); ++it) {
            if (it.key()->text() != it.value()) {
                changed += recorder.areaOf(it.key());
                ++changedLabels;
            }
        }
        // The present share falls from 100% to 80%, the present count from 5 to 4, and the absent
        // count rises from 0 to 1.
        QCOMPARE(changedLabels, 3); // the present share, the present count and the absent count
        // Watched where a key could repaint: the list and the figures. The pickers above may still
        // settle a read of their own on a loaded machine, which no key sets off.
        const auto* strip = page->findChild<AttendanceFigureStrip*>();
        QVERIFY(strip);
        const QRegion watched = recorder.areaOf(view) + recorder.areaOf(strip);
        // What was painted inside the watched widgets and is not accounted for by the changed
        // lines and labels.
        const QRegion elsewhere = (recorder.painted() & watched) - changed;
        // Serves the failure message only: it names the visible widgets whose area covers the
        // unexpected repaint.
        QStringList over;
        for (QWidget* widget : page->findChildren<QWidget*>())
            if (widget->isVisible() && recorder.areaOf(widget).contains(elsewhere.boundingRect()))
                over << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                            widget->objectName();
        QVERIFY2(elsewhere.isEmpty(), qPrintable(QStringLiteral("also repainted: %1 px high, %2 px wide, in %3")
                                                     .arg(elsewhere.boundingRect().height())
                                                     .arg(elsewhere.boundingRect().width())
                                                     .arg(over.join(QStringLiteral(", ")))));
    }

    // Ctrl+S saves from anywhere on the page, not only from a line.
    // A day the server holds no marks for says so, and its default marks are not counted as the
    // day's until the teacher marks the register; once saved, the day is taken.
    void aDayNeverTakenSaysSo() {
        RegisterFixture f;
        // No marks are given, so the backend answers with an empty list: a day that was read but
        // holds no record.
        f.online(studentsOf(4));
        auto page = f.open();
        QCOMPARE(statuses(*page), QStringLiteral("pppp"));
        QVERIFY(page->untakenNotice()->isVisibleTo(page.get()));
        QVERIFY2(page->untakenNotice()->text().startsWith(QStringLiteral("Attendance for ") +
                                                          page->dateChip()->text() +
                                                          QStringLiteral(" has not been taken yet")),
                 qPrintable(page->untakenNotice()->text()));
        // The number of students is known from the roll, while the default marks are not yet
        // anybody's word and stay out of the figures.
        QCOMPARE(page->figures(),
                 (QStringList{"Total Students: 4", "Present: —", "Absent: —", "Late: —", "Leave: —"}));

        page->registerView()->focusRow(1);
        QTest::keyClick(page->registerView(), Qt::Key_A);
        // The first key makes the whole register count, defaults included: three of four present
        // is 75%.
        QCOMPARE(page->figures(),
                 (QStringList{"Total Students: 4", "Present (75%): 3", "Absent: 1", "Late: 0", "Leave: 0"}));
        // Marking is not taking: the notice stays until the server has the register.
        QVERIFY(page->untakenNotice()->isVisibleTo(page.get()));

        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        page->save();
        QVERIFY(saved.wait(kLoadedMachineWaitMs));
        QVERIFY(!page->untakenNotice()->isVisibleTo(page.get()));
        QCOMPARE(page->figures().at(1), QStringLiteral("Present (75%): 3"));
    }

    // A school switch while marks are not saved asks first: "Keep editing" keeps the school and the
    // marks, "Discard changes" switches and drops them. Saved marks let the switch go at once.
    void aSwitchWithUnsavedMarksAsksFirst_data() {
        QTest::addColumn<bool>("saveFirst");
        QTest::addColumn<QString>("answer"); // empty: nothing may ask
        QTest::newRow("keep editing") << false << "Keep editing";
        QTest::newRow("discard changes") << false << "Discard changes";
        QTest::newRow("saved") << true << "";
    }
    void aSwitchWithUnsavedMarksAsksFirst() {
        QFETCH(bool, saveFirst);
        QFETCH(QString, answer);
        RegisterFixture f;
        f.online(studentsOf(3), R"([{"student":"s3","status":"LATE"}])");
        auto page = f.open();
        page->registerView()->focusRow(0);
        QTest::keyClick(page->registerView(), Qt::Key_A);
        // A saved register leaves nothing to lose, so in that run the switch further down has no
        // question to ask.
        if (saveFirst) {
            QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
            page->save();
            QVERIFY(saved.wait(kLoadedMachineWaitMs));
        }

        // Started but not awaited yet: the switch stops at the question, and waiting for its
        // result here would keep the test from ever clicking the answer.
        QCoro::Task<bool> switching = PlatformSwitchDialogs::switchSchool(
            &f.host, QStringLiteral("SS"), QStringLiteral("t-77"), QStringLiteral("South School"));
        if (!answer.isEmpty()) {
            QTRY_VERIFY(ConfirmationDialog::current(page.get()));
            ConfirmationDialog* question = ConfirmationDialog::current(page.get());
            QCOMPARE(question->text(), QStringLiteral("Not saved yet: the marks of the Grade 10 - Section A "
                                                      "register for %1. Switching to South School "
                                                      "discards them.")
                                           .arg(page->dateChip()->text()));
            QCOMPARE(question->noButton()->text(), QStringLiteral("Keep editing"));
            QCOMPARE(question->yesButton()->text(), QStringLiteral("Discard changes"));
            // The button is picked by its text, so the row's answer is the label the user reads.
            QTest::mouseClick(answer == question->noButton()->text() ? question->noButton()
                                                                     : question->yesButton(),
                              Qt::LeftButton);
        } else {
            QVERIFY(!ConfirmationDialog::current(page.get()));
        }
        const bool kept = answer == QStringLiteral("Keep editing");
        // The task gives true when the school was switched and false when the user stayed.
        QCOMPARE(awaitTask(std::move(switching)), !kept);
        QCOMPARE(f.bloc().session()->tenant.id, kept ? QStringLiteral("t-42") : QStringLiteral("t-77"));
        if (kept) {
            QCOMPARE(statuses(*page), QStringLiteral("a-l"));
            QVERIFY(page->saveButton()->isEnabled());
            // The page still reports its marks as unsaved work, so a further attempt to leave
            // would ask again.
            QCOMPARE(UnsavedWork::heldUnder(&f.host).size(), 1);
            return;
        }
        RegisterFixture::settle(*page);
        // The new school's read returns the same answer from the fake backend: s3 is late again,
        // while the mark keyed on s1 is gone.
        QCOMPARE(statuses(*page), QStringLiteral("--l"));
        QVERIFY(UnsavedWork::heldUnder(&f.host).isEmpty());
    }

    // Another class, section or day would drop the marks not saved: each asks first. "Keep editing"
    // keeps the register, its marks and the pickers as they were; "Discard changes" reads the other one.
    void aChoiceThatWouldDropMarksAsksFirst_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("discard");
        // Makes six runs, three kinds of change with both answers.
        for (const char* change : {"class", "section", "date"}) {
            QTest::addRow("%s, keep editing", change) << QString::fromLatin1(change) << false;
            QTest::addRow("%s, discard changes", change) << QString::fromLatin1(change) << true;
        }
    }
    void aChoiceThatWouldDropMarksAsksFirst() {
        QFETCH(QString, change);
        QFETCH(bool, discard);
        RegisterFixture f;
        f.online(studentsOf(3));
        auto page = f.open();
        page->registerView()->focusRow(0);
        QTest::keyClick(page->registerView(), Qt::Key_A);
        QVERIFY(page->isModified());
        // The question names the day being left, so its text is kept before the pickers change.
        const QString day = page->dateChip()->text();
        const int reads = f.backend.count("GET", kStudents);
        QString action;
        if (change == QLatin1String("class")) {
            page->classBox()->setCurrentIndex(page->classBox()->findText(QStringLiteral("Grade 9")));
            action = QStringLiteral("Changing the class");
        } else if (change == QLatin1String("section")) {
            page->sectionBox()->setCurrentIndex(page->sectionBox()->findText(QStringLiteral("Section B")));
            action = QStringLiteral("Changing the section");
        } else {
            // The seam answers in place of the date dialog, which would otherwise wait for a user.
            // It is emptied right after the click, so a later date choice does not get this
            // answer.
            DateRangePicker::setAnswerSeam([](const DateRangePicker::Options&) {
                return std::optional(DateRange{QDate(2026, 3, 15), QDate(2026, 3, 15)});
            });
            QTest::mouseClick(page->dateChip(), Qt::LeftButton);
            DateRangePicker::setAnswerSeam({});
            action = QStringLiteral("Changing the date");
        }
        QTRY_VERIFY(ConfirmationDialog::current(page.get()));
        ConfirmationDialog* question = ConfirmationDialog::current(page.get());
        QCOMPARE(question->title(), QStringLiteral("Discard unsaved changes?"));
        QCOMPARE(question->text(),
                 QStringLiteral("Not saved yet: the marks of the Grade 10 - Section A register for %1. %2 "
                                "discards them.")
                     .arg(day, action));
        QTest::mouseClick(discard ? question->yesButton() : question->noButton(), Qt::LeftButton);
        if (!discard) {
            // The picker had already moved to the new choice when the question came up, so it has
            // to go back once the user stays; that may take a moment after the click.
            QTRY_COMPARE(page->selectedClass(), QStringLiteral("Grade 10"));
            QTRY_COMPARE(page->selectedSection(), QStringLiteral("A"));
            QVERIFY(!ConfirmationDialog::current(page.get()));
            QCOMPARE(statuses(*page), QStringLiteral("app"));
            QVERIFY(page->isModified());
            QCOMPARE(page->dateChip()->text(), day);
            // No student read was made: refusing leaves the register on show untouched, without
            // loading it again.
            QCOMPARE(f.backend.count("GET", kStudents), reads);
            QVERIFY(page->saveButton()->isEnabled());
            return;
        }
        // Waited for before settle, which would return at once if the new load had not begun.
        QTRY_COMPARE(f.backend.count("GET", kStudents), reads + 1);
        RegisterFixture::settle(*page);
        QVERIFY(!page->isModified());
        // Just the picker the user changed has a new value; the other choices remain.
        QCOMPARE(page->selectedClass(),
                 QString::fromLatin1(change == QLatin1String("class") ? "Grade 9" : "Grade 10"));
        QCOMPARE(page->selectedSection(),
                 QString::fromLatin1(change == QLatin1String("section") ? "B" : "A"));
        // The day's text is the same in the class and section runs and differs in the date run.
        QCOMPARE(page->dateChip()->text() == day, change != QLatin1String("date"));
    }

    // Signed in, then offline before any sync stored the class: nothing here says the class is empty.
    // The register says its students could not be read, shows no figure and cannot be saved; Ctrl+S
    // says why instead of reaching the shell.
    void offlineWithNothingStoredTheStudentsAreNotRead() {
        RegisterFixture f;
        f.online(studentsOf(3));
        // The store records a finished pull of the students but holds none of them. Even so the
        // page does not call the class empty, since the server was not reached.
        f.withStore();
        // Cut off before the page opens, so its first reads already fail.
        f.makeServerUnreachable();
        auto page = f.open();
        QCOMPARE(page->currentArea(), page->errorArea());
        const QString reason =
            QStringLiteral("The students of Grade 10 - Section A could not be read: the server "
                           "could not be reached, and none of them are stored on this computer.");
        QCOMPARE(page->errorArea()->message(), reason);
        QCOMPARE(page->listState()->read()->failure()->kind, ReadFailureKind::NotReached);
        QCOMPARE(page->figures(), kUnknownFigures);
        // An unknown number is told apart from zero: the list gives no count at all.
        QVERIFY(!page->listState()->knownCount());
        for (QPushButton* write : {page->saveButton(), page->markAllButton(), page->printButton()})
            QVERIFY(!write->isEnabled());
        QVERIFY(!page->offlineNotice()->isVisibleTo(page.get()));
        QVERIFY(!page->untakenNotice()->isVisibleTo(page.get()));
        page->dateChip()->setFocus();
        // The focus is on the date, not on a line. The page takes the key although saving is
        // blocked, so it can give the reason and the host's shortcut does not fire.
        QTest::keyClick(page->dateChip(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(snackText(page.get()), QStringLiteral("The register cannot be saved. ") + reason);
        QCOMPARE(f.shellShortcuts, 0);
    }

    // The figures count the lines shown by one rule, stated under them: every student on the roll is
    // counted, one without a record for a taken day in the total only; a transferred or inactive
    // pupil is labelled and left out until marked. A save sends the marked lines only.
    void theFiguresCountTheLinesShown_data() {
        QTest::addColumn<QByteArray>("students");
        QTest::addColumn<QByteArray>("marks");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("figures");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("sent");
        // Eight of the nine have a record. The share is over all nine, 5 / 9 = 55.6% and so 56%,
        // and the student without a record counts in the total but is not sent.
        QTest::newRow("a student without a record")
            << studentsOf(9) << marksOf("PPPPPAAA") << "pppppaaa-"
            << QStringList{"Total Students: 9", "Present (56%): 5", "Absent: 3", "Late: 0", "Leave: 0"}
            << "Not marked: 1 student without a record for this day, counted in Total Students only and "
               "not sent until marked."
            << 8;
        // Index 6 is s7, who is off the roll and has no mark: the total is 6 and the share 6 of 6.
        QTest::newRow("transferred") << studentsWithStatus(7, 6, "TRANSFERRED") << marksOf("PPPPPP")
                                     << "pppppp-"
                                     << QStringList{"Total Students: 6", "Present (100%): 6", "Absent: 0",
                                                    "Late: 0", "Leave: 0"}
                                     << "Counted: 6 students, every student on the roll and a transferred or "
                                        "inactive one once given a mark. Not counted: 1 transferred or "
                                        "inactive student without a mark."
                                     << 6;
        // On a day not taken the default mark goes to the students on the roll only, hence "p-p".
        // The figures stay dashes, yet a save sends the two default marks.
        QTest::newRow("inactive on a day not taken")
            << studentsWithStatus(3, 1, "inactive") << QByteArray("[]") << "p-p"
            << QStringList{"Total Students: 2", "Present: —", "Absent: —", "Late: —", "Leave: —"}
            << "Counted: 2 students, every student on the roll and a transferred or inactive one once given "
               "a "
               "mark. Not counted: 1 transferred or inactive student without a mark."
            << 2;
        // With nobody left out there is nothing to explain, so the rule is empty.
        QTest::newRow("all present") << studentsOf(4) << marksOf("PPPP") << "pppp"
                                     << QStringList{"Total Students: 4", "Present (100%): 4", "Absent: 0",
                                                    "Late: 0", "Leave: 0"}
                                     << "" << 4;
    }
    void theFiguresCountTheLinesShown() {
        QFETCH(QByteArray, students);
        QFETCH(QByteArray, marks);
        QFETCH(QString, lines);
        QFETCH(QStringList, figures);
        QFETCH(QString, rule);
        QFETCH(int, sent);
        RegisterFixture f;
        f.online(students, marks);
        auto page = f.open();
        QCOMPARE(statuses(*page), lines);
        QCOMPARE(page->figures(), figures);
        QCOMPARE(page->countRule(), rule);
        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        page->save();
        QVERIFY(saved.wait(kLoadedMachineWaitMs));
        // The request is the other side of the rule: as many records as there are marked lines,
        // and none with an empty status.
        const Json body = Json::parse(f.backend.requestsTo("POST", kSave)[0].body.toStdString());
        QCOMPARE(body["records"].size(), std::size_t(sent));
        for (const Json& record : body["records"])
            QVERIFY(record["status"] != Json(""));
    }

    // A transferred pupil is listed with the label, left alone by Mark All Present, and counted and
    // sent once the teacher marks the line.
    void aTransferredPupilCountsOnlyOnceMarked() {
        RegisterFixture f;
        f.online(studentsWithStatus(3, 2, "TRANSFERRED"));
        auto page = f.open();
        const QAbstractItemModel* model = page->registerModel();
        // The role gives a label for a pupil who is off the roll and an empty text for one who is
        // on it, whatever the case of the server's status.
        QCOMPARE(model->index(2, 0).data(AttendanceRegisterModel::OffRollRole).toString(),
                 QStringLiteral("Transferred"));
        QCOMPARE(model->index(0, 0).data(AttendanceRegisterModel::OffRollRole).toString(), QString());
        QTest::mouseClick(page->markAllButton(), Qt::LeftButton);
        QCOMPARE(statuses(*page), QStringLiteral("pp-"));
        QCOMPARE(page->figures().constFirst(), QStringLiteral("Total Students: 2"));

        page->registerView()->focusRow(2);
        QTest::keyClick(page->registerView(), Qt::Key_A);
        QCOMPARE(statuses(*page), QStringLiteral("ppa"));
        // The mark brings the pupil into the count: the total goes from 2 to 3, and two present of
        // three is 67%.
        QCOMPARE(page->figures(),
                 (QStringList{"Total Students: 3", "Present (67%): 2", "Absent: 1", "Late: 0", "Leave: 0"}));
        // Nobody is left out any longer, so the rule disappears.
        QCOMPARE(page->countRule(), QString());
        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        page->save();
        QVERIFY(saved.wait(kLoadedMachineWaitMs));
        const Json body = Json::parse(f.backend.requestsTo("POST", kSave)[0].body.toStdString());
        QCOMPARE(body["records"].size(), 3u);
        // Once marked, the transferred pupil is sent like any other student.
        QCOMPARE(body["records"][2], Json::parse(R"({"student":"s3","status":"ABSENT","remarks":""})"));
    }

    // Classes that could not be read (an error answer, or none in time), on opening or after a super
    // admin's switch: the usual names stand in, told as such and never as a last good read, no class
    // of the former school is asked for, and a register that finds nobody under them is not known,
    // never "No students registered".
    void classesNotReadAreNeverToldAsRead_data() {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("afterSwitch");
        QTest::newRow("500 on opening") << false << false;
        QTest::newRow("no answer on opening") << true << false;
        QTest::newRow("500 after a switch") << false << true;
        QTest::newRow("no answer after a switch") << true << true;
    }
    void classesNotReadAreNeverToldAsRead() {
        QFETCH(bool, held);
        QFETCH(bool, afterSwitch);
        RegisterFixture f(sessionFor(QStringLiteral("super_admin"), true));
        f.provide<AcademicsRepository>();
        // A held classes request counts as unanswered after this short time, so the runs without
        // an answer do not have to sit through the usual wait.
        f.client.setTimeouts(quickTimeouts());
        const FakeResponse failing = FakeResponse::json(500, R"({"detail":"down"})");
        // The page stays on Grade 10, so students of Grade 7 leave it with nobody to list.
        const QByteArray grade7 = studentsOf(2, QStringLiteral("Grade 7"));
        // In the switch runs the classes are first read well, with ids, so a class of the former
        // school exists that could be asked for by mistake later.
        f.backend.on("GET", kClasses,
                     afterSwitch
                         ? FakeResponse::json(
                               200, R"([{"id":10,"name":"Grade 10","sections":[{"id":101,"name":"A"}]}])")
                         : failing);
        f.online(afterSwitch ? studentsOf(3) : grade7);
        const auto holdClasses = [&f] {
            return f.backend.hold([](const RecordedRequest& request) { return request.path == kClasses; });
        };
        // -1 means that no request is held. In the switch runs the gate is set after the first
        // page load, or that load would be held as well.
        int gate = held && !afterSwitch ? holdClasses() : -1;
        auto page = f.open();
        if (afterSwitch) {
            QCOMPARE(page->registerModel()->rowCount(), 3);
            // The failing answer, the other students and the gate are all in place before the
            // switch sets off the new reads.
            f.backend.on("GET", kClasses, failing);
            f.backend.on("GET", kStudents, FakeResponse::json(200, grade7));
            if (held)
                gate = holdClasses();
            const SwitchTenantRequested change{
                TenantModel(QStringLiteral("t-77"), QStringLiteral("South School"), QStringLiteral("SS"))};
            awaitTask(f.bloc().handle(change));
            // The first read belongs to the opening and the second to the switch.
            QTRY_COMPARE_WITH_TIMEOUT(f.backend.count("GET", kClasses), 2, kLoadedMachineWaitMs);
            RegisterFixture::settle(*page);
        }
        ChoiceBox* classes = page->classBox();
        QCOMPARE(page->selectedClass(), QStringLiteral("Grade 10"));
        QVERIFY(classes->isNotCurrent());
        QVERIFY2(classes->readNotice().startsWith(QStringLiteral(
                     "The school's classes could not be read: these are the usual class names, not the "
                     "school's.")),
                 qPrintable(classes->readNotice()));
        QVERIFY(page->sectionBox()->isNotCurrent());
        // The sections stand in for unknown ones just as the classes do, so both pickers give the
        // same notice.
        QCOMPARE(page->sectionBox()->readNotice(), classes->readNotice());
        // The usual names have no id on the server, so the students are asked for without a class,
        // and the class 10 of the former school is not sent.
        QCOMPARE(f.backend.requestsTo("GET", kStudents).constLast().queryValue("academic_class"), QString());
        QCOMPARE(page->currentArea(), page->errorArea());
        QCOMPARE(page->errorArea()->message(),
                 QStringLiteral("Who is in Grade 10 - Section A is not known: the school's classes could not "
                                "be read, and no student read carries this class."));
        QCOMPARE(page->figures(), kUnknownFigures);
        QVERIFY(!page->saveButton()->isEnabled());
        // Lets the held request go, so that none is still waiting in the backend when the test
        // ends.
        if (gate >= 0)
            f.backend.release(gate);
    }

    // A school with no classes on the server: the usual names load the register from the students'
    // class labels, and the pickers say that they are the usual names, not the school's classes.
    void anEmptyClassListOffersTheUsualNamesAsSuch() {
        RegisterFixture f;
        f.provide<AcademicsRepository>();
        // The read succeeds and the list is empty, which is another case than a failed read: the
        // notice tested below has other words for it.
        f.backend.on("GET", kClasses, FakeResponse::json(200, "[]"));
        f.online(studentsOf(2));
        auto page = f.open();
        QCOMPARE(page->selectedClass(), QStringLiteral("Grade 10"));
        // The students carry the label Grade 10 themselves, so the usual name is enough to find
        // them.
        QCOMPARE(page->registerModel()->rowCount(), 2);
        ChoiceBox* classes = page->classBox();
        QVERIFY(classes->isNotCurrent());
        QVERIFY2(classes->readNotice().startsWith(QStringLiteral(
                     "The school has no classes on the server: these are the usual class names, not the "
                     "school's")),
                 qPrintable(classes->readNotice()));
        QCOMPARE(page->sectionBox()->readNotice(), classes->readNotice());
    }

    // While the classes are read the Section picker says so, as the Class picker does.
    void thePickersSayLoadingWhileClassesAreRead() {
        RegisterFixture f;
        f.provide<AcademicsRepository>();
        f.backend.on(
            "GET", kClasses,
            FakeResponse::json(200, R"([{"id":10,"name":"Grade 10","sections":[{"id":101,"name":"A"}]}])"));
        f.online(studentsOf(2));
        // Holding the classes keeps the pickers in their loading state for the checks below.
        const int gate =
            f.backend.hold([](const RecordedRequest& request) { return request.path == kClasses; });
        // Not opened through open(), which would wait for a load that cannot end while the gate is
        // shut.
        auto page = std::make_unique<AttendancePage>(&f.host);
        f.host.show();
        page->show();
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        // Shown in full once the page is laid out, which a loaded machine may do after the read left.
        QTRY_COMPARE(page->classBox()->shownText(), QStringLiteral("Loading classes…"));
        QTRY_COMPARE(page->sectionBox()->shownText(), QStringLiteral("Loading sections…"));
        f.backend.release(gate);
        RegisterFixture::settle(*page);
        QCOMPARE(page->sectionBox()->currentText(), QStringLiteral("Section A"));
        QVERIFY(!page->sectionBox()->isNotCurrent());
    }

    // After an outage the register speaks with one voice: its heading follows the server's latest
    // word, so a save the server records ends the "could not be reached" heading, and a register read
    // from the server again brings the school's classes back, current.
    void afterAnOutageTheLatestOutcomeSpeaks() {
        RegisterFixture f;
        f.provide<AcademicsRepository>();
        f.backend.on(
            "GET", kClasses,
            FakeResponse::json(200, R"([{"id":10,"name":"Grade 10","sections":[{"id":101,"name":"A"}]}])"));
        f.online(studentsOf(1));
        AppDatabase& store = f.withStore();
        // The stored student has the ids L1 and 101 and the server's student is s1, so the id on
        // the line tells where the register came from.
        StudentsTableCompanion stored = sampleStudent(QStringLiteral("L1"), 101);
        stored.tenantId = QStringLiteral("t-42");
        stored.className = QStringLiteral("Grade 10");
        stored.sectionName = QStringLiteral("A");
        awaitTask(store.insert(stored));
        // The classes answer is set but cannot be reached either, so the page opens on stored
        // students and on the usual class names.
        f.makeServerUnreachable();
        auto page = f.open();
        QCOMPARE(page->registerModel()->rowCount(), 1);
        QVERIFY(page->offlineNotice()->isVisibleTo(page.get()));
        QVERIFY(page->classBox()->isNotCurrent());

        // The server can be reached again from here on, but the page is not told; it learns of it
        // from the outcome of the save.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        page->save();
        QVERIFY(saved.wait(kLoadedMachineWaitMs));
        QCOMPARE(f.backend.count("POST", kSave), 1);
        QVERIFY2(snackText(page.get()).startsWith(QStringLiteral("Successfully recorded")),
                 qPrintable(snackText(page.get())));
        // The heading went with the recorded save, before any new read of the register.
        QVERIFY(!page->offlineNotice()->isVisibleTo(page.get()));

        // The classes read during the outage never reached the server.
        page->reload();
        // The count is 1, not 2: the read made during the outage did not arrive at the backend.
        // Waiting for it also makes sure the reload has begun before settle is called.
        QTRY_COMPARE(f.backend.count("GET", kClasses), 1);
        RegisterFixture::settle(*page);
        QTRY_VERIFY(!page->classBox()->isNotCurrent());
        QCOMPARE(page->classBox()->readNotice(), QString());
        // The line now comes from the server and no longer from the store.
        QTRY_COMPARE(page->registerModel()->rows().constFirst().student, QStringLiteral("s1"));
        QVERIFY(!page->offlineNotice()->isVisibleTo(page.get()));
    }

    // Right after a switch, until the new school's classes answer, the pickers offer nothing of the
    // old school and no figure is known.
    void aSwitchEmptiesThePickersAndFigures() {
        RegisterFixture f;
        f.provide<AcademicsRepository>();
        f.backend.on(
            "GET", kClasses,
            FakeResponse::json(200, R"([{"id":7,"name":"Grade 10","sections":[{"id":71,"name":"A"}]}])"));
        f.online(studentsOf(3), R"([{"student":"s1","status":"ABSENT"}])");
        auto page = f.open();
        QCOMPARE(page->figures().constFirst(), QStringLiteral("Total Students: 3"));

        // Set after the page has opened, so the first school's classes pass and the read of the
        // new school is the one that waits.
        const int classesRead =
            f.backend.hold([](const RecordedRequest& request) { return request.path == kClasses; });
        const SwitchTenantRequested change{
            TenantModel(QStringLiteral("t-77"), QStringLiteral("South School"), QStringLiteral("SS"))};
        awaitTask(f.bloc().handle(change));
        QTRY_COMPARE(f.backend.waitingAt(classesRead), 1);
        // Empty pickers leave no class of the former school to choose while the new list is
        // missing.
        QCOMPARE(page->classBox()->count(), 0);
        QCOMPARE(page->sectionBox()->count(), 0);
        QCOMPARE(page->figures(), kUnknownFigures);

        f.backend.release(classesRead);
        // The second marks read belongs to the new school's register, so settle cannot return on
        // the state from before it.
        QTRY_COMPARE(f.backend.count("GET", kMarks), 2);
        RegisterFixture::settle(*page);
        QCOMPARE(page->selectedClass(), QStringLiteral("Grade 10"));
        QCOMPARE(page->figures().constFirst(), QStringLiteral("Total Students: 3"));
    }

    void ctrlSSavesFromTheSelectionBar() {
        RegisterFixture f;
        f.online(studentsOf(2));
        auto page = f.open();
        // Moves the focus away from the lines, to show that the page and not the register view
        // takes the shortcut.
        page->dateChip()->setFocus();
        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        QTest::keyClick(page->dateChip(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(saved.wait(kLoadedMachineWaitMs));
        QCOMPARE(f.backend.count("POST", kSave), 1);
        QCOMPARE(f.shellShortcuts, 0);
    }

    void clicksMarkWithoutMovingOn() {
        RegisterFixture f;
        f.online(studentsOf(3));
        auto page = f.open();
        AttendanceRegisterView* view = page->registerView();
        const QRect line = view->visualRect(page->registerModel()->index(1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          AttendanceRowDelegate::buttonRect(line, 3).center());
        QCOMPARE(statuses(*page), QStringLiteral("plp"));
        QCOMPARE(view->focusedRow(), 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(40, line.center().y() + line.height()));
        QCOMPARE(view->focusedRow(), 2);
        QCOMPARE(statuses(*page), QStringLiteral("plp"));
        // Works on the whole list and also replaces a mark given by hand.
        QTest::mouseClick(page->markAllButton(), Qt::LeftButton);
        QCOMPARE(statuses(*page), QStringLiteral("ppp"));
    }

    void presentPercentage_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("present");
        QTest::addColumn<QString>("label");
        // 2 / 3 = 66.7% gives 67, and 1 / 8 = 12.5% gives 13: the share is rounded to the nearest
        // whole number, a half upwards.
        QTest::newRow("2 of 3") << 3 << 2 << "Present (67%): 2";
        QTest::newRow("1 of 8") << 8 << 1 << "Present (13%): 1";
    }
    void presentPercentage() {
        QFETCH(int, rows);
        QFETCH(int, present);
        QFETCH(QString, label);
        Json marks = Json::array();
        // Every student gets a record, the first ones present and the rest absent, so the share is
        // taken over the given number of lines.
        for (int i = 1; i <= rows; ++i)
            marks.push_back(
                {{"student", "s" + std::to_string(i)}, {"status", i <= present ? "PRESENT" : "ABSENT"}});
        RegisterFixture f;
        f.online(studentsOf(rows), QByteArray::fromStdString(marks.dump()));
        auto page = f.open();
        QCOMPARE(page->figures().at(1), label);
    }

    void aDoubleSaveSendsOnce() {
        RegisterFixture f;
        f.online(studentsOf(2));
        FakeResponse slow = FakeResponse::json(201, "{}");
        // Keeps the first save open long enough for the second call to meet it.
        slow.delay = 300ms;
        f.backend.on("POST", kSave, slow);
        auto page = f.open();
        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        page->save();
        QVERIFY(page->isSaving());
        QCOMPARE(page->saveButton()->text(), QStringLiteral("Saving..."));
        QVERIFY(!page->saveButton()->isEnabled());
        // Called directly, because the disabled button would already stop a click; the page itself
        // has to refuse a save while one is running.
        page->save();
        QVERIFY(saved.wait(kLoadedMachineWaitMs));
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("POST", kSave), 1);
        QCOMPARE(snackText(page.get()),
                 QStringLiteral("Successfully recorded 2 attendance marks online on cloud server."));
        QCOMPARE(SnackBar::current(page.get())->kind(), SnackBar::Kind::Success);
        // The button takes back its usual text when the answer is in.
        QCOMPARE(page->saveButton()->text(), QStringLiteral("Save Attendance (Ctrl+S)"));
    }

    // What a save tells agrees with its count: one mark, one student.
    void aSaveOfOneSaysOne() {
        RegisterFixture f;
        f.online(studentsOf(1));
        f.withStore();
        auto page = f.open();
        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        page->save();
        QVERIFY(saved.wait(kLoadedMachineWaitMs));
        QCOMPARE(snackText(page.get()),
                 QStringLiteral("Successfully recorded 1 attendance mark online on cloud server."));
        // From here the save can only go to the local store, which has wording of its own for the
        // singular.
        f.makeServerUnreachable();
        page->save();
        // wait() looks for a signal that arrives while it waits, so the one left in the spy by the
        // first save does not satisfy it.
        QVERIFY(saved.wait(kLoadedMachineWaitMs));
        QCOMPARE(snackText(page.get()),
                 QStringLiteral("The server could not be reached. The register of 1 student is saved on this "
                                "computer and will be sent when the server is reachable."));
    }

    // While the register waits for the server's answer, a school switch is refused with it named.
    void aSaveWaitingForItsAnswerHoldsTheSchool() {
        RegisterFixture f;
        f.online(studentsOf(2));
        f.backend.on("POST", kSave, FakeResponse::json(201, "{}"));
        // Method and path are both compared, so reads are not held and the page can open as usual.
        const int gate = f.backend.hold([](const RecordedRequest& request) {
            return request.method == QLatin1String("POST") && request.path == kSave;
        });
        auto page = f.open();
        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        page->save();
        QTRY_COMPARE(f.backend.waitingAt(gate), 1);
        // The description is the text a refused switch shows to the user, so it names the register
        // and its size.
        QCOMPARE(WriteInFlight::pending(),
                 QStringList{QStringLiteral("the attendance register of 2 students")});
        f.backend.release(gate);
        QVERIFY(saved.wait(kLoadedMachineWaitMs));
        // The entry goes once the save has finished; left behind, it would go on blocking a switch
        // of school.
        QVERIFY(WriteInFlight::pending().isEmpty());
    }

    void aRefusedSaveKeepsTheMarks() {
        RegisterFixture f;
        f.online(studentsOf(3));
        // The detail of a refusal is shown to the user, as the text of the snack bar below repeats
        // it.
        f.backend.on("POST", kSave, FakeResponse::json(400, R"({"detail":"Invalid date"})"));
        auto page = f.open();
        page->registerView()->focusRow(0);
        QTest::keyClick(page->registerView(), Qt::Key_A);
        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(saved.wait(kLoadedMachineWaitMs));
        QCOMPARE(snackText(page.get()), QStringLiteral("Failed to save attendance online: Invalid date"));
        QCOMPARE(SnackBar::current(page.get())->kind(), SnackBar::Kind::Error);
        // The keyed mark and the Save button are both still there, so the teacher can correct the
        // cause and try again.
        QCOMPARE(statuses(*page), QStringLiteral("app"));
        QVERIFY(page->saveButton()->isEnabled());
        // The refused request did carry the new mark, so the refusal was about what the page
        // shows.
        const Json body = Json::parse(f.backend.requestsTo("POST", kSave)[0].body.toStdString());
        QCOMPARE(body["records"][0]["status"], Json("ABSENT"));
    }

    // With the server unreachable the register reads and writes the local store: the rows carry the
    // signed-in school, and without one no school's stored marks are shown and nothing is written.
    void theOfflinePath_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("no school") << false;
    }
    void theOfflinePath() {
        QFETCH(bool, signedIn);
        // Without a session there is no signed-in school, though the store still holds the
        // students and the mark of t-42.
        RegisterFixture f(signedIn ? std::optional(sessionFor(QStringLiteral("teacher"))) : std::nullopt);
        AppDatabase* database = &f.withStore();
        f.online(studentsOf(3));
        f.makeServerUnreachable();
        // L1 and L2 are in the class on show and L3 is in Grade 9, so the register has two lines.
        for (const char* id : {"L1", "L2", "L3"}) {
            StudentsTableCompanion student = sampleStudent(QString::fromLatin1(id));
            student.tenantId = QStringLiteral("t-42");
            student.className = QString::fromLatin1(id == QByteArray("L3") ? "Grade 9" : "Grade 10");
            student.sectionName = QStringLiteral("A");
            awaitTask(database->insert(student));
        }
        // A stored mark for L2 today, under an id that does not follow the scheme of school,
        // student and day.
        awaitTask(database->insert(AttendanceTableCompanion::insert(
            QStringLiteral("old"), QStringLiteral("t-42"), QStringLiteral("L2"), QDateTime::currentDateTime(),
            QStringLiteral("late"))));
        auto page = f.open();
        // Signed in, the stored mark makes the day a taken one: L2 is late and L1 has no mark.
        // Without a school the mark is not used, so both lines carry the default of an untaken
        // day.
        QCOMPARE(statuses(*page), signedIn ? QStringLiteral("-l") : QStringLiteral("pp"));
        QCOMPARE(page->registerModel()->rows()[0].admissionNumber, QStringLiteral("A-L1"));
        page->registerView()->focusRow(0);
        // Gives L1 a mark, so that the save covers two students.
        QTest::keyClick(page->registerView(), Qt::Key_P);

        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        page->save();
        // Without a school no pull vouches for the stored students: the save is refused at once.
        QVERIFY(!signedIn || !saved.isEmpty() || saved.wait(kLoadedMachineWaitMs)); // the local write may finish at once

        const auto outbox =
            awaitTask(database->select<SyncOutboxTableData>(AppDatabase::allOutboxRowsQuery()));
        const auto rows = awaitTask(database->getAttendanceForDate(page->selectedDate()));
        if (!signedIn) {
            QCOMPARE(snackText(page.get()),
                     QStringLiteral("The register cannot be saved until all its students are read."));
            QVERIFY(outbox.isEmpty());
            // Just the mark the test inserted itself: the refused save has written no row.
            QCOMPARE(rows.size(), 1);
            return;
        }
        QCOMPARE(
            snackText(page.get()),
            QStringLiteral("The server could not be reached. The register of 2 students is saved on this "
                           "computer and will be sent when the server is reachable."));
        QCOMPARE(outbox.size(), 1);
        // The rest of the key is a moment the test cannot know, so only the prefix and the day are
        // compared.
        QVERIFY(outbox[0].idempotencyKey.startsWith("att-bulk-" +
                                                    page->selectedDate().toString("yyyy-MM-dd") + "-"));
        // The mark inserted above and the two rows of the save. The older row has another id than
        // the one made for L2, so it is left beside the new one.
        QCOMPARE(rows.size(), 3);
        for (const AttendanceTableData& row : rows) {
            if (row.localId != QLatin1String("old"))
                QCOMPARE(row.tenantId, QStringLiteral("t-42"));
        }
    }

    // Two schools whose students share ids: offline, the register shows and saves only the
    // signed-in school's stored marks of the day, and leaves the other school's alone.
    void offlineTheRegisterReadsOnlyItsSchoolsMarks() {
        RegisterFixture f;
        AppDatabase* database = &f.withStore();
        f.online(studentsOf(2));
        f.makeServerUnreachable();
        for (const char* id : {"L1", "L2"}) {
            StudentsTableCompanion student = sampleStudent(QString::fromLatin1(id));
            student.tenantId = QStringLiteral("t-42");
            student.className = QStringLiteral("Grade 10");
            student.sectionName = QStringLiteral("A");
            awaitTask(database->insert(student));
        }
        const QDateTime today = QDateTime::currentDateTime();
        // Ours first: read without the school, the other school's later rows would win.
        for (const auto& [localId, school, student, status] :
             {std::tuple{"ours-1", "t-42", "L1", "present"}, std::tuple{"ours-2", "t-42", "L2", "late"},
              std::tuple{"theirs-1", "t-7", "L1", "absent"}, std::tuple{"theirs-2", "t-7", "L2", "leave"}})
            awaitTask(database->insert(AttendanceTableCompanion::insert(
                QString::fromLatin1(localId), QString::fromLatin1(school), QString::fromLatin1(student),
                today, QString::fromLatin1(status))));
        auto page = f.open();
        // The marks of t-42 alone: the later rows of t-7 for the same students would have given
        // "al".
        QCOMPARE(statuses(*page), QStringLiteral("pl"));

        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        page->save();
        QVERIFY(!saved.isEmpty() || saved.wait(kLoadedMachineWaitMs));

        QCOMPARE(
            snackText(page.get()),
            QStringLiteral("The server could not be reached. The register of 2 students is saved on this "
                           "computer and will be sent when the server is reachable."));
        // The queued request is built from the lines on show, so it too has to carry this school's
        // statuses.
        const Json records =
            Json::parse(outboxOf(*database).constFirst().payloadJson.toStdString())["records"];
        QCOMPARE(records[0]["status"], Json("PRESENT"));
        QCOMPARE(records[1]["status"], Json("LATE"));
        // Saving writes rows for the same students and day, and the rows of the other school must
        // come through unchanged.
        for (const auto& [localId, status] :
             {std::pair{"theirs-1", "absent"}, std::pair{"theirs-2", "leave"}})
            QCOMPARE(awaitTask(database->getAttendanceById(QString::fromLatin1(localId)))->status,
                     QString::fromLatin1(status));
    }

    void thePrintRecord() {
        RegisterFixture f;
        // The day is a taken one with a record for two of twelve students: s2 is absent, and s3
        // has a status that belongs to none of the four counts.
        f.online(studentsOf(12, QStringLiteral("Grade 8"), QStringLiteral("C")),
                 R"([{"student":"s2","status":"ABSENT"},{"student":"s3","status":"HALF_DAY"}])");
        auto page = f.open();
        // Changing the class and then the section may start two loads; settle is needed once,
        // after the second change.
        page->classBox()->setCurrentIndex(page->classBox()->findText("Grade 8"));
        page->sectionBox()->setCurrentIndex(page->sectionBox()->findText("Section C"));
        RegisterFixture::settle(*page);
        const AttendanceSummaryPrintData data = page->printData();
        QCOMPARE(data.schoolName, QStringLiteral("Aspen School System"));
        QCOMPARE(data.className, QStringLiteral("Grade 8"));
        QCOMPARE(data.section, QStringLiteral("C"));
        // A printed register covers the one selected day.
        QCOMPARE(data.workingDays, 1);
        QCOMPARE(data.fromDate, page->selectedDate());
        QCOMPARE(data.rows.size(), 12);
        // These students have no roll number, so the record numbers its lines from 1, padded to
        // two digits.
        QCOMPARE(data.rows.first().rollNumber, QStringLiteral("01"));
        QCOMPARE(data.rows.last().rollNumber, QStringLiteral("12"));
        QCOMPARE(data.rows[1].absent, 1);
        QCOMPARE(data.rows[1].present, 0);
        QCOMPARE(data.rows[1].totalDays, 1);
        // HALF_DAY is neither present, absent, late nor leave, so it adds to none of the columns.
        QCOMPARE(data.rows[2].present + data.rows[2].absent + data.rows[2].late + data.rows[2].leave, 0);
        // A student the taken day holds no mark for has no day to count, so no percentage.
        QCOMPARE(data.rows[0].totalDays, 0);
        QCOMPARE(page->printTitle(), QStringLiteral("Attendance Register — Grade 8 (C)"));
        // The file name is made of class, section and day, the day without separators.
        QCOMPARE(page->printFileBaseName(),
                 QStringLiteral("Attendance_Grade 8_C_") + page->selectedDate().toString("yyyyMMdd"));
    }

    void pickingADayReloadsIt() {
        RegisterFixture f;
        f.online(studentsOf(1));
        auto page = f.open();
        // The locale is given explicitly, so the expected text does not depend on the language of
        // the machine.
        QCOMPARE(page->dateChip()->text(),
                 QLocale(QLocale::English).toString(QDate::currentDate(), "ddd, dd-MMM-yyyy"));
        // Keeps the options the page passes to the picker, so its limits can be checked after the
        // seam has answered.
        std::optional<DateRangePicker::Options> asked;
        DateRangePicker::setAnswerSeam([&asked](const DateRangePicker::Options& options) {
            asked = options;
            return std::optional(DateRange{QDate(2026, 3, 15), QDate(2026, 3, 15)});
        });
        QTest::mouseClick(page->dateChip(), Qt::LeftButton);
        DateRangePicker::setAnswerSeam({});
        RegisterFixture::settle(*page);
        QCOMPARE(asked->firstDate, QDate(2020, 1, 1));
        QCOMPARE(asked->lastDate, AttendancePage::lastPickableDay(QDate::currentDate()));
        QCOMPARE(page->dateChip()->text(), QStringLiteral("Sun, 15-Mar-2026"));
        // A picked day is stored at midnight, without the time at which it was picked.
        QCOMPARE(page->selectedDate(), QDateTime(QDate(2026, 3, 15), QTime(0, 0)));
        QCOMPARE(f.backend.requestsTo("GET", kMarks).constLast().queryValue("date"),
                 QStringLiteral("2026-03-15"));
        // The last day is 1 January 2030, or today once today lies beyond it, so the current day
        // can be picked at any time.
        QCOMPARE(AttendancePage::lastPickableDay(QDate(2026, 5, 1)), QDate(2030, 1, 1));
        QCOMPARE(AttendancePage::lastPickableDay(QDate(2031, 5, 1)), QDate(2031, 5, 1));
    }

    // Marks typed when the server ended the session, kept and taken back by the page of the next
    // session of the same user and school: their register (its day, class and section) opens and
    // shows them over the day's stored marks, unsaved; nothing is sent.
    void marksKeptPastAnEndedSessionComeBack() {
        RegisterFixture f;
        f.online(studentsOf(4),
                 R"([{"student":"s1","status":"present"},{"student":"s2","status":"present"}])");
        // Declared outside the block below, because the kept edits must outlive the page they came
        // from.
        std::optional<KeptEdits> kept;
        {
            auto page = f.open();
            page->registerView()->focusRow(1);
            QTest::keyClick(page->registerView(), Qt::Key_A);
            page->registerView()->focusRow(3);
            QTest::keyClick(page->registerView(), Qt::Key_L);
            QCOMPARE(statuses(*page), QStringLiteral("pa-l"));
            kept = page->keptEdits();
        }
        QVERIFY(kept);
        QCOMPARE(kept->kind, RegisterKeptEdits::kind);

        // The next session's page was on another day when the marks come back.
        auto page = f.open();
        // Moves the new page to another day, so taking the edits back has to change the day and
        // not merely lay marks over the lines on show.
        DateRangePicker::setAnswerSeam([](const DateRangePicker::Options&) {
            return std::optional(DateRange{QDate(2026, 3, 15), QDate(2026, 3, 15)});
        });
        QTest::mouseClick(page->dateChip(), Qt::LeftButton);
        DateRangePicker::setAnswerSeam({});
        RegisterFixture::settle(*page);
        // The backend gives the same two records for any day, and the marks of the former page are
        // not among them.
        QCOMPARE(statuses(*page), QStringLiteral("pp--"));

        QVERIFY(page->takeBack(*kept));
        // Taking back reads the register of the kept day first and then lays the marks over it, so
        // the result is waited for.
        QTRY_COMPARE(statuses(*page), QStringLiteral("pa-l"));
        QCOMPARE(page->selectedDate().date(), QDate::currentDate());
        QCOMPARE(f.backend.requestsTo("GET", kMarks).constLast().queryValue("date"),
                 QDate::currentDate().toString(Qt::ISODate));
        // The marks come back as unsaved changes, which leaves sending them to the teacher.
        QVERIFY(page->isModified());
        QVERIFY(snackText(page.get()).contains(QLatin1String("are back")));
        QCOMPARE(f.backend.count("POST", kSave), 0);
        // Edits of another kind are not the register's.
        QVERIFY(!page->takeBack(
            KeptEdits{QStringLiteral("examination.marks_sheet"), QStringLiteral("/exams"), {}, kept->edits}));
    }

    // A read that ends after a newer one is dropped, and Save waits for the newer one.
    void aSupersededLoadIsDropped() {
        RegisterFixture f;
        f.online(studentsOf(2));
        auto page = f.open();
        // The slow answer has four students and the later one three, so the number of lines tells
        // which read won.
        FakeResponse slow = FakeResponse::json(200, studentsOf(4));
        slow.delay = 400ms;
        f.backend.on("GET", kStudents, slow);
        // Made before the reloads, as it has to see both answers come in.
        const AnswersTaken taken(f.client);
        const int asked = f.backend.count("GET", kStudents);
        page->reload();
        // Save and Print are closed as soon as a reload begins, not when its answer arrives.
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(!page->printButton()->isEnabled());
        f.backend.on("GET", kStudents, FakeResponse::json(200, studentsOf(3)));
        page->reload();
        QTRY_COMPARE(page->registerModel()->rowCount(), 3);
        // The slow answer is in too.
        QTRY_VERIFY_WITH_TIMEOUT(taken.to(kStudents) >= f.backend.count("GET", kStudents) - asked,
                                 kLoadedMachineWaitMs);
        // Gives the late answer its chance to change the page, before the number of lines is
        // checked again.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(page->registerModel()->rowCount(), 3);
        QVERIFY(page->saveButton()->isEnabled());
    }
    // The server stops answering: the register of the picked day is stored and queued under one key,
    // the page says it waits on this computer, and once the server answers again one push sends it
    // once, with that key under both header names and the picked day in the body and the rows.
    void anUnansweredSaveWaitsHereAndGoesOnceOnReconnection() {
        RegisterFixture f;
        f.online(studentsOf(3));
        AppDatabase& store = f.withStore();
        auto page = f.open();
        DateRangePicker::setAnswerSeam([](const DateRangePicker::Options&) {
            return std::optional(DateRange{QDate(2026, 3, 15), QDate(2026, 3, 15)});
        });
        // The register is of a day in the past, so a save that used today's date by mistake would
        // show in the key, the body or the rows.
        QTest::mouseClick(page->dateChip(), Qt::LeftButton);
        DateRangePicker::setAnswerSeam({});
        RegisterFixture::settle(*page);
        page->registerView()->focusRow(1);
        QTest::keyClick(page->registerView(), Qt::Key_A);

        // Cut off after the register has been read, so the page holds a whole class and the save
        // is the first request to fail.
        f.makeServerUnreachable();
        QSignalSpy unanswered(&f.client, &DioClient::requestUnanswered);
        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(saved.wait(kLoadedMachineWaitMs));
        // The save was tried once and not repeated before it went to the store.
        QCOMPARE(unanswered.size(), 1);
        QCOMPARE(
            snackText(page.get()),
            QStringLiteral("The server could not be reached. The register of 3 students is saved on this "
                           "computer and will be sent when the server is reachable."));
        QCOMPARE(statuses(*page), QStringLiteral("pap"));
        const auto queued = awaitTask(store.select<SyncOutboxTableData>(AppDatabase::allOutboxRowsQuery()));
        QCOMPARE(queued.size(), 1);
        const QString key = queued[0].idempotencyKey;
        QVERIFY(key.startsWith(QStringLiteral("att-bulk-2026-03-15-")));
        // Asked for at noon although the register was picked at midnight: the rows are looked up
        // by day, not by moment.
        const auto stored =
            awaitTask(store.getAttendanceForDate(QDateTime(QDate(2026, 3, 15), QTime(12, 0))));
        QCOMPARE(stored.size(), 3);
        for (const AttendanceTableData& row : stored) {
            QCOMPARE(row.attendanceDate.date(), QDate(2026, 3, 15));
            QCOMPARE(row.tenantId, QStringLiteral("t-42"));
            QCOMPARE(row.status, QString::fromLatin1(row.studentLocalId == "s2" ? "absent" : "present"));
        }

        // Points the client at the backend again; nothing is sent until the push below runs.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        // The push sends a register under the school that saved it, so that school has to be
        // stored as the signed-in one.
        awaitTask(f.storage.saveAuthTokens(QStringLiteral("token"), QStringLiteral("refresh"),
                                           QStringLiteral("t-42")));
        const OutboxTargets targets = featureOutboxTargets();
        PushWorker push(store, f.client, targets);
        const PushResult pushed = awaitTask(push.processOutbox(false));
        QCOMPARE(pushed.delivered, 1);
        const auto sent = f.backend.requestsTo("POST", kSave); // where the attempt that never left went
        QCOMPARE(sent.size(), 1);
        // The key in the outbox and both headers are the same value, so the server can recognise
        // the register whichever header it reads.
        QCOMPARE(sent[0].header("Idempotency-Key"), key);
        QCOMPARE(sent[0].header("X-Idempotency-Key"), key);
        const Json body = Json::parse(sent[0].body.toStdString());
        QCOMPARE(body["date"], Json("2026-03-15"));
        // The mark keyed before the server went away is the one delivered, in upper case.
        QCOMPARE(body["records"][1], Json::parse(R"({"student":"s2","status":"ABSENT","remarks":""})"));
        // A delivered write leaves the outbox, so no later pass can send it again.
        QVERIFY(awaitTask(store.select<SyncOutboxTableData>(AppDatabase::allOutboxRowsQuery())).isEmpty());
    }

    // A save the server may have applied (a 5xx after receiving it, a dropped answer, a success that
    // cannot be read) is kept here and queued as a copy of that very request: same path, key and
    // body. The page says the register may already be saved; the replay repeats the attempt.
    void anInDoubtSaveIsQueuedAsTheAttemptItself_data() {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("500") << FakeResponse::json(500, R"({"detail":"boom"})");
        QTest::newRow("504") << FakeResponse::json(504, "<html>Gateway Timeout</html>");
        QTest::newRow("answer lost") << FakeResponse::dropped();
        QTest::newRow("unreadable success") << FakeResponse::json(201, "<html>ok</html>");
    }
    void anInDoubtSaveIsQueuedAsTheAttemptItself() {
        QFETCH(FakeResponse, answer);
        RegisterFixture f;
        // Numeric ids on the server side, so the body kept for the replay is built from ids that
        // had to be turned into text.
        f.online(numberedStudents(3));
        f.backend.on("POST", kSave, answer);
        AppDatabase& store = f.withStore();
        auto page = f.open();
        page->registerView()->focusRow(2);
        QTest::keyClick(page->registerView(), Qt::Key_L);
        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QVERIFY(saved.wait(kLoadedMachineWaitMs));

        QCOMPARE(snackText(page.get()),
                 QStringLiteral("The server did not confirm the register of 3 students: it may already be "
                                "saved. It is kept on this computer and will be confirmed when the server "
                                "answers."));
        QCOMPARE(SnackBar::current(page.get())->kind(), SnackBar::Kind::Warning);
        QTRY_VERIFY(page->queueNotice()->isVisibleTo(page.get()));
        QTRY_VERIFY(page->queueNotice()->text().startsWith(
            QStringLiteral("This register may already be saved on the server")));
        // The recorded request is what the queued copy is measured against in path, key and body.
        const RecordedRequest attempt = f.backend.requestsTo("POST", kSave).constFirst();
        const QList<SyncOutboxTableData> queued = outboxOf(store);
        QCOMPARE(queued.size(), 1);
        QCOMPARE(queued[0].endpoint, QStringLiteral("/attendance/students/bulk/"));
        QCOMPARE(queued[0].idempotencyKey, attempt.header("X-Idempotency-Key"));
        QCOMPARE(queued[0].payloadJson.toUtf8(), attempt.body);
        // A count of 1 tells this copy apart from one that never left, which would stand at 0 and
        // could be replaced by a later save.
        QCOMPARE(queued[0].retryCount, 1); // it went once: never replaced, never replayed blindly
        // The entity id is a reference that can be read back into school, class, section and day,
        // which is how the page finds the waiting copies of its register.
        const QueuedRegister taken = *QueuedRegister::fromReference(queued[0].entityLocalId);
        QCOMPARE(taken,
                 (QueuedRegister{"t-42", "Grade 10", "A", page->selectedDate().toString("yyyy-MM-dd")}));

        f.backend.on("POST", kSave, FakeResponse::json(201, "{}"));
        awaitTask(f.storage.saveAuthTokens(QStringLiteral("token"), QStringLiteral("refresh"),
                                           QStringLiteral("t-42")));
        const OutboxTargets targets = featureOutboxTargets();
        PushWorker push(store, f.client, targets);
        QCOMPARE(awaitTask(push.processOutbox(true)).delivered, 1);
        const auto sent = f.backend.requestsTo("POST", kSave);
        // The first request is the attempt and the second the replay; they agree in key and in
        // every byte of the body, so the server can take them for one save.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1].header("Idempotency-Key"), attempt.header("X-Idempotency-Key"));
        QCOMPARE(sent[1].body, attempt.body);
        // The notice follows the outbox and goes away when the copy has been delivered, without a
        // reload by the test.
        QTRY_VERIFY(!page->queueNotice()->isVisibleTo(page.get()));
    }

    // While the server cannot be reached, a later save of the register takes the place of the copy
    // that waits here; a copy whose attempt may have landed stays. The page names the worst state.
    void aLaterSaveReplacesOnlyANeverSentCopy() {
        RegisterFixture f;
        f.online(numberedStudents(2));
        f.backend.on("POST", kSave, FakeResponse::json(502, R"({"detail":"bad gateway"})"));
        AppDatabase& store = f.withStore();
        auto page = f.open();
        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        // Marks the first student with the given key and saves, so each copy can be told by that
        // student's status. The spy is emptied first and checked before waiting, as a save to the
        // local store may finish before save() returns.
        const auto saveWith = [&](Qt::Key key) {
            page->registerView()->focusRow(0);
            QTest::keyClick(page->registerView(), key);
            saved.clear();
            page->save();
            QVERIFY(!saved.isEmpty() || saved.wait(kLoadedMachineWaitMs));
        };
        saveWith(Qt::Key_A); // in doubt
        f.makeServerUnreachable();
        // The copy in doubt stays, so this register is queued beside it, making two.
        saveWith(Qt::Key_L);
        QCOMPARE(
            snackText(page.get()),
            QStringLiteral("The server could not be reached. The register of 2 students is saved on this "
                           "computer and will be sent when the server is reachable."));
        // The waiting copy was never sent and is replaced, so there are still two: the ABSENT one
        // in doubt and the LEAVE one, with no trace of LATE.
        saveWith(Qt::Key_E);

        const QList<SyncOutboxTableData> queued = outboxOf(store);
        QCOMPARE(queued.size(), 2);
        QCOMPARE(Json::parse(queued[0].payloadJson.toStdString())["records"][0]["status"], Json("ABSENT"));
        QCOMPARE(queued[1].retryCount, 0);
        QCOMPARE(Json::parse(queued[1].payloadJson.toStdString())["records"][0]["status"], Json("LEAVE"));
        // The newest copy decides what the server ends with; the older one in doubt never goes first.
        QTRY_VERIFY(page->queueNotice()->text().startsWith(
            QStringLiteral("This register is saved on this computer and waits to be sent")));

        // A companion with just the status set changes that one column of the row.
        SyncOutboxTableCompanion setAside;
        setAside.status = OutboxStatus::outcomeUnknown;
        awaitTask(store.updateOutboxRow(queued[0].id, setAside));
        QTRY_VERIFY(page->queueNotice()->text().contains(QStringLiteral(
            "An older copy of it, set aside in the Sync & Offline Center, is never sent before "
            "this one")));
        // With the older copy gone the notice drops its second sentence and returns to the plain
        // text.
        awaitTask(store.deleteWhere<SyncOutboxTableData>(col::eq(QStringLiteral("id"), queued[0].id)));
        QTRY_COMPARE(
            page->queueNotice()->text(),
            QStringLiteral("This register is saved on this computer and waits to be sent to the server."));

        // Saved and recorded once the server is back, the register leaves no older copy to be sent.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.backend.on("POST", kSave, FakeResponse::json(201, "{}"));
        // This save is recorded by the server, which settles the register, so the copy still
        // waiting is removed instead of being sent over the newer marks.
        saveWith(Qt::Key_P);
        QCOMPARE(snackText(page.get()),
                 QStringLiteral("Successfully recorded 2 attendance marks online on cloud server."));
        QVERIFY(outboxOf(store).isEmpty());
        QTRY_VERIFY(!page->queueNotice()->isVisibleTo(page.get()));

        // Another class's register is not this one.
        f.makeServerUnreachable();
        saveWith(Qt::Key_A);
        QTRY_VERIFY(page->queueNotice()->isVisibleTo(page.get()));
        // The queued copy stays in the outbox; only the register on show changes, and the notice
        // belongs to that one.
        page->classBox()->setCurrentIndex(page->classBox()->findText("Grade 9"));
        QTRY_VERIFY(!page->queueNotice()->isVisibleTo(page.get()));
    }

    // A section whose name already says "Section" is not prefixed again.
    void sectionNamesAreShownOnce() {
        RegisterFixture f;
        f.provide<AcademicsRepository>();
        // One name brings the word "Section" along and the other does not, so the picker has to
        // treat them differently to show both alike.
        f.backend.on("GET", kClasses, FakeResponse::json(200, R"([{"id":10,"name":"Grade 10","sections":[
                                                   {"id":7,"name":"Section A & B"},{"id":8,"name":"C"}]}])"));
        f.online("[]");
        auto page = f.open();
        QCOMPARE(page->sectionBox()->itemText(0), QStringLiteral("Section A & B"));
        QCOMPARE(page->sectionBox()->itemText(1), QStringLiteral("Section C"));
        // Neither section is called A, so the page takes the first one, and the text below the
        // empty list does not double the word either.
        QCOMPARE(page->emptyText(), QStringLiteral("No students registered in Grade 10 - Section A & B"));
    }

    // A refusal is an answer: nothing stays queued, the rows recorded before the request wait for
    // nothing, and the marks stay for another try.
    void aRefusedSaveIsNotQueued() {
        RegisterFixture f;
        f.online(studentsOf(2));
        f.backend.on("POST", kSave, FakeResponse::json(400, R"({"detail":"Invalid date"})"));
        // With a store at hand the page could have queued the register, so the empty outbox shows
        // that a refusal is not treated as a lost answer.
        AppDatabase& store = f.withStore();
        auto page = f.open();
        QSignalSpy saved(page.get(), &AttendancePage::saveFinished);
        page->save();
        QVERIFY(saved.wait(kLoadedMachineWaitMs));
        QCOMPARE(SnackBar::current(page.get())->kind(), SnackBar::Kind::Error);
        QVERIFY(awaitTask(store.select<SyncOutboxTableData>(AppDatabase::allOutboxRowsQuery())).isEmpty());
        // A row left as pending would wait for a queued write that does not exist.
        for (const AttendanceTableData& row : awaitTask(store.getAttendanceForDate(page->selectedDate())))
            QCOMPARE(row.syncStatus, QStringLiteral("synced"));
    }

    // Started without a server, the register comes from the stored students and marks and says so;
    // a mark stored under a student's local id and one under its server id both find the student.
    void withoutAnAnswerTheRegisterComesFromTheStore() {
        RegisterFixture f;
        f.online(studentsOf(1));
        AppDatabase& store = f.withStore();
        // An id of 0 stands for no server id, so L3 is a student known on this computer alone.
        for (const auto& [localId, remoteId] :
             {std::pair{"L1", 101}, std::pair{"L2", 102}, std::pair{"L3", 0}}) {
            StudentsTableCompanion student = sampleStudent(
                QString::fromLatin1(localId), remoteId ? std::optional<qint64>(remoteId) : std::nullopt);
            student.tenantId = QStringLiteral("t-42");
            student.className = QStringLiteral("Grade 10");
            student.sectionName = QStringLiteral("A");
            awaitTask(store.insert(student));
        }
        const QDateTime today = QDateTime::currentDateTime();
        // One mark is filed under the local id L1 and the other under 102, the server id of L2.
        // Both must find their line, which gives "la-".
        for (const auto& [student, status] : {std::pair{"L1", "late"}, std::pair{"102", "absent"}})
            awaitTask(store.insert(AttendanceTableCompanion::insert(
                QStringLiteral("m-") + student, QStringLiteral("t-42"), QString::fromLatin1(student), today,
                QString::fromLatin1(status))));
        f.makeServerUnreachable();
        auto page = f.open();
        QCOMPARE(page->currentArea(), page->registerView()->parentWidget());
        QCOMPARE(statuses(*page), QStringLiteral("la-"));
        QStringList ids;
        for (const AttendanceRowModel& row : page->registerModel()->rows())
            ids << row.student;
        // A line takes the server's id where the student has one and the local id otherwise.
        QCOMPARE(ids, (QStringList{"101", "102", "L3"}));
        QVERIFY(page->offlineNotice()->isVisibleTo(page.get()));

        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        page->reload();
        RegisterFixture::settle(*page);
        QVERIFY(!page->offlineNotice()->isVisibleTo(page.get()));
        // The server lists one student and the store three, so the count shows that the reload
        // replaced the stored register.
        QCOMPARE(page->registerModel()->rowCount(), 1);
    }

    // Before a pull of all the school's students has read to its end here (a switch cut it short, say),
    // the stored students of the class are not known to be all of it: the register says so, counts
    // nobody as the class and saves nothing.
    void offlineAClassNotWhollyStoredIsSaidToBeSo() {
        RegisterFixture f;
        f.online(studentsOf(1));
        // Without a recorded pull to the end, one stored student may be part of a larger class.
        AppDatabase& store = f.withStore(false);
        StudentsTableCompanion student = sampleStudent(QStringLiteral("L1"), 101);
        student.tenantId = QStringLiteral("t-42");
        student.className = QStringLiteral("Grade 10");
        student.sectionName = QStringLiteral("A");
        awaitTask(store.insert(student));
        f.makeServerUnreachable();
        auto page = f.open();

        // The student who is stored is still shown; what the page holds back is any claim about
        // the whole class.
        QCOMPARE(page->registerModel()->rowCount(), 1);
        QVERIFY(page->offlineNotice()->isVisibleTo(page.get()));
        QCOMPARE(page->offlineNotice()->text(),
                 QStringLiteral("The server could not be reached, and not every student of Grade 10 - "
                                "Section A is stored on this computer: this register shows only those "
                                "that are, and cannot be saved until the server is reached."));
        QCOMPARE(page->figures(), kUnknownFigures);
        QVERIFY(!page->saveButton()->isEnabled());
        // Called past the disabled button: an incomplete register must not be queued, since a
        // delivered register replaces the whole day.
        page->save();
        QVERIFY(awaitTask(store.select<SyncOutboxTableData>(AppDatabase::allOutboxRowsQuery())).isEmpty());
    }
};

// These tests create widgets and therefore need the main function that sets up a QApplication.
QTEST_MAIN(AttendancePageTest)
#include "tst_AttendancePage.moc"
