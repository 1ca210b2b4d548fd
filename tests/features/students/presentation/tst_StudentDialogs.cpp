/*
 * Drives the students page and its dialogs with simulated clicks and typing against a fake
 * backend, then checks the requests sent, the snack bar and the text shown. Each test builds a
 * DialogFixture, which registers the answers, shows the page and waits for its first student and
 * enrollment reads. Writes and the roster export end later, so tests wait for writeFinished or
 * rosterFinished before checking their results. The first load accounts for one GET of the student
 * list, so a count of two means that the list was read again.
 */
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "features/students/presentation/StudentDialogs.h"
#include "features/students/presentation/StudentListModels.h"
#include "features/students/presentation/StudentsPage.h"
#include "features/students/services/RosterFile.h"
#include "features/students/services/StudentsReads.h"
#include "support/BackendPaths.h"
#include "support/EventTurns.h"
#include "support/LaterRequest.h"
#include "support/SignedInFixture.h"
#include "support/StudentClasses.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/SnackBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
using backend_path::kStudents;
const QString& kClasses = backend_path::kAcademicsClasses;

// Row 0 is id 301 and row 1 is id 302, which the row clicks below depend on. The missing gender,
// birth date and roll number, the mixed-case statuses and the single contact number are used by
// the details and edit tests.
const QByteArray kTwoStudents = R"([{"id":301,"first_name":"Amna","last_name":"Khan",
    "admission_number":"A-1","status":"alumni"},{"id":302,"first_name":"Bilal","last_name":"Raza",
    "admission_number":"A-2","status":"Suspended","emergency_contact_number":"0300"}])";

// Brings up a signed-in page with its lists loaded and offers the few gestures the tests share.
// The page is a member of the derived struct, so it is destroyed before the inherited backend and
// window it works with.
struct DialogFixture : SignedInFixture {
    std::unique_ptr<StudentsPage> page;

    // Wraps a plain class list in a 200 answer. The other constructor takes a whole answer, so
    // that a test can make the class read fail.
    explicit DialogFixture(const QByteArray& classes = R"([{"id":11,"name":"Grade 10"}])",
                           const QByteArray& students = kTwoStudents)
        : DialogFixture(FakeResponse::json(200, classes), students) {}

    // Repositories and answers have to be in place before the page is created, because its first
    // reads need both. The fixed size set before show() gives the rows a known layout for clicks
    // by position.
    explicit DialogFixture(const FakeResponse& classes, const QByteArray& students = kTwoStudents) {
        provide<StudentRemoteRepository>();
        provide<AcademicsRepository>();
        provideStudentClasses();
        backend.on("GET", kClasses, classes);
        backend.on("GET", kStudents, FakeResponse::json(200, students));
        page = std::make_unique<StudentsPage>(0, window.get());
        page->resize(1240, 780);
        page->show();
        settle();
    }

    // Waits for the student and enrollment reads, then for posted events, so that the views have
    // caught up with the models. The class read is not covered; a test that depends on its outcome
    // has to wait for it separately.
    void settle() {
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoadingStudents() && !page->isLoadingEnrollments(),
                                 kLoadedMachineWaitMs);
        QVERIFY(postedEventsDelivered());
    }

    // Null when no overlay is open or the open one is not a student form, so it also serves to
    // check that the form has closed.
    StudentFormDialog* form() const {
        return qobject_cast<StudentFormDialog*>(OverlayDialog::openDialog(page.get()));
    }

    // The delegate works out where the buttons lie within a row, so the click goes to a rectangle
    // in the viewport, the coordinates visualRect() uses. Judging by the tests, button 0 opens the
    // details, 1 sends credentials, 2 edits and 3 deletes.
    void clickRowButton(int row, int button) {
        QListView* list = page->list(StudentsPage::DirectoryTab);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          page->rowDelegate(StudentsPage::DirectoryTab)->buttonRect(rect, button).center());
    }

    // Gives an empty string when no bar is showing, which the cancelled deletion relies on.
    QString snack() const {
        SnackBar* bar = SnackBar::current(page.get());
        return bar ? bar->message() : QString();
    }

    // The spy sees just signals emitted after it is made, so call this directly after the press
    // that starts the write, with no event processing in between. The settle() afterwards covers
    // the list reload that a successful write starts.
    void waitForWrite() {
        QSignalSpy finished(page.get(), &StudentsPage::writeFinished);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        settle();
    }
};
} // namespace

class StudentDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requiredFieldsSendNothing() {
        DialogFixture f;
        QTest::mouseClick(f.page->enrollButton(), Qt::LeftButton);
        StudentFormDialog* dialog = f.form();
        QVERIFY(dialog);
        // Three spaces must count as no entry, so the field is reported as required although
        // something was typed.
        QTest::keyClicks(dialog->field("First Name *"), "   ");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // A request might leave only after the click has returned, so an immediate count of zero
        // would prove little. The count is therefore taken through this helper instead of straight
        // from the backend.
        const SentBeforeALaterRequest sentSoFar(f.backend, f.client);
        QVERIFY(dialog->isShowingRequired("First Name *"));
        QVERIFY(dialog->isShowingRequired("Last Name *"));
        // The form fills in an admission number by itself, so this required field is not flagged.
        QVERIFY(!dialog->isShowingRequired("Admission Number *"));
        QCOMPARE(sentSoFar.count("POST", kStudents), 0);
    }

    void enrolSendsTheExactBody_data() {
        QTest::addColumn<QByteArray>("classes");
        QTest::addColumn<QByteArray>("classPart");
        // The expected fragment carries its own trailing comma, so it can drop out whole when
        // there are no classes. Nothing is picked in the test: the first class, id 11, is
        // preselected and sent as text.
        QTest::newRow("with a class")
            << QByteArray(R"([{"id":11,"name":"Grade 10"},{"id":12,"name":"Grade 9"}])")
            << QByteArray(R"("academic_class":"11",)");
        QTest::newRow("no classes") << QByteArray("[]") << QByteArray();
    }
    void enrolSendsTheExactBody() {
        QFETCH(QByteArray, classes);
        QFETCH(QByteArray, classPart);
        DialogFixture f(classes);
        f.backend.on("POST", kStudents, FakeResponse::json(201, R"({"id":309})"));
        QTest::mouseClick(f.page->enrollButton(), Qt::LeftButton);
        StudentFormDialog* dialog = f.form();
        QTest::keyClicks(dialog->field("First Name *"), " Sara ");
        QTest::keyClicks(dialog->field("Last Name *"), "Ali");
        // The number is generated, so it is read before the form closes and then built into the
        // expected body. "ADM-" plus six more characters gives the length of 10.
        const QByteArray admission = dialog->field("Admission Number *")->text().toUtf8();
        QVERIFY(admission.startsWith("ADM-"));
        QCOMPARE(admission.size(), 10);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        f.waitForWrite();
        // The bodies are compared byte for byte, which fixes the key order, the trimmed "Sara" and
        // the values of untouched fields, such as gender M and an empty roll number.
        QCOMPARE(
            f.backend.requestsTo("POST", kStudents).first().body,
            R"({"first_name":"Sara","last_name":"Ali","admission_number":")" + admission +
                R"(","roll_number":"","gender":"M","date_of_birth":"2015-01-01","emergency_contact_number":"",)" +
                classPart + R"("status":"ACTIVE"})");
        QCOMPARE(f.snack(), QStringLiteral("Student successfully enrolled on server."));
        QVERIFY(!f.form());
        // One read from the first load and one after the enrolment.
        QCOMPARE(f.backend.count("GET", kStudents), 2);
    }

    // The class picker follows the classes' read: after a failed read it says so, never an empty
    // picker that says nothing, and a later read that lands fills it.
    void theClassPickerFollowsAFailedAndALateRead() {
        DialogFixture f(FakeResponse::json(500, R"({"detail":"Classes are unavailable"})"));
        // The fixture has not waited for the classes, so the form must not be opened until their
        // read is known to have failed.
        QTRY_COMPARE(f.page->reads()->classes()->phase(), ReadStatus::Phase::Failed);
        QTest::mouseClick(f.page->enrollButton(), Qt::LeftButton);
        StudentFormDialog* dialog = f.form();
        QVERIFY(dialog);
        auto* classes = qobject_cast<ChoiceBox*>(dialog->choice("Academic Class"));
        QVERIFY(classes);
        QCOMPARE(classes->count(), 0);
        QCOMPARE(classes->shownText(), QStringLiteral("Could not load classes"));
        QVERIFY(!classes->readNotice().isEmpty());

        // Replaces the failing answer for later reads; the form stays open meanwhile.
        f.backend.on("GET", kClasses,
                     FakeResponse::json(200, R"([{"id":11,"name":"Grade 10"},{"id":12,"name":"Grade 9"}])"));
        f.page->reads()->readClasses();
        // The read ends in a later turn of the event loop, so the count is polled. The first class
        // then becomes the selection without a click.
        QTRY_COMPARE(classes->count(), 2);
        QCOMPARE(classes->currentText(), QStringLiteral("Grade 10"));
        QVERIFY(!classes->isNotCurrent());
        // The same form is still open: the new list was filled in place.
        QCOMPARE(f.form(), dialog);
    }

    void aFailedEnrolKeepsTheInputAndADoublePressSendsOnce() {
        DialogFixture f;
        FakeResponse refused =
            FakeResponse::json(400, R"({"date_of_birth":["Date has wrong format. Use YYYY-MM-DD."]})");
        // Keeps the first request unanswered while the second press is made; an instant answer
        // could enable the button again in between.
        refused.delay = 200ms;
        f.backend.on("POST", kStudents, refused);
        QTest::mouseClick(f.page->enrollButton(), Qt::LeftButton);
        StudentFormDialog* dialog = f.form();
        QTest::keyClicks(dialog->field("First Name *"), "Sara");
        QTest::keyClicks(dialog->field("Last Name *"), "Ali");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // The button is disabled within the click itself, before the event loop runs, which is
        // what makes the second press harmless.
        QVERIFY(!dialog->confirmButton()->isEnabled());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        f.waitForWrite();
        QCOMPARE(f.backend.count("POST", kStudents), 1);
        // A refused write leaves the same form open with its text, and the button works again for
        // another try.
        QCOMPARE(f.form(), dialog);
        QCOMPARE(dialog->field("First Name *")->text(), QStringLiteral("Sara"));
        QVERIFY(dialog->confirmButton()->isEnabled());
        // The server's reason, with the field it names in words; never the client's own error text.
        QCOMPARE(f.snack(),
                 QStringLiteral("Enrollment failed: Date of birth: Date has wrong format. Use YYYY-MM-DD."));

        // A refusal ends the attempt: the same entries sent again once the office has put right
        // what the server named (here nothing in the sheet) are a new attempt under a new key, or a
        // server that keeps the refusal under its key would only replay it.
        f.backend.on("POST", kStudents, FakeResponse::json(400, R"({"detail":"The class is full."})"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        f.waitForWrite();
        QCOMPARE(f.snack(), QStringLiteral("Enrollment failed: The class is full."));

        // Corrected in the same sheet: a new attempt under a new key, which the server creates. Its
        // answer lost to a 504, the same entries again carry the same key.
        dialog->field("Admission Number *")->setText(QStringLiteral("ADM-999999"));
        // A 504 does not tell whether the student was created, so the message must say that it may
        // have been recorded instead of calling it failed.
        f.backend.on("POST", kStudents, FakeResponse::json(504, "{}"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        f.waitForWrite();
        QVERIFY2(f.snack().contains("may have been recorded"), qPrintable(f.snack()));
        f.backend.on("POST", kStudents, FakeResponse::json(201, R"({"id":309})"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        f.waitForWrite();
        QCOMPARE(f.snack(), QStringLiteral("Student successfully enrolled on server."));
        // Four posts in order: 0 and 1 were refused with 400, 2 was answered with 504, and 3 was
        // created. The disabled second press added none.
        const auto posts = f.backend.requestsTo("POST", kStudents);
        QCOMPARE(posts.size(), 4);
        const auto keyOf = [&posts](int at) { return posts[at].header("X-Idempotency-Key"); };
        QVERIFY(!keyOf(0).isEmpty());
        // Equal bodies show that the new key comes from the refusal and not from changed entries.
        QCOMPARE(posts[1].body, posts[0].body);
        QVERIFY(keyOf(1) != keyOf(0)); // refused: the same entries are a new attempt
        QVERIFY(keyOf(2) != keyOf(1)); // refused again, and corrected
        QCOMPARE(keyOf(3), keyOf(2));  // in doubt: the same entries, the same key
    }

    void editKeepsAnUnlistedStatus_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("body");
        // The record says "alumni"; the picker shows it as "Alumni", and the untouched form sends
        // it in upper case.
        QTest::newRow("alumni")
            << 0 << "Alumni"
            << QByteArray(
                   R"({"first_name":"Amna","last_name":"Khan","roll_number":"","emergency_contact_number":"","status":"ALUMNI"})");
        // The picker shows "Active" for this record, yet the untouched form sends SUSPENDED.
        // Saving some other edit must not make a suspended student active.
        QTest::newRow("Suspended")
            << 1 << "Active"
            << QByteArray(
                   R"({"first_name":"Bilal","last_name":"Raza","roll_number":"","emergency_contact_number":"0300","status":"SUSPENDED"})");
    }
    void editKeepsAnUnlistedStatus() {
        QFETCH(int, row);
        QFETCH(QString, shown);
        QFETCH(QByteArray, body);
        DialogFixture f;
        // Ids follow the row order of the default list: row 0 gives 301 and row 1 gives 302.
        const QString path = QStringLiteral("/api/v1/students/%1/").arg(301 + row);
        f.backend.on("PATCH", path,
                     FakeResponse::json(200, QStringLiteral(R"({"id":%1})").arg(301 + row).toUtf8()));
        f.clickRowButton(row, 2);
        StudentFormDialog* dialog = f.form();
        QVERIFY(dialog);
        QCOMPARE(dialog->choice("Status")->currentText(), shown);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        f.waitForWrite();
        // Also fixes which fields an edit sends: admission number, gender, birth date and class
        // are not among them.
        QCOMPARE(f.backend.requestsTo("PATCH", path).first().body, body);
        QCOMPARE(f.snack(), QStringLiteral("Student profile updated on server."));
    }

    void deleteCancelledRefusedAndDone_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("deletes");
        QTest::addColumn<QString>("snack");
        // The server would accept this deletion with 204, so a count of zero comes from the
        // cancelled dialog alone.
        QTest::newRow("cancelled") << "Cancel" << 204 << 0 << "";
        QTest::newRow("refused")
            << "Delete Online" << 403 << 1
            << "Failed to delete student: the server refused the deletion or could not be reached.";
        QTest::newRow("done") << "Delete Online" << 204 << 1 << "Student record deleted from live server.";
    }
    void deleteCancelledRefusedAndDone() {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(int, deletes);
        QFETCH(QString, snack);
        DialogFixture f;
        f.backend.on("DELETE", "/api/v1/students/301/", FakeResponse::json(status, {}));
        f.clickRowButton(0, 3);
        OverlayDialog* confirm = OverlayDialog::openDialog(f.page.get());
        QVERIFY(confirm);
        QPushButton* choice = nullptr;
        // The button is found by its caption, so the "answer" column has to match the text shown
        // exactly.
        for (QPushButton* button : confirm->findChildren<QPushButton*>())
            if (button->text() == answer)
                choice = button;
        QTest::mouseClick(choice, Qt::LeftButton);
        // Cancelling starts no write, so waiting for writeFinished would run into the time limit
        // and fail.
        if (deletes > 0)
            f.waitForWrite();
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("DELETE", "/api/v1/students/301/"),
                 deletes);
        QCOMPARE(f.snack(), snack);
        // The list is read again just after a deletion that went through. Cancelled has status 204
        // but no delete, and refused has 403, so both stay at 1; done gives 2.
        QCOMPARE(f.backend.count("GET", kStudents), status == 204 && deletes ? 2 : 1);
    }

    void credentialsShowOneSnackBarAndKeepTheList_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<bool>("success");
        QTest::newRow("sent") << 200 << "Portal credentials dispatched to student." << true;
        // For credentials a 201 is a failure, even though it is a 2xx status.
        QTest::newRow("refused") << 201 << "Failed to dispatch credentials to student." << false;
    }
    void credentialsShowOneSnackBarAndKeepTheList() {
        QFETCH(int, status);
        QFETCH(QString, snack);
        QFETCH(bool, success);
        DialogFixture f;
        f.backend.on("POST", "/api/v1/students/302/send-credentials/", FakeResponse::json(status, "{}"));
        // Made before the click and kept, so that it counts each writeFinished up to the check for
        // exactly one. waitForWrite() would hide that number.
        QSignalSpy shown(f.page.get(), &StudentsPage::writeFinished);
        f.clickRowButton(1, 1);
        QVERIFY(shown.wait(kLoadedMachineWaitMs));
        const SentBeforeALaterRequest sentSoFar(f.backend, f.client);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(f.snack(), snack);
        QCOMPARE(SnackBar::current(f.page.get())->kind(),
                 success ? SnackBar::Kind::Success : SnackBar::Kind::Error);
        // Sending credentials changes nothing in the list, so the first load stays the only read.
        QCOMPARE(sentSoFar.count("GET", kStudents), 1);
    }

    void detailsShowDashesForMissingValues() {
        DialogFixture f;
        f.clickRowButton(0, 0);
        auto* details = qobject_cast<StudentDetailsDialog*>(OverlayDialog::openDialog(f.page.get()));
        QVERIFY(details);
        // Student 301 was sent without any of these four values, and each shows a dash rather than
        // an empty space.
        QCOMPARE(details->valueOf("Roll Number"), QStringLiteral("—"));
        QCOMPARE(details->valueOf("Blood Group"), QStringLiteral("—"));
        QCOMPARE(details->valueOf("Gender"), QStringLiteral("—"));
        QCOMPARE(details->valueOf("Date of Birth"), QStringLiteral("—"));
    }

    // The profile speaks as the rest of the application does: a gender's word for its code, the
    // day as every page writes it, a status in the words the directory's pill uses. A value that is
    // none of these is shown as it came.
    void detailsShowWordsAndDays_data() {
        QTest::addColumn<QByteArray>("gender");
        QTest::addColumn<QByteArray>("born");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QStringList>("shown"); // gender, date of birth, status
        QTest::newRow("codes") << QByteArray("M") << QByteArray("2015-01-01") << QByteArray("alumni")
                               << QStringList{"Male", "01-Jan-2015", "Alumni"};
        QTest::newRow("words in any case")
            << QByteArray("female") << QByteArray("2014-12-31") << QByteArray("ACTIVE")
            << QStringList{"Female", "31-Dec-2014", "Active"};
        // The underscore becomes a space and just the first letter stays upper case:
        // PENDING_REVIEW turns into "Pending review".
        QTest::newRow("other code, two-word status")
            << QByteArray("O") << QByteArray("2016-02-29") << QByteArray("PENDING_REVIEW")
            << QStringList{"Other", "29-Feb-2016", "Pending review"};
        // A birth date that cannot be parsed is shown as sent, and a status sent as an empty
        // string stays empty instead of becoming a dash.
        QTest::newRow("unknown values as they came")
            << QByteArray("X") << QByteArray("sometime in 2015") << QByteArray("")
            << QStringList{"X", "sometime in 2015", ""};
    }
    void detailsShowWordsAndDays() {
        QFETCH(QByteArray, gender);
        QFETCH(QByteArray, born);
        QFETCH(QByteArray, status);
        QFETCH(QStringList, shown);
        // The values are spliced between quotes in the JSON text, so a row must not hold a quote
        // or a backslash.
        DialogFixture f(R"([{"id":11,"name":"Grade 10"}])",
                        R"([{"id":301,"first_name":"Amna","last_name":"Khan","admission_number":"A-1",)"
                        R"("gender":")" +
                            gender + R"(","date_of_birth":")" + born + R"(","status":")" + status + R"("}])");
        f.clickRowButton(0, 0);
        auto* details = qobject_cast<StudentDetailsDialog*>(OverlayDialog::openDialog(f.page.get()));
        QVERIFY(details);
        // The extra parentheses are needed: the preprocessor would otherwise split the braced list
        // at its commas into further macro arguments.
        QCOMPARE((QStringList{details->valueOf("Gender"), details->valueOf("Date of Birth"),
                              details->valueOf("Status")}),
                 shown);
        // The pill in the directory row must show the same status text as the dialog, which is the
        // last entry of the expected list.
        QCOMPARE(f.page->studentModel()->index(0, 0).data(directoryrow::PillTextRole).toString(),
                 shown.last());
    }

    void rosterFailuresAreReportedAsSuch_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("{}");
        // An empty body counts as a failed export even with status 200.
        QTest::newRow("empty roster") << 200 << QByteArray();
    }
    void rosterFailuresAreReportedAsSuch() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DialogFixture f;
        f.backend.on("GET", "/api/v1/students/export-csv/",
                     FakeResponse{status, body, QStringLiteral("text/csv")});
        // The export has its own signal, emitted for failures too, so it is this one and not
        // writeFinished that is awaited.
        QSignalSpy finished(f.page.get(), &StudentsPage::rosterFinished);
        QTest::mouseClick(f.page->rosterButton(), Qt::LeftButton);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QVERIFY2(f.snack().startsWith("Export error: "), qPrintable(f.snack()));
        QCOMPARE(SnackBar::current(f.page.get())->kind(), SnackBar::Kind::Error);
    }

    // The server's bytes land in the downloads folder under the day's name, replacing an older copy,
    // unchanged even when they are not UTF-8; the message names the whole path.
    void rosterIsSavedIntoDownloads() {
        DialogFixture f;
        // The literal is split after \xe9 because a hex escape takes in each hex digit that
        // follows, and the "e" of the name would become part of it. \xe1 needs no split, since "n"
        // is not a hex digit.
        const QByteArray csv("Name,Roll\nRen\xe9"
                             "e Kh\xe1n,A-1\n"); // Latin-1
        f.backend.on("GET", "/api/v1/students/export-csv/",
                     FakeResponse{200, csv, QStringLiteral("text/csv")});
        const QString name = rosterFileName(QDate::currentDate());
        // QFile::open() does not create missing folders, so the folder has to exist before the old
        // copy is written.
        QDir().mkpath(f.dir.downloadsPath());
        QFile old(f.dir.downloadsPath() + QLatin1Char('/') + name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("stale");
        // Closing writes the old content to disk and releases the file before the export replaces
        // it.
        old.close();
        QSignalSpy finished(f.page.get(), &StudentsPage::rosterFinished);
        QTest::mouseClick(f.page->rosterButton(), Qt::LeftButton);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(SnackBar::current(f.page.get())->kind(), SnackBar::Kind::Success);
        // The message shows the path in the platform's own notation, so the expected one is
        // converted to native separators as well.
        const QString path = QDir::toNativeSeparators(QDir(f.dir.downloadsPath()).absoluteFilePath(name));
        QVERIFY2(f.snack().endsWith(QStringLiteral("Saved to ") + path), qPrintable(f.snack()));
        QFile saved(f.dir.downloadsPath() + QLatin1Char('/') + name);
        // Opened without the Text flag, so line endings are not translated and the comparison is
        // byte for byte.
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), csv);
    }
};

// Widgets need a full QApplication, which this macro creates, unlike the guiless one.
QTEST_MAIN(StudentDialogsTest)
#include "tst_StudentDialogs.moc"
