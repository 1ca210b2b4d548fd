/*
 * Drives a real StudentsPage against a fake backend and checks what it reads, shows and keeps. A
 * test builds a PageFixture, which registers the repositories and the default answers, creates a
 * page, and calls settle() until the page's three list reads have ended. To change what the server
 * says, a test replaces an answer with backend.on() before the action that starts the next read.
 * It then compares request counts, models, figures and the state each tab shows. The classes are a
 * separate read that settle() does not ask about, so several tests wait for it on their own.
 */
#include "app/router/AppRoutes.h"
#include "app/router/RouterView.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "features/students/presentation/StudentListModels.h"
#include "features/students/presentation/StudentsPage.h"
#include "features/students/services/StudentsReads.h"
#include "support/AnswersTaken.h"
#include "support/BackendPaths.h"
#include "support/EventTurns.h"
#include "support/InkProbe.h"
#include "support/LaterRequest.h"
#include "support/PlaceholderShell.h"
#include "support/RowTexts.h"
#include "support/SignedInFixture.h"
#include "support/StudentClasses.h"
#include "support/SwitchableNetwork.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemeTransition.h"
#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;
using namespace directoryrow;

namespace {
using backend_path::kStudents;
// A using-declaration cannot rename, so the two paths with longer names are brought in as
// references under short ones.
const QString& kEnrollments = backend_path::kStudentsEnrollments;
using backend_path::kParents;
const QString& kClasses = backend_path::kAcademicsClasses;

// The two rows differ on purpose: the first has a lower-case first name and a class and section in
// one string, the second has no first name, roll number or class. Only the first is active, so the
// figures expected from them are 2 students and 1 active.
const QByteArray kStudentRows = R"([
    {"id":301,"first_name":"amna","last_name":"Khan","admission_number":"A-1","roll_number":"7",
     "academic_class_name":"Grade 10 - A","status":"active"},
    {"id":302,"first_name":"","last_name":"Raza","admission_number":"A-2","status":"Suspended"}])";

// The signed-in base supplies the backend, client and window; this adds what the page reads. Each
// test makes its own, so request counts start afresh.
struct PageFixture : SignedInFixture {
    // Runs before any page exists, because a page starts reading once it is opened. The answers
    // set here stay in force until a test calls on() again for the same method and path.
    PageFixture() {
        provide<StudentRemoteRepository>();
        provide<AcademicsRepository>();
        provideStudentClasses();
        // Two classes, so a filled class filter holds three entries: its "All" entry and these
        // two.
        backend.on("GET", kClasses,
                   FakeResponse::json(200, R"([{"id":11,"name":"Grade 10"},{"id":12,"name":"Grade 9"}])"));
        backend.on("GET", kStudents, FakeResponse::json(200, kStudentRows));
        // The enrolment has no section, so its row must show a dash in that place.
        backend.on(
            "GET", kEnrollments,
            FakeResponse::json(
                200,
                R"([{"student":15,"student_name":"Sara","class_name":"Grade 10","roll_number":"12","enrollment_date":"2024-04-01","status":"withdrawn"}])"));
        // Phone, email and occupation are empty rather than missing, to exercise the texts the row
        // shows in their place.
        backend.on("GET", kParents,
                   FakeResponse::json(
                       200, R"([{"id":401,"full_name":"Ali Khan","phone":"","email":"","occupation":""}])"));
    }

    // The page has two owners, the returned pointer and the window as its parent. Keep the pointer
    // in a variable declared after the fixture: the page then goes first and takes itself off the
    // window's children, so it is not deleted twice.
    std::unique_ptr<StudentsPage> open(int tab = 0) {
        auto page = std::make_unique<StudentsPage>(tab, window.get());
        page->resize(1240, 780);
        page->show();
        settle(*page);
        return page;
    }

    // Waits until no read of the page runs.
    static void settle(StudentsPage& page) {
        // A failed check returns from this helper only, so the calling test still runs on to its
        // own comparisons.
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoadingStudents() && !page.isLoadingEnrollments() &&
                                     !page.isLoadingParents(),
                                 kLoadedMachineWaitMs);
        // The end of a read can leave events queued; they are delivered before the caller looks at
        // the page.
        QVERIFY(postedEventsDelivered());
    }

    // Counts the GET requests that reached the backend since the fixture was made. Reads tried
    // while the server is unreachable are not in it, so tests that mix both compare against a
    // count taken earlier.
    int reads(const QString& path) const { return backend.count("GET", path); }
};

// The students route as the application defines it, another page inside the shell, and the
// sign-in page outside it.
QList<RouteDefinition> studentsAndElsewhere() {
    QList<RouteDefinition> routes;
    // Taking the route out of the application's own table makes the test follow the real
    // definition of /students instead of a copy.
    for (const RouteDefinition& route : AppRoutes::table()) {
        if (route.path == QLatin1String("/students"))
            routes.append(route);
    }
    // The page's content does not matter here, only that navigation leaves /students, so an empty
    // widget is enough.
    const auto plainPage = [](const RouteLocation&, QWidget* parent) -> QWidget* {
        return new QWidget(parent);
    };
    routes.append({QStringLiteral("/elsewhere"), true, {}, plainPage, QStringLiteral("Elsewhere")});
    routes.append({QStringLiteral("/auth"), false, {}, plainPage, QStringLiteral("Sign In")});
    return routes;
}

// The contrast of an icon button's glyph on its ground: its most distant pixel against the colour
// most of the button shows.
double iconContrast(QWidget& button) {
    const QImage shot = button.grab().toImage();
    // The ground is sampled one pixel in from the left edge at half height, beside the glyph and
    // off the outermost column.
    const QColor ground = shot.pixelColor(1, shot.height() / 2);
    // A contrast ratio cannot be lower than 1, the value of two equal colours, so a button with no
    // glyph returns 1.0 and fails a 4.5 limit.
    double best = 1.0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            best = std::max(best, readableink::contrast(shot.pixelColor(x, y), ground));
    }
    return best;
}

// A row that does not exist, or a role without data, gives an empty string, so a wrong row shows
// up as a failed comparison.
QString rowText(QAbstractItemModel* model, int row, int role) {
    return model->index(row, 0).data(role).toString();
}
} // namespace

// Qt Test runs each private slot as a test of its own, except those ending in _data, which supply
// the rows for the slot of the same name.
class StudentsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initialTabIsClampedAndLoadsItsList_data() {
        // The column names and types here must match the QFETCH lines of the test, which look them
        // up by name.
        QTest::addColumn<int>("initialTab");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("enrollmentReads");
        QTest::addColumn<int>("parentReads");
        // Below the range, -1 becomes tab 0. The directory is read whatever tab opens, so neither
        // of the other lists is read.
        QTest::newRow("-1") << -1 << 0 << 0 << 0;
        // Above the range, 7 becomes the last tab, 2, and the parents are read once.
        QTest::newRow("7") << 7 << 2 << 0 << 1;
        QTest::newRow("1") << 1 << 1 << 1 << 0;
    }
    void initialTabIsClampedAndLoadsItsList() {
        QFETCH(int, initialTab);
        QFETCH(int, shown);
        QFETCH(int, enrollmentReads);
        QFETCH(int, parentReads);
        PageFixture f;
        auto page = f.open(initialTab);
        QCOMPARE(page->currentTab(), shown);
        // The classes and the students are read once in every case, even when the page opens on
        // another tab.
        QCOMPARE(f.reads(kClasses), 1);
        QCOMPARE(f.reads(kStudents), 1);
        QCOMPARE(f.reads(kEnrollments), enrollmentReads);
        QCOMPARE(f.reads(kParents), parentReads);
    }

    void eachTabLoadsOnceAndTheRouteMovesTheTab() {
        PageFixture f;
        auto page = f.open();
        page->tabs()->setCurrentIndex(1);
        PageFixture::settle(*page);
        // Leaving the enrolments and coming back must not read them again, since their first read
        // succeeded.
        page->tabs()->setCurrentIndex(0);
        page->tabs()->setCurrentIndex(1);
        PageFixture::settle(*page);
        QCOMPARE(f.reads(kEnrollments), 1);
        QCOMPARE(f.reads(kStudents), 1);
        // setInitialTab() also works on a page already open: it moves the tab and loads that tab's
        // list.
        page->setInitialTab(2);
        PageFixture::settle(*page);
        QCOMPARE(page->currentTab(), 2);
        QCOMPARE(f.reads(kParents), 1);
        // Asking for the tab that is already open changes nothing and sends no request.
        page->setInitialTab(2);
        PageFixture::settle(*page);
        QCOMPARE(f.reads(kParents), 1);
        QCOMPARE(page->tabCountText(0), QStringLiteral("2"));
        QCOMPARE(page->tabCountText(1), QStringLiteral("1"));
    }

    void loadingErrorAndEmptyStates() {
        PageFixture f;
        FakeResponse slow = FakeResponse::json(500, R"({"detail":"down"})");
        // The delay keeps the first read running long enough for the loading state to be seen.
        slow.delay = 200ms;
        f.backend.on("GET", kStudents, slow);
        // Built by hand, since open() would wait for the read to end and the loading state would
        // be over.
        auto page = std::make_unique<StudentsPage>(0, f.window.get());
        page->show();
        QCOMPARE(page->shownState(0), page->loadingState(0));
        PageFixture::settle(*page);
        // QCOMPARE needs both sides to have the same type, hence the casts to QWidget* for the
        // error, empty and list views.
        QCOMPARE(page->shownState(0), static_cast<QWidget*>(page->errorState(0)));
        QCOMPARE(page->errorState(0)->title(), QStringLiteral("Unable to Fetch Live Data from Server"));
        QVERIFY(page->errorState(0)->message().startsWith("Failed to load students from cloud server: "));

        // An answer of 200 with no rows is an empty list and not a failure, so the retry must lead
        // to the empty state.
        f.backend.on("GET", kStudents, FakeResponse::json(200, "[]"));
        QTest::mouseClick(page->errorState(0)->retryButton(), Qt::LeftButton);
        PageFixture::settle(*page);
        QCOMPARE(page->shownState(0), static_cast<QWidget*>(page->emptyState(0)));
        QCOMPARE(page->emptyState(0)->title(), QStringLiteral("No Students Found on Live Cloud Server"));
    }

    // Lists that failed while the server was out of reach read again by themselves once it is back,
    // with the classes; a list never opened stays unread.
    void theServerComingBackReadsTheFailedListsAgain() {
        PageFixture f;
        // Replaced before the page is opened, so the page listens to a network whose status the
        // test can publish.
        ServiceLocator::instance().registerLazySingleton<NetworkInfo>(
            [] { return std::make_unique<SwitchableNetwork>(); });
        // The cast is unchecked; it holds because the factory registered just above is the one
        // that makes this object.
        auto& network = static_cast<SwitchableNetwork&>(ServiceLocator::instance().get<NetworkInfo>());
        f.makeServerUnreachable();
        // Opening on the parents tries the directory too, so two lists fail and the enrolments
        // stay unopened.
        auto page = f.open(2);
        QCOMPARE(page->shownState(0), static_cast<QWidget*>(page->errorState(0)));
        QCOMPARE(page->shownState(2), static_cast<QWidget*>(page->errorState(2)));

        // The client must point at the working backend before the network reports online, or the
        // repeated reads would fail as well.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        QSignalSpy students(page.get(), &StudentsPage::studentsLoaded);
        QSignalSpy parents(page.get(), &StudentsPage::parentsLoaded);
        network.publish(NetworkStatus::online);
        QVERIFY(students.wait(kLoadedMachineWaitMs));
        // The parents may have landed while the test waited for the students, so the count is
        // checked instead of waiting for another signal.
        QTRY_COMPARE(parents.count(), 1);
        PageFixture::settle(*page);
        QCOMPARE(page->shownState(0), static_cast<QWidget*>(page->list(0)));
        QCOMPARE(page->studentModel()->rowCount(), 2);
        QCOMPARE(page->shownState(2), static_cast<QWidget*>(page->list(2)));
        QTRY_COMPARE(page->classes().size(), 2); // the classes are a read of their own
        // The failed tries never reached the backend, so the one request counted for each list is
        // the one made after the return.
        QCOMPARE(f.reads(kStudents), 1);
        QCOMPARE(f.reads(kParents), 1);
        QCOMPARE(f.reads(kEnrollments), 0);
    }

    // The parents' search button shows its arrow in the application's theme, as the directory's does.
    void theParentsSearchButtonShowsItsArrow() {
        AppTheme::apply(AppTheme::lightTheme());
        // The guard runs on every way out, including a failed check, so later tests start in the
        // light theme.
        const auto restore = qScopeGuard([] { AppTheme::apply(AppTheme::lightTheme()); });
        PageFixture f;
        auto page = f.open(2);
        QToolButton* search = page->parentSearchButton();
        QVERIFY(search->isVisible());
        const QImage shot = search->grab().toImage();
        // The middle half of the button, so its border does not count as ink. For a shot 40 pixels
        // wide this covers x from 10 to 29.
        const QRect middle(shot.width() / 4, shot.height() / 4, shot.width() / 2, shot.height() / 2);
        // Taken near the top edge, outside the middle rectangle, so the arrow cannot be mistaken
        // for the ground.
        const QColor ground = shot.pixelColor(shot.width() / 2, 1);
        QVERIFY2(inkprobe::inkCount(shot, middle, ground) >= 10, "no arrow is drawn in the button");
    }

    // "Live Cloud API" follows the open tab's read: green and live only while its list is what the
    // server gave; a failed read says so, and a read that succeeds makes it live again.
    void theLiveBadgeFollowsTheRead() {
        PageFixture f;
        f.backend.on("GET", kStudents, FakeResponse::json(500, R"({"detail":"down"})"));
        auto page = f.open();
        // The expected style comes from the same tone table as the theme, so a change of colours
        // there does not break the test.
        const QString green = statusTone(StatusMeaning::Success).chipStyleSheet();
        QCOMPARE(page->liveBadge()->text(), QStringLiteral("Cloud API Read Failed"));
        QVERIFY(!page->liveBadge()->toolTip().isEmpty());
        QCOMPARE(page->liveBadge()->styleSheet(), statusTone(StatusMeaning::NeedsAction).chipStyleSheet());

        page->tabs()->setCurrentIndex(2); // the parents read well
        PageFixture::settle(*page);
        QCOMPARE(page->liveBadge()->text(), QStringLiteral("Live Cloud API"));
        QCOMPARE(page->liveBadge()->styleSheet(), green);
        QVERIFY(page->liveBadge()->toolTip().isEmpty());
        page->tabs()->setCurrentIndex(0); // the students are read again
        // Checked at once, without settling: the earlier parents' success must not keep the badge
        // live while the students' list has no good answer.
        QVERIFY(page->liveBadge()->text() != QStringLiteral("Live Cloud API"));
        QVERIFY(page->liveBadge()->styleSheet() != green);

        f.backend.on("GET", kStudents, FakeResponse::json(200, kStudentRows));
        QTest::mouseClick(page->errorState(0)->retryButton(), Qt::LeftButton);
        PageFixture::settle(*page);
        QCOMPARE(page->liveBadge()->styleSheet(), green);
        QCOMPARE(page->liveBadge()->text(), QStringLiteral("Live Cloud API"));
    }

    // A page built in the light theme takes the dark one when the theme changes under it: the
    // search arrows read on their grounds (4.5:1, as text must; the kit's text check leaves icons
    // out) and the badge takes the dark theme's chip.
    void aThemeChangeRedrawsTheArrowsAndTheBadge() {
        // The controller's state is shared by the whole process, so it is reset first. The probe
        // then reports a light platform before the controller is bound, which makes the page start
        // light on a dark desktop too.
        AppThemeController::resetForTests();
        AppThemeController::setPlatformBrightnessProbe([] { return false; });
        // With no duration the colours change at once, so no half-faded button is measured.
        ThemeTransition::setDuration(0ms);
        AppThemeController::bindToApplication();
        // Undoes the controller, the transition time and the theme, even when a check fails
        // halfway.
        const auto restore = qScopeGuard([] {
            AppThemeController::resetForTests();
            ThemeTransition::setDuration(ThemeTransition::kDuration);
            AppTheme::apply(AppTheme::lightTheme());
        });
        PageFixture f;
        auto page = f.open(2);
        AppThemeController::setThemeMode(ThemeMode::Dark);
        QCoreApplication::processEvents();
        for (QToolButton* arrow : {page->studentSearchButton(), page->parentSearchButton()}) {
            // Each arrow is visible only on its own tab, so the tab is opened before the button is
            // grabbed. The loop ends on the parents, whose good read gives the badge its success
            // tone.
            page->tabs()->setCurrentIndex(arrow == page->parentSearchButton() ? 2 : 0);
            PageFixture::settle(*page);
            QVERIFY(arrow->isVisible());
            const double contrast = iconContrast(*arrow);
            QVERIFY2(contrast >= 4.5,
                     qPrintable(
                         QStringLiteral("%1 reads at %2:1").arg(arrow->toolTip()).arg(contrast, 0, 'f', 2)));
        }
        // The dark palette is passed explicitly, so the badge is held to the dark chip and not to
        // whatever theme is current.
        QCOMPARE(page->liveBadge()->styleSheet(),
                 statusTone(StatusMeaning::Success, AppTheme::darkColors()).chipStyleSheet());
    }

    // A failed reload keeps the last good rows under the not-current notice, their counts become
    // unknown, and the notice's Retry reads again.
    void aFailedReloadKeepsItsRowsMarkedNotCurrent() {
        PageFixture f;
        auto page = f.open(2);
        QCOMPARE(page->figure("Active Guardians"), QStringLiteral("1"));
        f.backend.on("GET", kParents, FakeResponse::json(503, "{}"));
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        PageFixture::settle(*page);
        // The row from the first read is still there; a failure does not replace it with the error
        // view, which is for a list with nothing to show.
        QCOMPARE(page->parentModel()->rowCount(), 1);
        QCOMPARE(page->shownState(2), static_cast<QWidget*>(page->list(2)));
        QWidget* notice = page->listState(2)->staleNotice();
        QVERIFY(notice->isVisible());
        QVERIFY(page->listState(2)->failureReason().startsWith("Failed to load parents/guardians: "));
        // The old 1 may no longer be true, so the figure and the tab's count turn to a dash
        // although the row stays.
        QCOMPARE(page->figure("Active Guardians"), QStringLiteral("—"));
        QCOMPARE(page->tabCountText(2), QStringLiteral("—"));

        f.backend.on("GET", kParents,
                     FakeResponse::json(
                         200, R"([{"id":401,"full_name":"Ali Khan"},{"id":402,"full_name":"Hina Shah"}])"));
        // Takes the first push button found in the notice, which must therefore remain Retry if
        // more buttons are added.
        QTest::mouseClick(notice->findChild<QPushButton*>(), Qt::LeftButton);
        PageFixture::settle(*page);
        // One read each for opening, Refresh and Retry. The new answer holds two guardians, so a
        // figure of 2 can only come from the last one.
        QCOMPARE(f.reads(kParents), 3);
        QVERIFY(!notice->isVisible());
        QCOMPARE(page->figure("Active Guardians"), QStringLiteral("2"));
        QCOMPARE(page->tabCountText(2), QStringLiteral("2"));
    }

    // Reads that failed (the server answering 500, or not reachable at all) leave no empty text and
    // no figure at 0: the failure shows with its Retry, and every figure drawn from the lists is
    // unknown. The parents were never read, so their count is unknown too.
    void failedReadsShowNeitherEmptyTextNorZeros_data() {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("server answers 500") << false;
        QTest::newRow("server stopped") << true;
    }
    void failedReadsShowNeitherEmptyTextNorZeros() {
        QFETCH(bool, stopped);
        PageFixture f;
        if (stopped) {
            f.makeServerUnreachable();
        } else {
            f.backend.on("GET", kStudents, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
            // The classes must fail too, or their figure would be known and the loop over all four
            // labels would not hold.
            f.backend.on("GET", kClasses, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        }
        auto page = std::make_unique<StudentsPage>(0, f.window.get());
        page->resize(1024, 680);
        page->show();
        PageFixture::settle(*page);
        // The students' view is polled, so the switch to the error view may take a few more event
        // turns.
        QTRY_VERIFY(page->shownState(0) == static_cast<QWidget*>(page->errorState(0)));
        QVERIFY(page->errorState(0)->isVisible());
        QVERIFY(!page->emptyState(0)->isVisible());
        for (const char* label :
             {"Total Enrolled Students", "Active Students", "Registered Classes", "Active Guardians"})
            QCOMPARE(page->figure(QString::fromLatin1(label)), QStringLiteral("—"));
        // No count was ever known for this tab, so it shows none at all, unlike the dash left when
        // a reload fails.
        QCOMPARE(page->tabCountText(0), QString());

        // Retry reads the list again; the answer it gets is the one shown.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.backend.on("GET", kStudents, FakeResponse::json(200, kStudentRows));
        // The starting count differs by case: the 500 answers were counted, while requests to an
        // unreachable server were not. Only the increase of one is compared.
        const int before = f.reads(kStudents);
        QTest::mouseClick(page->errorState(0)->retryButton(), Qt::LeftButton);
        PageFixture::settle(*page);
        QCOMPARE(f.reads(kStudents), before + 1);
        QCOMPARE(page->shownState(0), static_cast<QWidget*>(page->list(0)));
        QCOMPARE(page->figure("Total Enrolled Students"), QStringLiteral("2"));
        QCOMPARE(page->figure("Active Students"), QStringLiteral("1"));
        // Retry repeats the students' read alone, so the guardians are still unknown.
        QCOMPARE(page->figure("Active Guardians"), QStringLiteral("—"));
    }

    // The classes could not be read again: the filter keeps its choices, but the count drawn from
    // them is no longer the server's.
    void aFailedClassesReadLeavesTheirCountUnknown() {
        PageFixture f;
        auto page = f.open();
        QCOMPARE(page->figure("Registered Classes"), QStringLiteral("2"));
        f.backend.on("GET", kClasses, FakeResponse::json(500, "{}"));
        // classesLoaded is also emitted when the read fails, so it marks the end of a read and not
        // its success.
        QSignalSpy classes(page.get(), &StudentsPage::classesLoaded);
        page->reads()->readClasses();
        QTRY_COMPARE(classes.count(), 1);
        QCOMPARE(page->figure("Registered Classes"), QStringLiteral("—"));
        // "All Classes" and the two classes of the first read are still offered.
        QCOMPARE(page->classFilter()->count(), 3);
    }

    // The class filters follow the classes' read: after a failed read before any good one they say
    // so (never a bare "All …"), and a later read that lands fills them.
    void theClassFiltersFollowAFailedAndALateRead() {
        PageFixture f;
        f.backend.on("GET", kClasses, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        auto page = f.open();
        // settle() does not cover the classes, so their failure is waited for here.
        QTRY_COMPARE(page->reads()->classes()->phase(), ReadStatus::Phase::Failed);
        for (QComboBox* filter : {page->classFilter(), page->enrollmentClassFilter()}) {
            // A combo box shows its placeholder only while nothing is selected; with no entries
            // that is certain, so the message is what the user sees.
            QCOMPARE(filter->count(), 0);
            QCOMPARE(filter->placeholderText(), QStringLiteral("Could not load classes"));
        }
        f.backend.on("GET", kClasses,
                     FakeResponse::json(200, R"([{"id":11,"name":"Grade 10"},{"id":12,"name":"Grade 9"}])"));
        QSignalSpy classes(page.get(), &StudentsPage::classesLoaded);
        page->reads()->readClasses();
        QTRY_COMPARE(classes.count(), 1);
        // The entries are the "All" choice and two classes, in both filters, and the placeholders
        // return to their normal texts.
        QCOMPARE(page->classFilter()->count(), 3);
        QCOMPARE(page->classFilter()->placeholderText(), QStringLiteral("All Classes"));
        QCOMPARE(page->enrollmentClassFilter()->count(), 3);
        QCOMPARE(page->enrollmentClassFilter()->placeholderText(), QStringLiteral("All Enrolled Classes"));
    }

    void oneReadPerActionAndNoneWhileTyping() {
        PageFixture f;
        auto page = f.open();
        // The spaces around the text check that it is trimmed: " ab " must reach the server as
        // "ab".
        QTest::keyClicks(page->studentSearch(), QStringLiteral(" ab "));
        // Still the one read from opening, so the four typed characters sent nothing.
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("GET", kStudents), 1);
        QTest::keyClick(page->studentSearch(), Qt::Key_Return);
        PageFixture::settle(*page);
        QCOMPARE(f.reads(kStudents), 2);
        QCOMPARE(f.backend.requestsTo("GET", kStudents).last().queryValue("search"), QStringLiteral("ab"));
        // The button reads again even though the search text has not changed.
        QTest::mouseClick(page->studentSearchButton(), Qt::LeftButton);
        PageFixture::settle(*page);
        QCOMPARE(f.reads(kStudents), 3);
        page->studentClear()->trigger();
        PageFixture::settle(*page);
        QCOMPARE(f.reads(kStudents), 4);
        // With the search cleared the request carries no query at all, not an empty search
        // parameter.
        QCOMPARE(f.backend.requestsTo("GET", kStudents).last().rawQuery, QString());

        page->classFilter()->setFocus();
        // End picks the last entry, whose id 12 is what the request must carry, not its name.
        QTest::keyClick(page->classFilter(), Qt::Key_End); // "Grade 9"
        PageFixture::settle(*page);
        QCOMPARE(f.backend.requestsTo("GET", kStudents).last().queryValue("academic_class"),
                 QStringLiteral("12"));
        page->statusFilter()->setFocus();
        QTest::keyClick(page->statusFilter(), Qt::Key_Down); // "All Statuses"
        PageFixture::settle(*page);
        // The whole query is compared, so "All Statuses" must leave the status out while the class
        // filter chosen before stays in.
        QCOMPARE(f.backend.requestsTo("GET", kStudents).last().query,
                 (QList<QPair<QString, QString>>{{"academic_class", "12"}}));
        QCOMPARE(page->statusFilter()->currentIndex(), -1); // shows "All Statuses"
        QTest::keyClick(page->statusFilter(), Qt::Key_End); // "Expelled"
        PageFixture::settle(*page);
        QCOMPARE(f.backend.requestsTo("GET", kStudents).last().query,
                 (QList<QPair<QString, QString>>{{"academic_class", "12"}, {"status", "EXPELLED"}}));
        // Seven actions, seven reads: opening, Return, the search button, clear, the class, "All
        // Statuses" and "Expelled".
        QCOMPARE(f.reads(kStudents), 7);
    }

    void figuresAndRows() {
        PageFixture f;
        // A class still waiting for approval or refused is not one of the school's classes.
        f.backend.on("GET", kClasses,
                     FakeResponse::json(200, R"([{"id":11,"name":"Grade 10"},{"id":12,"name":"Grade 9"},
                         {"id":13,"name":"Grade 8","approval_status":"PENDING"},
                         {"id":14,"name":"Grade 7","approval_status":"REJECTED"}])"));
        auto page = f.open();
        // The number of rows given, whatever their status; the next figure counts the active one
        // only.
        QCOMPARE(page->figure("Total Enrolled Students"), QStringLiteral("2"));
        QCOMPARE(page->figure("Active Students"), QStringLiteral("1"));
        QCOMPARE(page->figure("Registered Classes"), QStringLiteral("2"));
        QCOMPARE(page->figure("Active Guardians"), QStringLiteral("—")); // the parents are not read yet
        QAbstractItemModel* rows = page->studentModel();
        // The texts stand in the order of the roles read below. "Grade 10 - A" is split into class
        // and section, the avatar letter of "amna" is raised to "A", and the second row shows the
        // fallbacks: its avatar from the last name, no roll number, no class and a general
        // section.
        const QList<QStringList> expected{
            {"A", "amna Khan", "Adm: A-1 • Roll: 7", "Grade 10", "Sec: A", "Active"},
            {"S", "Raza", "Adm: A-2", "Unassigned Class", "Sec: General Section", "Suspended"}};
        for (int row = 0; row < 2; ++row) {
            QStringList shown;
            for (int role :
                 {AvatarTextRole, TitleRole, SubtitleRole, DetailTitleRole, DetailSubtitleRole, PillTextRole})
                shown << rowText(rows, row, role);
            QCOMPARE(shown, expected[row]);
        }

        page->tabs()->setCurrentIndex(1);
        PageFixture::settle(*page);
        // The date 2024-04-01 from the server is shown as 01-Apr-2024.
        QCOMPARE(rowText(page->enrollmentModel(), 0, SubtitleRole),
                 QStringLiteral("Roll: 12 • Enrolled: 01-Apr-2024"));
        // The part after the hyphen is the missing section, shown as a dash.
        QCOMPARE(rowText(page->enrollmentModel(), 0, DetailTitleRole), QStringLiteral("Grade 10 - —"));
        QCOMPARE(rowText(page->enrollmentModel(), 0, PillTextRole), QStringLiteral("Withdrawn"));
        page->tabs()->setCurrentIndex(2);
        PageFixture::settle(*page);
        QCOMPARE(rowText(page->parentModel(), 0, SubtitleRole), QStringLiteral("Phone: — • Email: —"));
        // An empty occupation falls back to "Guardian".
        QCOMPARE(rowText(page->parentModel(), 0, DetailTitleRole), QStringLiteral("Guardian"));
        QCOMPARE(page->figure("Active Guardians"), QStringLiteral("1"));
    }

    // A long class name takes the room a short student name leaves, and a long student name the
    // room a short class leaves; where a long name and a long class cannot stand side by side, the
    // class moves under the name, on every row, even when the long row is not the one the list
    // measured first. In the smallest window and at 1280x800, on the enrolments and the directory.
    void aRowShowsLongNamesWhole_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QList<QByteArrayList>>("rows"); // student, class, section
        const QByteArray longClass = "Grade 10 Sciences & Mathematics";
        const QByteArray longName = "Muhammad Abdullah Rehman-Siddiqui";
        // The ampersands check that names are drawn and measured as plain text, where a lone "&"
        // could be taken for a mnemonic.
        const QByteArrayList longBoth{longName + " 120", longClass, "Section A & B"};
        const QByteArrayList shortBoth{"Sara Ali", "Grade 9", "B"};
        // The label names the window and the size is the page's share of it: in both cases 244
        // less in width and 110 less in height. Two sizes, two tabs and four sets of rows make 16
        // cases.
        for (const auto& [label, area] :
             {std::pair{"1024x680", QSize(780, 570)}, std::pair{"1280x800", QSize(1036, 690)}}) {
            for (const auto& [tabLabel, tab] : {std::pair{"enrolments", 1}, std::pair{"directory", 0}}) {
                QTest::addRow("%s, long class, %s", tabLabel, label)
                    << tab << area << QList<QByteArrayList>{{"Sara Ali", longClass, "Section A"}};
                QTest::addRow("%s, long student, %s", tabLabel, label)
                    << tab << area << QList<QByteArrayList>{{longName, "Grade 9", "B"}};
                QTest::addRow("%s, long student in a long class, %s", tabLabel, label)
                    << tab << area << QList<QByteArrayList>{longBoth};
                // The long row comes first and short ones follow, so a layout that looked at one
                // row alone would give the rows different heights.
                QTest::addRow("%s, long first row, short last row, %s", tabLabel, label)
                    << tab << area << QList<QByteArrayList>{longBoth, shortBoth, shortBoth};
            }
        }
    }
    void aRowShowsLongNamesWhole() {
        QFETCH(int, tab);
        QFETCH(QSize, area);
        QFETCH(QList<QByteArrayList>, rows);
        PageFixture f;
        QByteArray answer = "[";
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Ids run from 1501, one for each row, so no two rows share one.
            const QByteArray id = QByteArray::number(1501 + i);
            const QByteArrayList& row = rows.at(i);
            // The names go into the JSON without escaping, so the test rows must not hold quotes
            // or backslashes. The two forms use different keys because enrolments and students are
            // separate answers.
            answer += (i ? "," : "") +
                      (tab == 1 ? R"({"student":)" + id + R"(,"student_name":")" + row[0] +
                                      R"(","class_name":")" + row[1] + R"(","section_name":")" + row[2] +
                                      R"(","roll_number":"2024-117","enrollment_date":)"
                                      R"("2024-04-01","status":"active"})"
                                : R"({"id":)" + id + R"(,"first_name":")" + row[0] +
                                      R"(","last_name":"","admission_number":"ADM-2026-1)" + id +
                                      R"(","roll_number":"117","current_class":")" + row[1] +
                                      R"(","section_name":")" + row[2] + R"(","status":"transferred"})");
        }
        answer += "]";
        f.backend.on("GET", tab == 1 ? kEnrollments : kStudents, FakeResponse::json(200, answer));
        // Laid out at its size from the start: no later resize lays the rows out again.
        StudentsPage page(tab, f.window.get());
        page.resize(area);
        page.show();
        PageFixture::settle(page);
        // A data column of 1 means the enrolments and anything else the directory; the backend
        // path above is chosen the same way.
        QListView* list = page.list(tab == 1 ? StudentsPage::EnrollmentsTab : StudentsPage::DirectoryTab);
        QTRY_COMPARE(list->model()->rowCount(), rows.size());
        QTRY_VERIFY(list->isVisible());
        // Polled, as the rows may need more event turns to reach their final layout. On failure
        // the message lists the texts that were cut.
        QTRY_VERIFY2(shortenedRowTexts(*list).isEmpty(),
                     qPrintable(shortenedRowTexts(*list).join(QStringLiteral("; "))));
        // The rows keep one shape, so a row that moved its class under the name lines up with the rest.
        for (int row = 1; row < rows.size(); ++row)
            QCOMPARE(list->visualRect(list->model()->index(row, 0)).height(),
                     list->visualRect(list->model()->index(0, 0)).height());
    }

    void aSchoolSwitchEmptiesWhatTheOldSchoolShowed() {
        PageFixture f;
        // The enrolments and then the parents are opened, so both hold rows from the old school
        // before the switch.
        auto page = f.open(1);
        QCOMPARE(page->enrollmentModel()->rowCount(), 1);
        page->tabs()->setCurrentIndex(2);
        PageFixture::settle(*page);
        page->tabs()->setCurrentIndex(0);
        FakeResponse slow = FakeResponse::json(200, "[]");
        // Slow answers keep the new school's reads running, so the checks after the switch see the
        // emptied page before new data lands.
        slow.delay = 200ms;
        f.backend.on("GET", kClasses, slow);
        f.backend.on("GET", kStudents, slow);
        f.switchSchool(QStringLiteral("s2"));
        QCOMPARE(page->enrollmentModel()->rowCount(), 0);
        QCOMPARE(page->parentModel()->rowCount(), 0);
        QVERIFY(page->classes().isEmpty());
        // The old school's classes must not remain selectable, so the filter has no entries and
        // its placeholder says why.
        QCOMPARE(page->classFilter()->count(), 0);
        QCOMPARE(page->classFilter()->placeholderText(), QStringLiteral("Loading classes\u2026"));
        QCOMPARE(page->shownState(0), page->loadingState(0));
        PageFixture::settle(*page);
        // The lists of the closed tabs were emptied but not read again; each keeps its single read
        // from the old school.
        QCOMPARE(f.reads(kEnrollments), 1);
        QCOMPARE(f.reads(kParents), 1);
    }

    // The page lives on while the user is elsewhere in the shell: coming back shows the same rows,
    // selection and tab without a read, a school switch meanwhile still empties and reloads it,
    // and signing out drops it.
    void aVisitElsewhereKeepsThePage() {
        PageFixture f;
        // The router is declared before the view that refers to it, so the view is destroyed
        // first.
        AppRouter router(studentsAndElsewhere(), QStringLiteral("/students"));
        RouterView view(router, [](QWidget* parent) -> ShellFrame* { return new PlaceholderShell(parent); });
        view.resize(1280, 800);
        view.setVisible(true);
        // A QPointer turns null when the page is deleted, which lets the test tell a hidden page
        // from a dropped one without touching freed memory.
        QPointer<StudentsPage> page = qobject_cast<StudentsPage*>(view.currentPage());
        QVERIFY(page);
        PageFixture::settle(*page);
        QListView* list = page->list(StudentsPage::DirectoryTab);
        // The second row is selected, so a selection that fell back to the first would be noticed.
        list->setCurrentIndex(list->model()->index(1, 0));

        router.go(QStringLiteral("/elsewhere"));
        QVERIFY(postedEventsDelivered());
        QVERIFY(page);
        QVERIFY(!page->isVisible());
        router.go(QStringLiteral("/students"));
        // The same object is shown again, not a new page with equal content.
        QCOMPARE(view.currentPage(), page.data());
        QVERIFY(page->isVisible());
        QCOMPARE(page->studentModel()->rowCount(), 2);
        QCOMPARE(list->currentIndex().row(), 1);
        QCOMPARE(f.reads(kStudents), 1);
        QCOMPARE(f.reads(kClasses), 1);

        page->tabs()->setCurrentIndex(StudentsPage::ParentsTab);
        PageFixture::settle(*page);
        router.go(QStringLiteral("/elsewhere"));
        // One student instead of two, so the row count tells which school's answer the page holds.
        f.backend.on("GET", kStudents, FakeResponse::json(200, R"([{"id":309,"first_name":"Hina"}])"));
        // The page is hidden and open on the parents, yet the switch must still read its directory
        // again, which makes the second read counted below.
        f.switchSchool(QStringLiteral("s2"));
        PageFixture::settle(*page);
        router.go(QStringLiteral("/students"));
        QCOMPARE(view.currentPage(), page.data());
        QCOMPARE(page->currentTab(), int(StudentsPage::ParentsTab));
        QCOMPARE(page->studentModel()->rowCount(), 1);
        QCOMPARE(f.reads(kStudents), 2);

        router.go(QStringLiteral("/auth"));
        // The page may be deleted in a later event turn, so its end is polled for.
        QTRY_VERIFY(!page);
        router.go(QStringLiteral("/students"));
        QVERIFY(qobject_cast<StudentsPage*>(view.currentPage()));
        // The page built after signing in again has no rows to reuse, so it reads the students for
        // the third time.
        QTRY_COMPARE(f.reads(kStudents), 3);
    }

    void anAnswerToASupersededReadIsDropped() {
        PageFixture f;
        auto page = f.open();
        FakeResponse older = FakeResponse::json(200, R"([{"id":"old","first_name":"Old"}])");
        // Long enough for the second read to be answered first, so the old answer arrives last and
        // would overwrite the new rows if it were accepted.
        older.delay = 300ms;
        f.backend.on("GET", kStudents, older);
        // Made before the two clicks, so it sees both answers. With 1 read before them and 3
        // after, the wait below needs 3 - 1 = 2 answers.
        const AnswersTaken taken(f.client);
        const int asked = f.reads(kStudents);
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        // The first request must have reached the backend before its answer is replaced, or it
        // would be given the new one and nothing would be out of date.
        QTRY_COMPARE(f.reads(kStudents), asked + 1);
        f.backend.on("GET", kStudents, FakeResponse::json(200, R"([{"id":"new","first_name":"New"}])"));
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        PageFixture::settle(*page);
        // The older answer is in too.
        QTRY_VERIFY_WITH_TIMEOUT(taken.to(kStudents) >= f.reads(kStudents) - asked, kLoadedMachineWaitMs);
        // Gives the page its chance to act on the late answer; without this the checks could pass
        // before it was handled.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(page->studentModel()->rowCount(), 1);
        QCOMPARE(page->studentModel()->students().first().id, QStringLiteral("new"));
    }
};

// Makes the application object that widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_MAIN(StudentsPageTest)
#include "tst_StudentsPage.moc"
